#include "mail/auto_check.h"

#include "link/device_lock.h"
#include "link/mailbox_device.h"
#include "mail/health_monitor.h"
#include "tables/lx_mailaccess_base.h"
#include "tables/lx_table_mailaccess.h"
#include "mail/mailbox_pass.h"
#include "mail/report.h"
#include "mail/unsent_queue.h"
#include "model/cp1251.h"

#include <QDir>
#include <QLocale>
#include <QLockFile>
#include <QRegularExpression>
#include <memory>

AutoCheck::AutoCheck(
    MailboxDevice& device, MessageSender& sender, Report& report, QString tempFolder, QString unsentFolder)
    : m_device(device)
    , m_sender(sender)
    , m_report(report)
    , m_tempFolder(std::move(tempFolder))
    , m_unsentFolder(std::move(unsentFolder))
    , m_now([] { return QDateTime::currentDateTime(); })
    , m_deviceWaitMs(DeviceLock::kWaitMs)
{
}

QString longTimeText(const QTime& time)
{
    const QLocale locale = QLocale::system();
    // The long format without the time zone: a report line or the panel has no use for it.
    QString format = locale.timeFormat(QLocale::LongFormat);
    static const QRegularExpression zone(QStringLiteral("\\s*\\bt+\\b\\s*"));
    format.replace(zone, QStringLiteral(" "));
    return locale.toString(time, format.trimmed());
}

QByteArray AutoCheck::headerLine(const QDateTime& now, const QString& basePath)
{
    const QString when = QLocale::system().toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ')
        + longTimeText(now.time());
    return Cp1251::fromUnicode(when) + CP(" Проверка, база: ") + Cp1251::fromUnicode(basePath);
}

namespace {

// Passes every report text on and keeps the complete lines, for the health of the check.
class LineRecorder final : public Report {
public:
    LineRecorder(Report& target, QByteArrayList& lines)
        : m_target(target)
        , m_lines(lines)
    {
    }
    void write(const QByteArray& raw, ReportKind kind) override
    {
        // Every line reaches the window, the log and the terminal through here: no control
        // byte passes, whatever text a step put into it.
        const QByteArray text = reportSafe(raw);
        m_target.write(text, kind);
        switch (kind) {
        case ReportKind::NewLine:
            m_lines.append(text);
            break;
        case ReportKind::OpenLine:
            m_open = text;
            break;
        case ReportKind::CompleteLine:
            m_lines.append(m_open + text);
            m_open.clear();
            break;
        }
    }

private:
    Report& m_target;
    QByteArrayList& m_lines;
    QByteArray m_open;
};

} // namespace

void AutoCheck::stop()
{
    if (!m_running)
        return;
    m_stop = true;
    if (m_deviceLock)
        m_deviceLock->cancel();
    m_device.stop();
    if (m_abortSend)
        m_abortSend();
}

CheckResult AutoCheck::run(LX_MAILACCESS_BASE& base, const QString& basePath)
{
    CheckResult result;
    if (m_running)
        return result;
    result.ran = true;
    m_running = true;
    m_stop = false;
    const bool wasQuiet = m_device.quiet();
    m_device.setQuiet(true);

    LineRecorder report(m_report, result.lines);
    report.write(headerLine(m_now(), basePath), ReportKind::NewLine);
    MailboxPass pass(m_device, m_sender, report, m_tempFolder, m_unsentFolder);
    pass.setClock(m_now);
    pass.setLedger(m_ledger);
    pass.setAudioFormat(m_audioFormat);
    pass.setStopRequested([this] { return m_stop; });

    // The device stays this check's own from the first mailbox to the last.
    const QString devicePath = m_device.devicePath();
    std::unique_ptr<DeviceLock> deviceLock;
    bool deviceFree = true;
    if (!devicePath.isEmpty() && base.MailboxCount() > 0) {
        deviceLock = std::make_unique<DeviceLock>(devicePath);
        m_deviceLock = deviceLock.get();
        deviceFree = deviceLock->lock(m_deviceWaitMs);
        if (!deviceFree && !m_stop) {
            const QByteArray& problem = deviceLock->problem();
            report.write(problem.isEmpty() ? CP("Устройство занято другой проверкой") : problem, ReportKind::NewLine);
            ++result.failures;
        }
    }
    // Base order; the count is read each time round, so a base that shrank under a wait (it
    // cannot while the window is busy, but the engine does not rely on that) is not overrun.
    for (int i = 0; deviceFree && i < base.MailboxCount() && !m_stop; ++i) {
        LX_TABLE_MAILACCESS* mailbox = base.Mailbox(i);
        if (!mailbox)
            continue;
        const MailboxPassResult passResult = pass.run(*mailbox);
        const LX_RECORD* owner = mailbox->FindRecord("OwnerNum");
        result.passes.append({ owner ? owner->GetText() : QByteArray(), passResult });
        ++result.mailboxes;
        result.failures += passResult.failures;
    }
    m_deviceLock = nullptr;
    deviceLock.reset();
    if (!m_stop) {
        // The window program and the headless watch may share the Unsent folder: one Unsent
        // pass at a time, so that no parked message goes out twice.
        QLockFile lock(QDir(m_unsentFolder).filePath(QStringLiteral(".unsent.lock")));
        lock.setStaleLockTime(0); // stale only when its process is gone
        QDir().mkpath(m_unsentFolder);
        if (lock.tryLock(0)) {
            result.unsent = UnsentPass(m_sender, report, m_unsentFolder, [this] { return m_stop; });
            result.failures += result.unsent.failed;
        } else if (!UnsentQueue::list(m_unsentFolder).isEmpty()) {
            report.write(
                CP("Папку \\Unsent обрабатывает другая проверка: отправка отложена"), ReportKind::NewLine);
        }
    }
    if (m_stop) {
        result.stopped = true;
        report.write(CP("Проверка прервана"), ReportKind::NewLine);
    } else if (m_health && deviceFree) {
        // A stopped check says nothing about the device or the server, nor does one that found
        // the device in the hands of another check (which keeps the health itself): only a
        // finished one counts for the health of the checks.
        m_health->afterCheck(result, m_sender, report);
    }

    m_device.setQuiet(wasQuiet);
    m_running = false;
    m_stop = false;
    return result;
}
