/*
 * Saves and loads the health of the automatic checks as a JSON file tagged with a format string,
 * and builds the short failure text and tray hint from it. toJson and fromJson map each field to a
 * key of the same name. Times are stored as ISO strings, and an invalid time as an empty string,
 * which reads back as an invalid time. read() rejects a file it cannot open, a document that is
 * not an object and any other format tag. write() replaces the file through QSaveFile with
 * owner-only permissions.
 */
#include "mail/check_health.h"

#include "core/work_folders.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>

namespace {

// The tag read() demands; a file whose "format" differs is treated as if there were none.
const char kFormat[] = "lirex-health-1";

QString timeText(const QDateTime& time)
{
    return time.isValid() ? time.toString(Qt::ISODate) : QString();
}

QDateTime timeOf(const QJsonValue& value)
{
    return QDateTime::fromString(value.toString(), Qt::ISODate);
}

} // namespace

QString CheckHealth::failingText(const QDateTime& now) const
{
    if (!lastCheckFailed)
        return QString();
    // When failingSince is not set, the failure is dated from the last check instead.
    const QDateTime since = failingSince.isValid() ? failingSince : lastCheck;
    QString when = since.toString(QStringLiteral("hh:mm"));
    // Example: a failure since 09:05 today reads "<problem> с 09:05"; one since an earlier day
    // shows the full "dd.MM.yyyy hh:mm".
    if (since.date() != now.date())
        when = since.toString(QStringLiteral("dd.MM.yyyy hh:mm"));
    return problem + QStringLiteral(" с ") + when;
}

QString CheckHealth::hint(const QDateTime& now) const
{
    const QString failing = failingText(now);
    // Not failing gives plain "Lirex"; failing gives "Lirex: " followed by the failure text.
    return failing.isEmpty() ? QStringLiteral("Lirex") : QStringLiteral("Lirex: ") + failing;
}

QJsonObject CheckHealth::toJson() const
{
    QJsonArray boxes;
    for (const MailboxHealth& box : mailboxes) {
        boxes.append(QJsonObject {
            { QStringLiteral("owner"), box.owner },
            { QStringLiteral("lastSuccess"), timeText(box.lastSuccess) },
            { QStringLiteral("lastError"), timeText(box.lastError) },
            { QStringLiteral("lastErrorText"), box.lastErrorText },
        });
    }
    return QJsonObject {
        { QStringLiteral("format"), QLatin1String(kFormat) },
        { QStringLiteral("lastCheck"), timeText(lastCheck) },
        { QStringLiteral("lastCheckFailed"), lastCheckFailed },
        { QStringLiteral("problem"), problem },
        { QStringLiteral("consecutiveFailed"), consecutiveFailed },
        { QStringLiteral("failingSince"), timeText(failingSince) },
        { QStringLiteral("parked"), parked },
        { QStringLiteral("oldestParked"), timeText(oldestParked) },
        { QStringLiteral("intervalMinutes"), intervalMinutes },
        { QStringLiteral("alertAfter"), alertAfter },
        { QStringLiteral("alertSent"), alertSent },
        { QStringLiteral("alertClaimed"), timeText(alertClaimed) },
        { QStringLiteral("mailboxes"), boxes },
        { QStringLiteral("lastLines"), QJsonArray::fromStringList(lastLines) },
    };
}

CheckHealth CheckHealth::fromJson(const QJsonObject& json)
{
    CheckHealth health;
    health.lastCheck = timeOf(json.value(QStringLiteral("lastCheck")));
    health.lastCheckFailed = json.value(QStringLiteral("lastCheckFailed")).toBool();
    health.problem = json.value(QStringLiteral("problem")).toString();
    // Negative counts read back as 0, so a hand-edited or damaged file cannot make them negative.
    health.consecutiveFailed = qMax(0, json.value(QStringLiteral("consecutiveFailed")).toInt());
    health.failingSince = timeOf(json.value(QStringLiteral("failingSince")));
    health.parked = qMax(0, json.value(QStringLiteral("parked")).toInt());
    health.oldestParked = timeOf(json.value(QStringLiteral("oldestParked")));
    // A missing interval gives 5 minutes, and 0 or less becomes 1. A missing alertAfter gives 3.
    health.intervalMinutes = qMax(1, json.value(QStringLiteral("intervalMinutes")).toInt(5));
    health.alertAfter = qMax(0, json.value(QStringLiteral("alertAfter")).toInt(3));
    health.alertSent = json.value(QStringLiteral("alertSent")).toBool();
    health.alertClaimed = timeOf(json.value(QStringLiteral("alertClaimed")));
    const QJsonArray boxes = json.value(QStringLiteral("mailboxes")).toArray();
    for (const QJsonValue& value : boxes) {
        const QJsonObject box = value.toObject();
        // Missing keys of an entry give an empty owner or text and invalid times; an entry that is
        // not an object becomes an all-empty record.
        health.mailboxes.append({ box.value(QStringLiteral("owner")).toString(),
            timeOf(box.value(QStringLiteral("lastSuccess"))), timeOf(box.value(QStringLiteral("lastError"))),
            box.value(QStringLiteral("lastErrorText")).toString() });
    }
    const QJsonArray lines = json.value(QStringLiteral("lastLines")).toArray();
    for (const QJsonValue& line : lines)
        health.lastLines.append(line.toString());
    return health;
}

QString CheckHealth::defaultFilePath()
{
    return WorkFolders::dataFolder() + QStringLiteral("health.json");
}

std::optional<CheckHealth> CheckHealth::read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    // Malformed JSON yields a null document, which is not an object and so also gives nullopt.
    if (!document.isObject() || document.object().value(QStringLiteral("format")).toString() != QLatin1String(kFormat))
        return std::nullopt;
    return fromJson(document.object());
}

bool CheckHealth::write(const QString& path) const
{
    QSaveFile file(path);
    // Nothing is written when opening the file or restricting it to owner read and write fails.
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(QFile::ReadOwner | QFile::WriteOwner))
        return false;
    file.write(QJsonDocument(toJson()).toJson(QJsonDocument::Indented));
    // commit() puts the new content in place only if every step succeeded; otherwise the previous
    // file stays as it was.
    return file.commit();
}
