#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// The one-line text dialog: a label, a text box and OK and "Отмена". Its caller sets the window
// caption, the label and the initial text, and reads `me_01` after OK. When shown, the text box
// has the focus; OK takes leading and trailing blanks off the text before the dialog closes.
class Tfrm_editbox : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_editbox(QWidget* parent = nullptr);

    // Sets caption, label and text in one go (texts are shown as given).
    void prepare(const QString& caption, const QString& label, const QString& text);
    QString text() const;

    QLabel* lb_00 = nullptr;
    QLineEdit* me_01 = nullptr;
    QPushButton* bt_OK = nullptr;
    QPushButton* bt_Cancel = nullptr;

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;
};
