#pragma once

#include <QDateTime>
#include <QDialog>
#include <QPointer>
#include <functional>

class QDateEdit;
class QPushButton;
class QTimeEdit;
class QTimer;

// "Время и дата": the device clock read once a second into the pickers until the user edits
// them, "По компьютеру" to follow the computer's clock, and "OK" to write the date and time
// shown into the device when the window closes. It needs a console that is logged in; the
// read and the write come as functions (the link's ReadDeviceClock and SetDeviceClock).
//
// A tick never starts a second read: the timer stops for the duration of its handler (whose
// read waits in the link's loop, where further ticks would arrive) and starts again after it.
// "OK" or "Отмена" pressed while a read waits take effect when the read has ended.
class Tfrm_clock final : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_clock(QWidget* parent = nullptr);

    // False when the clock could not be read (a failed read or a text that is not a clock).
    std::function<bool(QDateTime& t)> readClock;
    // False when it could not be written.
    std::function<bool(const QDateTime& t)> writeClock;
    // The computer's clock (tests fix it).
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };

    QDateEdit* dtDate;
    QTimeEdit* dtTime;
    QPushButton* btn_Cancel;
    QPushButton* btn_OK;
    QPushButton* btn_PC;
    QTimer* tmr_Clock;

    bool followTime = true;
    bool followDate = true;
    bool usePC = false;
    bool writeOnClose = false;
    // The last write's result.
    bool written() const { return m_written; }

    void tmr_ClockTimer();
    void btn_PCClick();
    void btn_OkClick();
    void btn_CancelClick();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void dtDateChange();
    void dtTimeChange();
    void showTime(const QDateTime& t);
    void FormClose();

    bool m_reading = false;
    bool m_written = false;
    // "OK" or "Отмена" while a read waited: the result to close with once it has ended.
    int m_pendingResult = -1;
};

extern QPointer<Tfrm_clock> frm_clock;
