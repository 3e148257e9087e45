#include "ctl/commands.h"
#include "mail/check_health.h"

#include <QDateTime>
#include <QFile>

#include <cstdio>

// The health of the automatic checks for a person or a monitoring system: reads the health file
// that every finished check writes and exits as monitoring plugins do:
//   0 OK        the last check succeeded and nothing waits in the Unsent folder;
//   1 WARNING   a failed check (fewer in a row than make the checks failing), or parked messages;
//   2 CRITICAL  the checks are failing (as many failed checks in a row as raise an alert), or no
//               check has finished for three check intervals (or --max-age minutes);
//   3 UNKNOWN   no health file (no check has finished yet), or a usage error.
// The first line sums it up; one line per mailbox follows. --json prints the file itself.

namespace {

using namespace lirexctl;

enum State { StateOk = 0, StateWarning = 1, StateCritical = 2, StateUnknown = 3 };

QString timeText(const QDateTime& time)
{
    return time.isValid() ? time.toString(QStringLiteral("dd.MM.yyyy hh:mm")) : QStringLiteral("никогда");
}

int runStatus(const QStringList& argsIn)
{
    QStringList args = argsIn;
    bool json = false;
    int maxAgeMinutes = 0;
    QString path = CheckHealth::defaultFilePath();
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args.at(i);
        if (arg == QLatin1String("--json")) {
            json = true;
        } else if ((arg == QLatin1String("--max-age") || arg == QLatin1String("--file")) && i + 1 < args.size()) {
            const QString value = args.at(++i);
            if (arg == QLatin1String("--file")) {
                path = value;
                continue;
            }
            bool ok = false;
            maxAgeMinutes = value.toInt(&ok);
            if (!ok || maxAgeMinutes < 1) {
                usageError(QStringLiteral("--max-age takes a number of minutes from 1"));
                return StateUnknown;
            }
        } else {
            usageError(QStringLiteral("status [--max-age MIN] [--json] [--file PATH]"));
            return StateUnknown;
        }
    }

    const std::optional<CheckHealth> read = CheckHealth::read(path);
    if (!read) {
        printLine(QStringLiteral("UNKNOWN: нет сведений о проверках (%1)").arg(path));
        return StateUnknown;
    }
    const CheckHealth& health = *read;
    const QDateTime now = QDateTime::currentDateTime();
    const qint64 maxAgeSecs = qint64(maxAgeMinutes > 0 ? maxAgeMinutes : 3 * health.intervalMinutes) * 60;
    const bool stale = !health.lastCheck.isValid() || health.lastCheck.secsTo(now) > maxAgeSecs;

    State state = StateOk;
    QString summary;
    if (health.failing()) {
        state = StateCritical;
        summary = QStringLiteral("проверки не проходят: ") + health.failingText(now)
            + QStringLiteral(", неудачных проверок подряд: %1").arg(health.consecutiveFailed);
    } else if (stale) {
        state = StateCritical;
        summary = QStringLiteral("нет проверок с ") + timeText(health.lastCheck);
    } else if (health.lastCheckFailed) {
        state = StateWarning;
        summary = QStringLiteral("последняя проверка не прошла: ") + health.failingText(now);
    } else if (health.parked > 0) {
        state = StateWarning;
        summary = QStringLiteral("сообщений в папке Unsent: %1, самое старое с %2")
                      .arg(health.parked)
                      .arg(timeText(health.oldestParked));
    } else {
        summary = QStringLiteral("последняя проверка %1 прошла без ошибок").arg(timeText(health.lastCheck));
    }

    if (json) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = file.readAll();
            fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
            fflush(stdout);
        }
        return state;
    }
    static const char* const kWords[] = { "OK", "WARNING", "CRITICAL", "UNKNOWN" };
    printLine(QLatin1String(kWords[state]) + QStringLiteral(": ") + summary);
    if (stale && health.failing())
        printLine(QStringLiteral("нет проверок с ") + timeText(health.lastCheck));
    for (const MailboxHealth& box : health.mailboxes) {
        QString line = box.owner + QStringLiteral(": последняя удачная проверка ") + timeText(box.lastSuccess);
        if (box.lastError.isValid())
            line += QStringLiteral(", ошибка ") + timeText(box.lastError) + QStringLiteral(": ") + box.lastErrorText;
        printLine(line);
    }
    if (health.parked > 0 && state != StateWarning)
        printLine(QStringLiteral("Сообщений в папке Unsent: %1").arg(health.parked));
    return state;
}

const CommandRegistration reg { "status",
    "status [--max-age MIN] [--json] [--file PATH]   health of the automatic checks; exit 0 OK, 1 "
    "warning, 2 failing, 3 unknown",
    &runStatus };

} // namespace
