/*
 * A dialog that shows the device clock, lets the user pick a date and time, and writes it to the
 * device on OK. showEvent resets the state and starts a one-second timer. Each tick reads the
 * device through readClock and copies the value into whichever picker the user has not edited
 * (followDate, followTime), or copies the computer's time after "По компьютеру". Editing a picker
 * stops it following and enables OK. Every close goes through done, which waits while a read is in
 * progress and otherwise calls FormClose, which writes through writeClock when OK set
 * writeOnClose.
 */
#include "ui/link/tfrm_clock.h"

#include <QApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimeEdit>
#include <QTimer>

QPointer<Tfrm_clock> frm_clock;

Tfrm_clock::Tfrm_clock(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frm_clock"));
    setWindowTitle(QStringLiteral("Время и дата"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Текущая дата "), this), 0, 0);
    dtDate = new QDateEdit(this);
    dtDate->setObjectName(QStringLiteral("dtDate"));
    dtDate->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    dtDate->setDateRange(QDate(2000, 1, 1), QDate(2100, 12, 31));
    dtDate->setCalendarPopup(true);
    layout->addWidget(dtDate, 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("Текущее время "), this), 1, 0);
    dtTime = new QTimeEdit(this);
    dtTime->setObjectName(QStringLiteral("dtTime"));
    dtTime->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    layout->addWidget(dtTime, 1, 1);
    auto* buttons = new QHBoxLayout;
    btn_PC = new QPushButton(QStringLiteral("По компьютеру"), this);
    btn_PC->setObjectName(QStringLiteral("btn_PC"));
    btn_OK = new QPushButton(QStringLiteral("OK"), this);
    btn_OK->setObjectName(QStringLiteral("btn_OK"));
    btn_Cancel = new QPushButton(QStringLiteral("Отмена"), this);
    btn_Cancel->setObjectName(QStringLiteral("btn_Cancel"));
    btn_PC->setAutoDefault(false);
    btn_OK->setAutoDefault(false);
    // Enter in the window presses "Отмена" rather than OK.
    btn_Cancel->setDefault(true);
    buttons->addWidget(btn_PC);
    buttons->addStretch(1);
    buttons->addWidget(btn_OK);
    buttons->addWidget(btn_Cancel);
    layout->addLayout(buttons, 2, 0, 1, 2);

    tmr_Clock = new QTimer(this);
    tmr_Clock->setObjectName(QStringLiteral("tmr_Clock"));
    tmr_Clock->setInterval(1000);
    connect(tmr_Clock, &QTimer::timeout, this, &Tfrm_clock::tmr_ClockTimer);
    connect(btn_PC, &QPushButton::clicked, this, &Tfrm_clock::btn_PCClick);
    connect(btn_OK, &QPushButton::clicked, this, &Tfrm_clock::btn_OkClick);
    connect(btn_Cancel, &QPushButton::clicked, this, &Tfrm_clock::btn_CancelClick);
    connect(dtDate, &QDateEdit::dateChanged, this, &Tfrm_clock::dtDateChange);
    connect(dtTime, &QTimeEdit::timeChanged, this, &Tfrm_clock::dtTimeChange);
}

void Tfrm_clock::showEvent(QShowEvent* event)
{
    followTime = true;
    followDate = true;
    // Each showing starts over: both pickers follow, nothing is pending, and OK stays disabled
    // until the user changes something.
    usePC = false;
    writeOnClose = false;
    m_written = false;
    m_pendingResult = -1;
    tmr_Clock->start();
    // The pickers stay disabled until a read succeeds or the computer's clock is chosen.
    dtDate->setEnabled(false);
    dtTime->setEnabled(false);
    showTime(now());
    btn_Cancel->setFocus();
    btn_OK->setEnabled(false);
    QDialog::showEvent(event);
}

void Tfrm_clock::showTime(const QDateTime& t)
{
    // The pickers change here by the program, not by the user.
    const QSignalBlocker dateBlock(dtDate);
    const QSignalBlocker timeBlock(dtTime);
    if (followDate)
        dtDate->setDate(t.date());
    if (followTime)
        dtTime->setTime(t.time());
}

void Tfrm_clock::tmr_ClockTimer()
{
    // A tick that arrives while a read waits returns at once; once the user has edited both
    // pickers there is nothing left to update.
    if (m_reading || (!followTime && !followDate))
        return;
    tmr_Clock->stop();
    m_reading = true;
    QDateTime device;
    const bool read = readClock && readClock(device);
    m_reading = false;
    // OK or Cancel came during the read: close now with that result, writing first if it was OK,
    // and leave the timer stopped.
    if (m_pendingResult >= 0) {
        QDialog::done(m_pendingResult);
        FormClose();
        return;
    }
    if (read) {
        dtDate->setEnabled(true);
        dtTime->setEnabled(true);
        // After "По компьютеру" a successful read only enables the pickers; the values shown come
        // from the computer.
        showTime(usePC ? now() : device);
    } else if (usePC) {
        dtDate->setEnabled(true);
        dtTime->setEnabled(true);
        showTime(now());
    }
    // A window closed during the read does not restart the timer.
    if (isVisible())
        tmr_Clock->start();
}

void Tfrm_clock::btn_PCClick()
{
    usePC = true;
    // Both pickers follow again, including any the user had edited.
    followDate = true;
    followTime = true;
    showTime(now());
    btn_OK->setEnabled(true);
}

void Tfrm_clock::dtDateChange()
{
    followDate = false;
    btn_OK->setEnabled(true);
}

void Tfrm_clock::dtTimeChange()
{
    followTime = false;
    btn_OK->setEnabled(true);
}

void Tfrm_clock::btn_OkClick()
{
    tmr_Clock->stop();
    writeOnClose = true;
    done(QDialog::Accepted);
}

void Tfrm_clock::btn_CancelClick()
{
    tmr_Clock->stop();
    writeOnClose = false;
    done(QDialog::Rejected);
}

void Tfrm_clock::done(int result)
{
    // OK, Cancel, Escape and the close button all end here.
    tmr_Clock->stop();
    if (m_reading) {
        // The read waiting now ends first; then the window closes (and writes).
        m_pendingResult = result;
        return;
    }
    QDialog::done(result);
    FormClose();
}

void Tfrm_clock::FormClose()
{
    tmr_Clock->stop();
    // Only OK sets writeOnClose; it is cleared before the write, so a second call does not write
    // again.
    if (!writeOnClose)
        return;
    writeOnClose = false;
    // The pickers' values are written as they stand, including one that still follows the device.
    const QDateTime t(dtDate->date(), dtTime->time());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_written = writeClock && writeClock(t);
    QApplication::restoreOverrideCursor();
}
