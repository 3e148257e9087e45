/*
 * Keeps the shared health record of the mailbox checks and sends the alert and recovery e-mails it
 * calls for. afterCheck drives everything: under the lock file it rereads the record, lets update
 * fold in this check's mailbox results and the Unsent folder's state, lets claimNotice pick the
 * e-mail that is due and stamp a claim, and writes the record back. The e-mail is then sent with
 * the lock released. After that the lock is taken again, the record reread, and the send's result
 * and the cleared claim written. m_health is the in-memory copy, refreshed from the file each time
 * the lock is held.
 */
#include "mail/health_monitor.h"

#include "core/stored_settings.h"
#include "core/work_folders.h"
#include "link/link_result.h"
#include "link/link_result_text.h"
#include "mail/auto_check.h"
#include "mail/message_sender.h"
#include "mail/report.h"
#include "mail/scan_scheduler.h"
#include "mail/unsent_queue.h"
#include "model/cp1251.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>

namespace {

// The report lines an alert carries at the most.
constexpr int kAlertLines = 40;

// An invalid time, such as that of a mailbox that never succeeded, shows as a dash.
QString dateTimeText(const QDateTime& time)
{
    return time.isValid() ? time.toString(QStringLiteral("dd.MM.yyyy hh:mm")) : QStringLiteral("—");
}

// What a mailbox that could not be reached or read says about the device, in words.
QString readProblem(int code, const QString& owner)
{
    // The three link codes for a silent device give one text, so two mailboxes of the same silent
    // device add the same problem, which is kept once after removeDuplicates.
    switch (code) {
    case Link::kNoAnswer:
    case Link::kNotConnected:
    case Link::kDeviceTimeout:
        return QStringLiteral("устройство не отвечает");
    case Link::kBusy:
        return QStringLiteral("устройство занято");
    case Link::kWrongPassword:
        return QStringLiteral("неверный пароль ящика ") + owner;
    default:
        return QStringLiteral("ящик %1 недоступен (ошибка %2)").arg(owner).arg(code);
    }
}

// The line kept as a mailbox's last error: the number and its link text, converted from cp1251.
QString errorLine(int code)
{
    return QStringLiteral("Ошибка %1: ").arg(code) + Cp1251::toUnicode(linkResultText(code));
}

} // namespace

// The device name stays empty here; callers set it for a named device.
AlertSettings alertSettings(const StoredSettings& settings)
{
    AlertSettings alerts;
    alerts.afterFailedChecks = settings.alertAfterFailedChecks();
    alerts.address = settings.alertAddress();
    alerts.intervalMinutes = ScanScheduler::clampInterval(settings.autoModeIntervalMin());
    return alerts;
}

// Without a readable stored record m_health keeps its defaults until the first afterCheck.
HealthMonitor::HealthMonitor(AlertSettings settings, QString unsentFolder, QString filePath)
    : m_settings(std::move(settings))
    , m_unsentFolder(std::move(unsentFolder))
    , m_filePath(std::move(filePath))
    , m_now([] { return QDateTime::currentDateTime(); })
{
    if (const std::optional<CheckHealth> stored = CheckHealth::read(m_filePath))
        m_health = *stored;
}

