/*
 * Keeps the delivery ledger as a tab-separated text file of percent-encoded fields, one line per
 * delivery. Reading parses every line, skips lines it cannot understand, normalises times to UTC
 * and drops entries older than kKeepDays against the injected clock. Lookups scan those entries in
 * file order and keep the last match, which is the newest because additions are only appended. An
 * addition takes the lock file, rereads and prunes under it, appends and rewrites the whole file,
 * so pruning happens on every write.
 */
#include "mail/delivery_ledger.h"

#include "core/work_folders.h"
#include "link/mailbox_device.h"
#include "model/cp1251.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>

namespace {

// Written as the first line of each rewrite; parse skips every line starting with '#', so the
// header is never checked on read.
const char kHeader[] = "# Lirex delivery ledger 1";

// How long an addition waits for another process's addition to end.
constexpr int kLockWaitMs = 10000;

QByteArray kindWord(DeliveryLedger::Kind kind)
{
    switch (kind) {
    case DeliveryLedger::Kind::Saved:
        return "saved";
    case DeliveryLedger::Kind::Sent:
        return "sent";
    case DeliveryLedger::Kind::Parked:
        return "parked";
    }
    // Reached only for a value outside the three enumerators, which is then written as "saved".
    return "saved";
}

// Maps a word back by comparing it with kindWord of each kind; an unknown word gives nothing, and
// parse then skips that line.
std::optional<DeliveryLedger::Kind> kindOf(const QByteArray& word)
{
    for (const DeliveryLedger::Kind kind :
        { DeliveryLedger::Kind::Saved, DeliveryLedger::Kind::Sent, DeliveryLedger::Kind::Parked }) {
        if (word == kindWord(kind))
            return kind;
    }
    return std::nullopt;
}

QByteArray encode(const QByteArray& field)
{
    // Every byte except letters, digits and "-._~" is percent-encoded, tabs and newlines included,
    // so a field can never split a line or a field: "a\tb" becomes "a%09b".
    return field.toPercentEncoding(QByteArray(), "\t");
}

QList<DeliveryLedger::Entry> parse(const QByteArray& content)
{
    QList<DeliveryLedger::Entry> entries;
    for (const QByteArray& rawLine : content.split('\n')) {
        const QByteArray line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() != 5)
            continue; // a line of a later format, or damaged: passed over
        DeliveryLedger::Entry entry;
        entry.when = QDateTime::fromString(QString::fromLatin1(QByteArray::fromPercentEncoding(fields[0])), Qt::ISODate);
        const std::optional<DeliveryLedger::Kind> kind = kindOf(QByteArray::fromPercentEncoding(fields[1]));
        if (!entry.when.isValid() || !kind)
            continue;
        // Normalised to UTC so the prune cutoff in entries() and the times stamped by record
        // compare alike.
        entry.when = entry.when.toUTC();
        entry.kind = *kind;
        entry.owner = QByteArray::fromPercentEncoding(fields[2]);
        entry.descriptor = QByteArray::fromPercentEncoding(fields[3]);
        entry.where = QByteArray::fromPercentEncoding(fields[4]);
        entries.append(entry);
    }
    return entries;
}

} // namespace

DeliveryLedger::DeliveryLedger(QString path)
    : m_path(std::move(path))
    , m_now([] { return QDateTime::currentDateTimeUtc(); })
{
}

QString DeliveryLedger::defaultPath()
{
    return WorkFolders::dataFolder() + QStringLiteral("delivery-ledger.txt");
}

QList<DeliveryLedger::Entry> DeliveryLedger::entries() const
{
    QFile file(m_path);
    // A missing or unreadable file is an empty ledger, not an error.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<Entry> all = parse(file.readAll());
    // With kKeepDays 90, an entry stamped 91 days before the clock is dropped, while one 89 days
    // old stays.
    const QDateTime oldest = m_now().toUTC().addDays(-kKeepDays);
    all.removeIf([&](const Entry& entry) { return entry.when < oldest; });
    return all;
}

std::optional<DeliveryLedger::Entry> DeliveryLedger::latest(
    const QByteArray& owner, const QByteArray& descriptor, std::optional<Kind> kind) const
{
    const QByteArray identity = MailboxMessage::identity(descriptor);
    // An identity that is empty or "-" matches nothing, so such a message is never taken as
    // delivered.
    if (identity.isEmpty() || identity == "-")
        return std::nullopt;
    std::optional<Entry> found;
    // Each match overwrites found, so the entry nearest the file's end, the latest addition, wins.
    for (const Entry& entry : entries()) {
        if (entry.owner == owner && MailboxMessage::identity(entry.descriptor) == identity
            && (!kind || entry.kind == *kind))
            found = entry;
    }
    return found;
}

std::optional<DeliveryLedger::Entry> DeliveryLedger::delivered(
    const QByteArray& owner, const QByteArray& descriptor) const
{
    return latest(owner, descriptor, std::nullopt);
}

std::optional<DeliveryLedger::Entry> DeliveryLedger::lastSent(
    const QByteArray& owner, const QByteArray& descriptor) const
{
    return latest(owner, descriptor, Kind::Sent);
}

QByteArray DeliveryLedger::resendQuestion(const QByteArray& owner, const QByteArray& descriptor) const
{
    const std::optional<Entry> sent = lastSent(owner, descriptor);
    if (!sent)
        return {};
    // The stored UTC time is shown in local time; the digits, dots and colon pass through toLatin1
    // unchanged.
    const QString when = sent->when.toLocalTime().toString(QStringLiteral("dd.MM.yyyy hh:mm"));
    return CP("Сообщение уже отправлено на ") + sent->where + ' ' + when.toLatin1() + CP(". Отправить ещё раз?");
}

bool DeliveryLedger::record(Kind kind, const QByteArray& owner, const QByteArray& descriptor, const QByteArray& where)
{
    // Descriptors, owner numbers and addresses: the folder and the file are the user's alone.
    const QString folder = QFileInfo(m_path).absolutePath();
    if (!WorkFolders::PrepareDataFolder(folder))
        return false;
    QLockFile lock(m_path + QStringLiteral(".lock"));
    lock.setStaleLockTime(0); // stale only when its process is gone
    // Waits up to kLockWaitMs (10 s) for another process's addition; on timeout nothing is written
    // and false is returned.
    if (!lock.tryLock(kLockWaitMs))
        return false;

    // Reread under the lock so additions made by other processes since are kept, and entries past
    // kKeepDays are dropped from the rewrite.
    QList<Entry> all = entries();
    Entry added;
    // Stamped with the same clock that prunes, so a fixed test clock governs both.
    added.when = m_now().toUTC();
    added.kind = kind;
    added.owner = owner;
    added.descriptor = descriptor;
    added.where = where;
    all.append(added);

    QByteArray content = QByteArray(kHeader) + '\n';
    for (const Entry& entry : all) {
        // The kind word is written unencoded because it is plain letters; the time is ISO 8601 in
        // UTC.
        content += encode(entry.when.toString(Qt::ISODate).toLatin1()) + '\t' + kindWord(entry.kind) + '\t'
            + encode(entry.owner) + '\t' + encode(entry.descriptor) + '\t' + encode(entry.where) + '\n';
    }
    QSaveFile file(m_path);
    // The owner-only permissions are set on the temporary file before it replaces the old one; on
    // a failed open, permission change or short write the uncommitted file is discarded and the
    // old ledger stays.
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(QFile::ReadOwner | QFile::WriteOwner)
        || file.write(content) != content.size())
        return false;
    // Only commit replaces the ledger, so a failed rename also leaves the previous file intact.
    return file.commit();
}
