/*
 * Implements the scripted device. Every operation passes through begin, which records the call,
 * runs the hook, consumes a pending stop, finds the mailbox by owner number and checks the
 * password before the operation touches the in-memory messages. A slot is an index into a
 * mailbox's message list; code 5000 plus the slot names a message for download or deletion, and
 * 6000 plus the slot names it for marking. Faults set in the public maps and fields make reads,
 * downloads, marks or deletions answer their codes; a failed download leaves half the file behind.
 */
#include "support/fake_mailbox_device.h"

#include "tables/lx_table_mailaccess.h"
#include "support/test_wav.h"

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>

namespace {

void setRecord(LX_TABLE_MAILACCESS& table, const QByteArray& key, const QByteArray& value)
{
    // A key the table lacks is skipped without error.
    LX_RECORD* record = table.FindRecord(key);
    if (record)
        record->SetValue(value);
}

QByteArray wavBytes(int bytes, quint32 seed)
{
    // The WAV is written into a temporary folder that is removed on return; only the returned
    // bytes remain.
    QTemporaryDir dir;
    return writeTestWav(dir.filePath("m.wav"), bytes, seed);
}

} // namespace

QByteArray FakeMailboxDevice::addMessage(
    const QByteArray& owner, const QByteArray& descriptor, bool isNew, int bytes)
{
    // An unknown owner is created here with the default password.
    Mailbox& box = mailboxes[owner];
    // The seed is the message count after this one plus the owner times 100: the third message of
    // owner 25 gets 3 + 2500 = 2503.
    const QByteArray wav = wavBytes(bytes, quint32(box.messages.size() + 1 + owner.toInt() * 100));
    box.messages.append({ descriptor, isNew, wav });
    return wav;
}

LinkResult FakeMailboxDevice::begin(const QString& call, LX_TABLE_MAILACCESS& table, Mailbox** box)
{
    // The call is recorded and the hook runs before the stop flag is read, so a hook that calls
    // stop() stops this very operation.
    calls.append(call);
    if (onOperation)
        onOperation(call);
    // A stop is consumed once; only one operation answers kStopped.
    if (m_stop) {
        m_stop = false;
        return Link::kStopped;
    }
    const QByteArray owner = table.FindRecord("OwnerNum")->GetText();
    auto it = mailboxes.find(owner);
    // An unknown owner answers a wrong password without counting a log-in; a known owner counts
    // the log-in even when the password is wrong.
    if (it == mailboxes.end())
        return Link::kWrongPassword;
    ++logins;
    if (table.FindRecord("Pwd")->GetValue() != it->password)
        return Link::kWrongPassword;
    *box = &*it;
    return 0;
}

LinkResult FakeMailboxDevice::ReadMailbox(LX_TABLE_MAILACCESS& table)
{
    const QByteArray owner = table.FindRecord("OwnerNum")->GetText();
    Mailbox* box = nullptr;
    if (const LinkResult r = begin(QStringLiteral("read ") + owner, table, &box))
        return r;
    // An injected read failure strikes only after a successful log-in.
    if (const LinkResult failure = readFailures.value(owner))
        return failure;
    setRecord(table, "RTTotalMsgs", QByteArray::number(box->messages.size()));
    // Every slot of the table is written; slots past the last message get "-" and a new flag of
    // "0".
    for (int i = 0; i < LX_TABLE_MAILACCESS::kMessageSlots; ++i) {
        const bool present = i < box->messages.size();
        setRecord(table, "RTMessages[" + QByteArray::number(i) + "]",
            present ? box->messages[i].descriptor : QByteArray("-"));
        setRecord(
            table, "RTIsNew[" + QByteArray::number(i) + "]", present && box->messages[i].isNew ? "1" : "0");
    }
    return 0;
}

LinkResult FakeMailboxDevice::WriteMailbox(LX_TABLE_MAILACCESS& table)
{
    Mailbox* box = nullptr;
    return begin(QStringLiteral("write ") + table.FindRecord("OwnerNum")->GetText(), table, &box);
}