// Mailboxes are matched by owner in Unicode and keep their earlier times. A mailbox missing from
// this check drops out of the record, since the list is replaced by this check's.
void HealthMonitor::update(CheckHealth& health, const CheckResult& check, const QDateTime& now) const
{
    QStringList problems;
    QList<MailboxHealth> boxes;
    for (const CheckResult::Mailbox& pass : check.passes) {
        const QString owner = Cp1251::toUnicode(pass.owner);
        MailboxHealth box { owner, {}, {}, {} };
        for (const MailboxHealth& known : std::as_const(health.mailboxes)) {
            if (known.owner == owner) {
                box = known;
                break;
            }
        }
        const int read = pass.pass.readError;
        // A stopped read counts neither as an error nor as a success: the mailbox keeps its
        // earlier times and adds no problem.
        if (read != 0 && read != Link::kStopped) {
            problems.append(readProblem(read, owner));
            box.lastError = now;
            box.lastErrorText = errorLine(read);
        } else if (read == 0) {
            box.lastSuccess = now;
            // A read that succeeded still fails the check when a downloaded message was kept
            // nowhere; lastSuccess is set all the same.
            if (pass.pass.notKept > 0) {
                problems.append(QStringLiteral("сообщения ящика %1 не сохраняются и не отправляются").arg(owner));
                box.lastError = now;
                box.lastErrorText = QStringLiteral("Сообщений не сохранено и не отправлено: %1").arg(pass.pass.notKept);
            }
        }
        boxes.append(box);
    }
    health.mailboxes = boxes;

    // The parked messages: how many, and since when the oldest waits.
    const QStringList parked = UnsentQueue::list(m_unsentFolder);
    health.parked = int(parked.size());
    // Recomputed from scratch on each check from file modification times, so a parked file that
    // was sent and deleted no longer counts.
    health.oldestParked = QDateTime();
    for (const QString& name : parked) {
        const QDateTime when = QFileInfo(QDir(m_unsentFolder).filePath(name)).lastModified();
        if (when.isValid() && (!health.oldestParked.isValid() || when < health.oldestParked))
            health.oldestParked = when;
    }
    // Example: the oldest parked file written 25 hours before now gives 90000 seconds, above
    // 86400, so the check fails even when every mailbox was read.
    if (health.oldestParked.isValid() && health.oldestParked.secsTo(now) > kParkedTooLongSecs)
        problems.append(QStringLiteral("сообщения не уходят по электронной почте"));

    health.lastCheck = now;
    health.intervalMinutes = m_settings.intervalMinutes;
    health.alertAfter = m_settings.afterFailedChecks;
    health.lastLines.clear();
    for (const QByteArray& line : check.lines.mid(qMax(qsizetype(0), check.lines.size() - kAlertLines)))
        health.lastLines.append(Cp1251::toUnicode(line));
    health.lastCheckFailed = !problems.isEmpty();
    if (health.lastCheckFailed) {
        problems.removeDuplicates();
        health.problem = problems.join(QStringLiteral(", "));
        // failingSince marks the first failure of a run and later failures leave it alone; a
        // passing check ends the run.
        if (health.consecutiveFailed == 0)
            health.failingSince = now;
        ++health.consecutiveFailed;
    } else {
        health.problem.clear();
        health.consecutiveFailed = 0;
        health.failingSince = QDateTime();
    }
}

QByteArray HealthMonitor::subject(const QByteArray& what) const
{
    if (m_settings.device.isEmpty())
        return "Lirex: " + what;
    return "Lirex (" + Cp1251::fromUnicode(m_settings.device) + "): " + what;
}

QString HealthMonitor::deviceLine() const
{
    return m_settings.device.isEmpty() ? QString() : QStringLiteral("Устройство: %1\n").arg(m_settings.device);
}

// Drops a void claim first, then picks one e-mail. The alert is picked when the run of failed
// checks has reached the threshold and none was sent for this outage. The recovery notice is
// picked when checks pass after an alert. A picked e-mail is claimed with now; when nothing is
// picked the claim stays cleared.
std::optional<HealthMonitor::Notice> HealthMonitor::claimNotice(CheckHealth& health, const QDateTime& now) const
{
    // Another program sends one now (unless its claim is void: its program ended mid-send).
    if (health.alertClaimed.isValid() && health.alertClaimed <= now
        && health.alertClaimed.secsTo(now) < CheckHealth::kClaimSecs)
        return std::nullopt;
    // Reached when the claim is unset, dated after now, or at least CheckHealth::kClaimSecs old;
    // any such claim is dropped.
    health.alertClaimed = QDateTime();
    const bool alertsOn = m_settings.afterFailedChecks > 0 && !m_settings.address.isEmpty();
    const QByteArray& address = m_settings.address;
    Notice notice;
    // Example with afterFailedChecks 3: the third failed check in a row gives consecutiveFailed 3
    // and the alert; the fourth finds alertSent true and sends nothing. Once alertSent is set,
    // only a passing check changes what is due.
    if (health.lastCheckFailed && health.consecutiveFailed >= m_settings.afterFailedChecks && alertsOn
        && !health.alertSent) {
        QString body = QStringLiteral("Проверки ящиков не проходят с %1: %2.\n")
                           .arg(dateTimeText(health.failingSince), health.problem);
        body += QStringLiteral("Неудачных проверок подряд: %1. Последняя проверка: %2.\n")
                    .arg(health.consecutiveFailed)
                    .arg(dateTimeText(now));
        if (health.parked > 0) {
            body += QStringLiteral("Сообщений в папке Unsent: %1, самое старое ждёт с %2.\n")
                        .arg(health.parked)
                        .arg(dateTimeText(health.oldestParked));
        }
        body += QStringLiteral("\nЯщики:\n");
        for (const MailboxHealth& box : std::as_const(health.mailboxes)) {
            body += QStringLiteral("  %1: последняя удачная проверка %2").arg(box.owner, dateTimeText(box.lastSuccess));
            if (box.lastError.isValid())
                body += QStringLiteral("; ошибка %1: %2").arg(dateTimeText(box.lastError), box.lastErrorText);
            body += QLatin1Char('\n');
        }
        body += QStringLiteral("\nПоследние строки отчёта:\n") + health.lastLines.join(QLatin1Char('\n'))
            + QLatin1Char('\n');
        notice = { true, subject(CP("проверки ящиков не проходят")), deviceLine() + body,
            CP("Отправка предупреждения на ") + address + "... " };
    } else if (!health.lastCheckFailed && health.alertSent) {
        // When alerts were turned off after an alert went out, the outage is closed silently, so
        // no recovery e-mail is owed later.
        if (!alertsOn) {
            health.alertSent = false; // nobody to tell any more
            return std::nullopt;
        }
        const QString body = QStringLiteral("Проверки ящиков снова проходят: последняя проверка %1 прошла без ошибок.\n")
                                 .arg(dateTimeText(now));
        notice = { false, subject(CP("проверки ящиков снова проходят")), deviceLine() + body,
            CP("Отправка сообщения о восстановлении на ") + address + "... " };
    } else {
        return std::nullopt;
    }
    // The claim keeps another program that reads the record before this send ends from sending the
    // same e-mail.
    health.alertClaimed = now;
    return notice;
}

