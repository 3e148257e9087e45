#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// The digits dialog of the dial-sequence editor: shows what a special combination means and asks
// for the number it needs (a pause in seconds, a menu, a message), between two bounds and with a
// fixed number of digits. Exists once for the whole run.
class Tfrm_spec1 : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_spec1(QWidget* parent = nullptr);

    // Asks for a number of `digits` digits between `minimum` and `maximum` for the combination
    // described by `description`, starting at the minimum. Answers false when cancelled;
    // otherwise `*result` is the number written with exactly `digits` digits, zero-padded on the
    // left. A typed number outside the bounds is brought to the nearest bound.
    bool ask(const QString& description, int digits, int minimum, int maximum, QByteArray* result);

    // The number in `me1` as the answer would take it.
    int number() const;
    // One step up or down, as the up-down control does; it keeps the number within the bounds.
    void stepBy(int steps);

    QLabel* mem1 = nullptr;
    QLineEdit* me1 = nullptr;
    QWidget* ud1 = nullptr;
    QToolButton* ud1Up = nullptr;
    QToolButton* ud1Down = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;

private:
    int m_minimum = 0;
    int m_maximum = 0;
};

extern Tfrm_spec1* frm_spec1;
