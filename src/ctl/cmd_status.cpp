#include "core/device_profile.h"
#include "ctl/commands.h"
#include "mail/check_health.h"
#include "mail/device_health.h"
#include "mail/health_verdict.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

// The health of the automatic checks for a person or a monitoring system: reads the health file
// that every finished check writes and exits as monitoring plugins do:
//   0 OK        the last check succeeded and nothing waits in the Unsent folder;
//   1 WARNING   a failed check (fewer in a row than make the checks failing), or parked messages;
//   2 CRITICAL  the checks are failing (as many failed checks in a row as raise an alert), or no
//               check has finished for three check intervals (or --max-age minutes);
//   3 UNKNOWN   no health file (no check has finished yet), or a usage error.
// For one record the first line sums it up and one line per mailbox follows; --json prints the
// file itself.
//
// With named devices ("lirexctl devices add"), `status` alone reports each of them on a line of
// its own ("NAME: OK: ...", the program's own record first as "-" when it exists) and exits
// with the worst state (CRITICAL, then WARNING, then UNKNOWN); `status NAME` reports the one
// device as above.

namespace {

using namespace lirexctl;

void printFile(const QString& path)
{
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.readAll();
        fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
        fflush(stdout);
    }
}

// One record in full: the summary and a line per mailbox.
int reportOne(const QString& path, bool json, int maxAgeMinutes)
{
    const std::optional<CheckHealth> read = CheckHealth::read(path);
    const HealthVerdict verdict = HealthVerdict::of(read, QDateTime::currentDateTime(), maxAgeMinutes);
    if (!read) {
        printLine(QStringLiteral("UNKNOWN: %1 (%2)").arg(verdict.summary, path));
        return verdict.state;
    }
    if (json) {
        printFile(path);
        return verdict.state;
    }
    const CheckHealth& health = *read;
    printLine(HealthVerdict::word(verdict.state) + QStringLiteral(": ") + verdict.summary);
    if (verdict.stale && health.failing())
        printLine(QStringLiteral("нет проверок с ") + healthTimeText(health.lastCheck));
    for (const MailboxHealth& box : health.mailboxes) {
        QString line = box.owner + QStringLiteral(": последняя удачная проверка ") + healthTimeText(box.lastSuccess);
        if (box.lastError.isValid())
            line += QStringLiteral(", ошибка ") + healthTimeText(box.lastError) + QStringLiteral(": ") + box.lastErrorText;
        printLine(line);
    }
    if (health.parked > 0 && verdict.state != HealthVerdict::Warning)
        printLine(QStringLiteral("Сообщений в папке Unsent: %1").arg(health.parked));
    return verdict.state;
}

// Every named device on a line of its own; the worst state.
int reportAll(const QStringList& names, bool json, int maxAgeMinutes)
{
    const QDateTime now = QDateTime::currentDateTime();
    HealthVerdict::State worst = HealthVerdict::Ok;
    QJsonObject all;
    auto one = [&](const QString& label, const QString& path) {
        const std::optional<CheckHealth> read = CheckHealth::read(path);
        const HealthVerdict verdict = HealthVerdict::of(read, now, maxAgeMinutes);
        worst = HealthVerdict::worse(worst, verdict.state);
        if (json)
            all.insert(label, read ? read->toJson() : QJsonObject());
        else
            printLine(DeviceHealth { label, verdict.state, verdict.summary }.line());
    };
    if (QFileInfo::exists(CheckHealth::defaultFilePath()))
        one(QStringLiteral("-"), CheckHealth::defaultFilePath());
    for (const QString& name : names)
        one(name, DeviceProfile::healthFilePath(name));
    if (json) {
        const QByteArray bytes = QJsonDocument(all).toJson();
        fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
        fflush(stdout);
    }
    return worst;
}

int runStatus(const QStringList& args)
{
    const QString usage = QStringLiteral("status [NAME] [--max-age MIN] [--json] [--file PATH]");
    bool json = false;
    int maxAgeMinutes = 0;
    QString path;
    QString device;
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
                return HealthVerdict::Unknown;
            }
        } else if (device.isEmpty() && !arg.startsWith(QLatin1String("--"))) {
            device = arg;
        } else {
            usageError(usage);
            return HealthVerdict::Unknown;
        }
    }
    if (!device.isEmpty() && !path.isEmpty()) {
        usageError(QStringLiteral("a device NAME and --file exclude each other: ") + usage);
        return HealthVerdict::Unknown;
    }
    if (!device.isEmpty()) {
        QString error;
        if (!DeviceProfile::read(device, &error)) {
            usageError(error);
            return HealthVerdict::Unknown;
        }
        return reportOne(DeviceProfile::healthFilePath(device), json, maxAgeMinutes);
    }
    if (!path.isEmpty())
        return reportOne(path, json, maxAgeMinutes);
    const QStringList names = DeviceProfile::names();
    if (names.isEmpty())
        return reportOne(CheckHealth::defaultFilePath(), json, maxAgeMinutes);
    return reportAll(names, json, maxAgeMinutes);
}

const CommandRegistration reg { "status",
    "status [NAME] [--max-age MIN] [--json] [--file PATH]   health of the automatic checks (of every "
    "named device, or of one); exit 0 OK, 1 warning, 2 failing, 3 unknown",
    &runStatus };

} // namespace
