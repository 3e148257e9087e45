#include "support/fake_mailbox_device.h"

#include "mail/lx_table_mailaccess.h"
#include "support/test_wav.h"

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>

namespace {

void setRecord(LX_TABLE_MAILACCESS& table, const QByteArray& key, const QByteArray& value)
{
    LX_RECORD* record = table.FindRecord(key);
    if (record)
        record->SetValue(value);
}

QByteArray wavBytes(int bytes, quint32 seed)
{
    QTemporaryDir dir;
    return writeTestWav(dir.filePath("m.wav"), bytes, seed);
}

} // namespace

QByteArray FakeMailboxDevice::addMessage(
    const QByteArray& owner, const QByteArray& descriptor, bool isNew, int bytes)
{
    Mailbox& box = mailboxes[owner];
    const QByteArray wav = wavBytes(bytes, quint32(box.messages.size() + 1 + owner.toInt() * 100));
    box.messages.append({ descriptor, isNew, wav });
    return wav;
}

LinkResult FakeMailboxDevice::begin(const QString& call, LX_TABLE_MAILACCESS& table, Mailbox** box)
{
    calls.append(call);
    if (onOperation)
        onOperation(call);
    if (m_stop) {
        m_stop = false;
        return Link::kStopped;
    }
    const QByteArray owner = table.FindRecord("OwnerNum")->GetText();
    auto it = mailboxes.find(owner);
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
    if (const LinkResult failure = readFailures.value(owner))
        return failure;
    setRecord(table, "RTTotalMsgs", QByteArray::number(box->messages.size()));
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
    if (stopped == Link::kStopped) {
        // Stopped mid-transfer: a part of the file is there.
        QFile part(path);
        if (part.open(QIODevice::WriteOnly))
            part.write("RIFF....WAVE");
        return stopped;
    }
    if (stopped)
        return stopped;
    const int index = code.toInt() - 5000;
    if (index < 0 || index >= box->messages.size())
        return Link::kFileNotFound;
    Message& message = box->messages[index];
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Link::kNoSuchFile;
    if (const LinkResult failure = downloadFailures.value(owner + ' ' + code)) {
        file.write(message.wav.left(message.wav.size() / 2));
        return failure;
    }
    file.write(message.wav);
    file.close();
    if (markRead) {
        message.isNew = false;
        setRecord(table, "RTIsNew[" + QByteArray::number(index) + "]", "0");
    }
    if (savedPath)
        *savedPath = path;
    return 0;
}

LinkResult FakeMailboxDevice::DeleteMailboxMessage(LX_TABLE_MAILACCESS& table, const QByteArray& code)
{
    return DeleteMailboxMessages(table, { code });
}

LinkResult FakeMailboxDevice::DeleteMailboxMessages(
    LX_TABLE_MAILACCESS& table, const QList<QByteArray>& codes)
{
    QList<QByteArray> sorted = codes;
    std::sort(sorted.begin(), sorted.end(),
        [](const QByteArray& a, const QByteArray& b) { return a.toInt() > b.toInt(); });
    const QByteArray owner = table.FindRecord("OwnerNum")->GetText();
    Mailbox* box = nullptr;
    if (const LinkResult r = begin(QStringLiteral("delete %1 %2").arg(owner, sorted.join(',')), table, &box))
        return r;
    for (const QByteArray& code : sorted) {
        if (deleteFailure && m_deletions++ == deleteFailAt)
            return deleteFailure;
        const int index = code.toInt() - 5000;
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
    box->messages.clear();
    return 0;
}

void setMailboxSettings(LX_TABLE_MAILACCESS& table, const QByteArray& owner, bool saveLocally, bool forward,
    bool deleteAfter, const QByteArray& folder, const QByteArray& address)
{
    setRecord(table, "OwnerNum", owner);
    setRecord(table, "PCSaveLocally", saveLocally ? "1" : "0");
    setRecord(table, "PCFwdToEmail", forward ? "1" : "0");
    setRecord(table, "PCDeleteAfterDownload", deleteAfter ? "1" : "0");
    setRecord(table, "PCDownloadPath", folder);
    setRecord(table, "PCFwdEmail", address);
}
