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
    // left. A number outside the bounds is never taken nor changed: OK stays disabled while
    // the text is not a number within them, and the bounds are shown beside it.
    bool ask(const QString& description, int digits, int minimum, int maximum, QByteArray* result);

    // The number in `me1` as typed (-1 when it holds no number).
    int number() const;
    // Whether that number lies within the bounds, so that OK takes it.
    bool numberInRange() const;
    // One step up or down, as the up-down control does; it keeps the number within the bounds.
    void stepBy(int steps);
    // OK: taken only while the number is within the bounds.
    void accept() override;

    QLabel* mem1 = nullptr;
    QLineEdit* me1 = nullptr;
    QWidget* ud1 = nullptr;
    QToolButton* ud1Up = nullptr;
    QToolButton* ud1Down = nullptr;
    // The bounds, "от 0 до 39".
    QLabel* lbl_Range = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;

private:
    void me1Change();

    int m_minimum = 0;
    int m_maximum = 0;
};

extern Tfrm_spec1* frm_spec1;
