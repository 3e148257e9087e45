#pragma once

#include "mail/email_audio.h"
#include "mail/forwarding.h"
#include "mail/mailbox_pass.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <functional>

class HealthMonitor;
class DeviceLock;
class DeliveryLedger;
class LX_MAILACCESS_BASE;
class MailboxDevice;
class MessageSender;
class Report;

// A time in the system's long time format, without a time zone: the header line of a check
// and the next-check time of the automatic-mode panel.
QString longTimeText(const QTime& time);

// What one check did, for the callers that need more than the report (the headless check
// turns it into its exit status).
struct CheckResult {
    bool ran = false; // false when a check was already running and this one did not start
    int mailboxes = 0; // mailboxes whose pass ran
    int failures = 0; // failed steps of the passes and of the Unsent pass
    bool stopped = false; // ended early by stop()
    UnsentPassResult unsent;
    // Each mailbox whose pass ran, in base order (owner number as shown, cp1251).
    struct Mailbox {
        QByteArray owner;
        MailboxPassResult pass;
    };
    QList<Mailbox> passes;
    QByteArrayList lines; // the report lines this check wrote, complete lines only (cp1251)

    bool ok() const { return ran && failures == 0 && !stopped; }
};

// One check of automatic mode: the header line
//   "<short date> <long time> Проверка, база: <base path>"
// then the mailbox pass of every mailbox of the base in base order (a failing mailbox does not
// stop the check), then the Unsent pass. The device link is quiet for the duration of the
// check (its previous quiet state comes back afterwards); the sends are quiet.
//
// One check per device across processes: before its first mailbox the check takes the device's
// lock (DeviceLock, keyed by MailboxDevice::devicePath()), waiting up to a minute for another
// check to end; when the device stays in use it writes "Устройство занято другой проверкой",
// counts a failure, skips the mailboxes (the next interval tries again) and still runs the
// Unsent pass, which needs no device.
//
// Checks never overlap: run() called while a check runs (from an event handled during one of
// its waits) returns at once with `ran` false.
//
// Stopping (the program closing, SIGINT/SIGTERM of the headless watch): stop() aborts at the
// next wait. The device operation under way is asked to end at its next wait (it returns 101),
// a running send is aborted when an abort hook is set (the message is then parked like any
// failed forward), and no further device operation, send or mailbox is started. Everything
// already handled stays handled; a message whose download was cut stays new on the device and
// its partial file is removed; nothing is deleted from the device that is not kept. The check
// ends with the line "Проверка прервана". The caller waits for run() to return (or for the
// scheduler's checkFinished) before it tears the device and the base down.
class AutoCheck {
public:
    AutoCheck(MailboxDevice& device, MessageSender& sender, Report& report, QString tempFolder,
        QString unsentFolder);

    // The clock of the header line, the fallback names and "today" (tests fix it).
    void setClock(std::function<QDateTime()> now) { m_now = std::move(now); }
    // The delivery ledger of the passes; null (the default) keeps none. Not owned.
    void setLedger(DeliveryLedger* ledger) { m_ledger = ledger; }
    // The sound format of forwarded messages ("EmailAudioFormat"); WAV by default.
    void setAudioFormat(AudioFormat format) { m_audioFormat = format; }
    // How long the check waits for a device in use (tests shorten it).
    void setDeviceWaitMs(int ms) { m_deviceWaitMs = ms; }
    // Aborts the running send (SmtpSender::abort); called by stop().
    void setSendAbort(std::function<void()> abort) { m_abortSend = std::move(abort); }
    // Keeps the health of the checks and sends the alerts after each check that was not
    // stopped (nothing when null).
    void setHealthMonitor(HealthMonitor* monitor) { m_health = monitor; }

    CheckResult run(LX_MAILACCESS_BASE& base, const QString& basePath);

    // Asks the running check to end at its next wait. Nothing happens outside a check.
    void stop();
    bool isRunning() const { return m_running; }

    // The header line of a check started at `now` (cp1251).
    static QByteArray headerLine(const QDateTime& now, const QString& basePath);

private:
    MailboxDevice& m_device;
    MessageSender& m_sender;
    Report& m_report;
    QString m_tempFolder;
    QString m_unsentFolder;
    std::function<QDateTime()> m_now;
    std::function<void()> m_abortSend;
    HealthMonitor* m_health = nullptr;
    DeliveryLedger* m_ledger = nullptr;
    AudioFormat m_audioFormat = AudioFormat::Wav;
    int m_deviceWaitMs;
    DeviceLock* m_deviceLock = nullptr; // while run() holds or waits for it
    bool m_running = false;
    bool m_stop = false;
};