// Takes the lock twice and sends at most one e-mail between the two holds.
void HealthMonitor::afterCheck(const CheckResult& check, MessageSender& sender, Report& report)
{
    const QDateTime now = m_now();
    // The folder has to exist before the lock file beside the record can be created.
    WorkFolders::PrepareDataFolder(QFileInfo(m_filePath).absolutePath());
    // Another program checking the same device may write the file too: read, change and write
    // it under the lock, so that neither loses the other's count.
    QLockFile lock(m_filePath + QStringLiteral(".lock"));
    lock.setStaleLockTime(0); // stale only when its process is gone
    const QByteArray busy = CP("Состояние проверок не обновлено: файл ") + Cp1251::fromUnicode(m_filePath)
        + CP(" занят другой программой");
    // Waits up to m_lockWaitMs, 10 seconds by default. On a timeout this check is not counted and
    // no e-mail is considered.
    if (!lock.tryLock(m_lockWaitMs)) {
        report.write(busy, ReportKind::NewLine);
        return;
    }
    // The file is reread under the lock so the other program's counts are the base; when it cannot
    // be read, the in-memory record is used.
    if (const std::optional<CheckHealth> stored = CheckHealth::read(m_filePath))
        m_health = *stored;
    update(m_health, check, now);
    const std::optional<Notice> notice = claimNotice(m_health, now);
    // A failed write is only reported: the e-mail picked from the updated record is still sent.
    if (!m_health.write(m_filePath))
        report.write(CP("Не удалось записать файл ") + Cp1251::fromUnicode(m_filePath), ReportKind::NewLine);
    // Released before sending so the other program is not held up for the length of an SMTP
    // exchange.
    lock.unlock();
    if (!notice)
        return;

    report.write(notice->reportLine, ReportKind::OpenLine);
    const SendResult sent = sender.SendText(m_settings.address, notice->subject, notice->body, true);
    report.write(sent.ok ? QByteArray("OK") : CP("Ошибка ") + QByteArray::number(sent.errorNumber),
        ReportKind::CompleteLine);

    // The record may have changed meanwhile: the result goes into what the file holds now.
    if (!lock.tryLock(m_lockWaitMs)) {
        report.write(busy, ReportKind::NewLine);
        return;
    }
    if (const std::optional<CheckHealth> stored = CheckHealth::read(m_filePath))
        m_health = *stored;
    // An alert that went out is sent; a recovery notice that went out ends the outage's alert.
    m_health.alertSent = notice->alert ? sent.ok : !sent.ok;
    // The claim ends with this send, so the next due e-mail need not wait out kClaimSecs.
    m_health.alertClaimed = QDateTime();
    if (!m_health.write(m_filePath))
        report.write(CP("Не удалось записать файл ") + Cp1251::fromUnicode(m_filePath), ReportKind::NewLine);
}