LinkResult FakeMailboxDevice::DownloadMailboxMessage(LX_TABLE_MAILACCESS& table, const QByteArray& code,
    const QString& folder, const QString& wanted, bool markRead, QString* savedPath)
{
    const QByteArray owner = table.FindRecord("OwnerNum")->GetText();
    Mailbox* box = nullptr;
    const QString path = (folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/')) + wanted;
    const LinkResult stopped = begin(QStringLiteral("download %1 %2").arg(owner, code), table, &box);
    // A stopped download leaves a short partial file under the wanted name.
    if (stopped == Link::kStopped) {
        // Stopped mid-transfer: a part of the file is there.
        QFile part(path);
        if (part.open(QIODevice::WriteOnly))
            part.write("RIFF....WAVE");
        return stopped;
    }
    if (stopped)
        return stopped;
    // Code "5001" addresses index 1.
    const int index = code.toInt() - 5000;
    if (index < 0 || index >= box->messages.size())
        return Link::kFileNotFound;
    Message& message = box->messages[index];
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Link::kNoSuchFile;
    if (const LinkResult failure = downloadFailures.value(owner + ' ' + code)) {
        // Half the WAV is left on disk before the fault is answered: 2000 bytes leave 1000.
        file.write(message.wav.left(message.wav.size() / 2));
        return failure;
    }
    file.write(message.wav);
    file.close();
    // Marking clears the new flag both on the device and in the caller's table.
    if (markRead) {
        message.isNew = false;
        setRecord(table, "RTIsNew[" + QByteArray::number(index) + "]", "0");
    }
    if (savedPath)
        *savedPath = path;
    return 0;
}

int FakeMailboxDevice::slotOf(const Mailbox& box, const QByteArray& descriptor, int preferred)
{
    const QByteArray wanted = MailboxMessage::identity(descriptor);
    const auto holds = [&](int i) { return MailboxMessage::identity(box.messages[i].descriptor) == wanted; };
    // The caller's slot is tried first; otherwise the first message with the same identity is
    // used, so a message that moved after others were removed is still found at its new slot.
    if (preferred >= 0 && preferred < box.messages.size() && holds(preferred))
        return preferred;
    for (int i = 0; i < box.messages.size(); ++i) {
        if (holds(i))
            return i;
    }
    return -1;
}

LinkResult FakeMailboxDevice::DownloadMessage(LX_TABLE_MAILACCESS& table, const MailboxMessage& message,
    const QString& folder, const QString& wanted, bool markRead, QString* savedPath)
{
    const QByteArray owner = table.FindRecord("OwnerNum")->GetText();
    Mailbox* box = nullptr;
    const QString path = (folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/')) + wanted;
    const LinkResult begun = begin(QStringLiteral("download %1 %2").arg(owner, message.code()), table, &box);
    if (begun == Link::kStopped) {
        QFile part(path);
        if (part.open(QIODevice::WriteOnly))
            part.write("RIFF....WAVE");
        return begun;
    }
    if (begun)
        return begun;
    const int slot = slotOf(*box, message.descriptor, message.slot);
    if (slot < 0)
        return Link::kMessageGone;
    Message& found = box->messages[slot];
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Link::kNoSuchFile;
    if (const LinkResult failure = downloadFailures.value(owner + ' ' + message.code())) {
        file.write(found.wav.left(found.wav.size() / 2));
        return failure;
    }
    file.write(found.wav);
    file.close();
    if (markRead) {
        found.isNew = false;
        // The caller's table is indexed by the slot the caller knew.
        setRecord(table, "RTIsNew[" + QByteArray::number(message.slot) + "]", "0");
    }
    if (savedPath)
        *savedPath = path;
    return 0;
}

LinkResult FakeMailboxDevice::FinishMessages(LX_TABLE_MAILACCESS& table, QList<MessageStep>& steps)
{
    const QByteArray owner = table.FindRecord("OwnerNum")->GetText();
    QList<int> found;
    QList<int> deletions;
    QStringList deleteCodes;
    QStringList markCodes;
    const Mailbox& before = mailboxes[owner];
    for (int i = 0; i < steps.size(); ++i) {
        // Each step's slot is resolved against the current list before the log-in, and -1 means
        // the message is gone.
        found.append(slotOf(before, steps[i].message.descriptor, steps[i].message.slot));
        if (steps[i].action == MessageStep::Action::Delete)
            deletions.append(i);
        else if (found[i] >= 0)
            markCodes.append(QString::number(6000 + found[i]));
    }
    // Deletions are ordered by found slot, highest first; steps whose message is gone sort last.
    std::sort(deletions.begin(), deletions.end(), [&](int a, int b) { return found[a] > found[b]; });
    for (const int i : deletions) {
        if (found[i] >= 0)
            deleteCodes.append(QString::number(5000 + found[i]));
    }
    // The call reads "mark" only when nothing is deleted; with deletions it lists only their
    // codes, for example deleting slots 0 and 2 gives "delete 25 5002,5000".
    const QString call = !markCodes.isEmpty() && deletions.isEmpty()
        ? QStringLiteral("mark %1 %2").arg(owner, markCodes.join(','))
        : QStringLiteral("delete %1 %2").arg(owner, deleteCodes.join(','));
    Mailbox* box = nullptr;
    // A failed log-in is recorded as the result of every step.
    if (const LinkResult r = begin(call, table, &box)) {
        for (MessageStep& step : steps)
            step.result = r;
        return r;
    }
    LinkResult first = 0;
    for (int i = 0; i < steps.size(); ++i) {
        MessageStep& step = steps[i];
        if (step.action != MessageStep::Action::MarkRead)
            continue;
        // A mark answers kMessageGone when its message was not found, otherwise markFailure, which
        // is 0 unless a fault is set.
        step.result = found[i] < 0 ? Link::kMessageGone : markFailure;
        if (step.result == 0)
            box->messages[found[i]].isNew = false;
    }
    for (const int i : deletions) {
        MessageStep& step = steps[i];
        if (found[i] < 0) {
            step.result = Link::kMessageGone;
            continue;
        }
        // The deletion counter advances only while deleteFailure is set and counts across calls:
        // with deleteFailAt 1, the second such deletion in the device's life fails.
        step.result = deleteFailure && m_deletions++ == deleteFailAt ? deleteFailure : 0;
    }
    // Deleted last, highest slot first, so the slots above stay valid.
    for (const int i : deletions) {
        if (found[i] >= 0 && steps[i].result == 0)
            box->messages.removeAt(found[i]);
    }
    for (const MessageStep& step : steps) {
        // The result is the first step failure other than kMessageGone, so a vanished message does
        // not fail the whole call.
        if (first == 0 && step.result != 0 && step.result != Link::kMessageGone)
            first = step.result;
    }
    return first;
}

LinkResult FakeMailboxDevice::DeleteMailboxMessage(LX_TABLE_MAILACCESS& table, const QByteArray& code)
{
    return DeleteMailboxMessages(table, { code });
}

LinkResult FakeMailboxDevice::DeleteMailboxMessages(
    LX_TABLE_MAILACCESS& table, const QList<QByteArray>& codes)
{
    // Codes are sorted by number, highest first, so removing one does not shift the slots of those
    // still to be removed.
    QList<QByteArray> sorted = codes;
    std::sort(sorted.begin(), sorted.end(),
        [](const QByteArray& a, const QByteArray& b) { return a.toInt() > b.toInt(); });
    const QByteArray owner = table.FindRecord("OwnerNum")->GetText();
    Mailbox* box = nullptr;
    if (const LinkResult r = begin(QStringLiteral("delete %1 %2").arg(owner, sorted.join(',')), table, &box))
        return r;
    for (const QByteArray& code : sorted) {
        // A fault ends the call; deletions made before it stay done.
        if (deleteFailure && m_deletions++ == deleteFailAt)
            return deleteFailure;
        const int index = code.toInt() - 5000;
        // An out-of-range code also ends the call with kFileNotFound after the earlier removals.
        if (index < 0 || index >= box->messages.size())
            return Link::kFileNotFound;
        box->messages.removeAt(index);
    }
    return 0;
}

LinkResult FakeMailboxDevice::ClearMailbox(LX_TABLE_MAILACCESS& table)
{
    Mailbox* box = nullptr;
    if (const LinkResult r
        = begin(QStringLiteral("clear ") + table.FindRecord("OwnerNum")->GetText(), table, &box))
        return r;
    // Clearing removes every message but keeps the mailbox and its password.
    box->messages.clear();
    return 0;
}

void setMailboxSettings(LX_TABLE_MAILACCESS& table, const QByteArray& owner, bool saveLocally, bool forward,
    bool deleteAfter, const QByteArray& folder, const QByteArray& address)
{
    // Only these six records are set; a key the table lacks is skipped, and every other record
    // keeps its value.
    setRecord(table, "OwnerNum", owner);
    setRecord(table, "PCSaveLocally", saveLocally ? "1" : "0");
    setRecord(table, "PCFwdToEmail", forward ? "1" : "0");
    setRecord(table, "PCDeleteAfterDownload", deleteAfter ? "1" : "0");
    setRecord(table, "PCDownloadPath", folder);
    setRecord(table, "PCFwdEmail", address);
}
