#include "link/mailbox_operations.h"

#include "tables/lx_table_mailaccess.h"
#include "model/cp1251.h"
#include "model/notifier.h"
#include "model/window_mode.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

constexpr int kMailboxLimitMs = 3000;

// While alive, run-time updates of a mailbox table do not count as a change of the open
// base: the window's mode is read as before, its request for Unsaved goes nowhere, texts the
// device sent that a record refuses are dropped without a message box, and the table keeps
// its mark in the tree (what the device reports is never stored in the base, so a later
// refresh of the tree must not take it for an unsaved change).
class KeepDocumentState final : public WindowModeHook, public Notifier {
public:
    explicit KeepDocumentState(LX_TABLE& table)
        : m_table(table)
        , m_state(table.State)
        , m_window(WindowModeHook::install(this))
        , m_notifier(Notifier::install(this))
    {
    }
    ~KeepDocumentState() override
    {
        if (m_table.State != m_state) {
            m_table.State = m_state;
            m_table.UpdateNode();
            m_table.PropagateStateUp(m_state);
        }
        WindowModeHook::install(m_window);
        Notifier::install(m_notifier);
    }
    WindowMode currentMode() const override { return m_window ? m_window->currentMode() : WindowMode::Editing; }
    void requestUnsaved() override { }
    void showMessage(const QByteArray&) override { }

private:
    LX_TABLE& m_table;
    const qint8 m_state;
    WindowModeHook* m_window;
    Notifier* m_notifier;
};

// The message number of a code "5nnn" (its second to fourth characters).
int messageNumber(const QByteArray& code)
{
    return code.mid(1, 3).toInt();
}

// Gives the file received into `folder` the wanted name; answers its path. The wanted name is
// built from what the device told about the message: only a plain file name in the folder is
// taken, never a path.
QString renameReceived(const QString& folder, const QString& received, const QString& wanted)
{
    QString saved = QDir(folder).filePath(received);
    const QString wantedName = QFileInfo(wanted).fileName();
    if (!wantedName.isEmpty() && wantedName != QLatin1String(".") && wantedName != QLatin1String("..")
        && wantedName == wanted && wantedName != received) {
        const QString target = QDir(folder).filePath(wantedName);
        if (QFile::rename(saved, target))
            saved = target;
    }
    return saved;
}

// A failure of the link itself, after which no further command of the log-in is tried.
bool linkBroken(LinkResult r)
{
    return r >= Link::kNoAnswer;
}

// How often a download is made again when the list closed up under the transfer.
constexpr int kDownloadAttempts = 3;

// Up to this many messages of one log-in are found by their own descriptors (about 60 bytes
// on the line each); for more, one read of the whole list (about 2,600 bytes) is shorter.
constexpr int kSingleReadsAtMost = 32;

} // namespace

MailboxOperations::MailboxOperations(DeviceLink& link)
    : m_link(link)
{
}

void MailboxOperations::showError(const QByteArray& text)
{
    if (!m_link.quiet())
        m_link.ui().showError(text);
}

void MailboxOperations::showAnswerError(LinkResult r)
{
    showError(r == Link::kNoAnswer ? CP("Нет ответа от устройства") : CP("Ошибка связи с устройством"));
}

void MailboxOperations::QuitAndClose()
{
    m_link.Quit();
    m_link.ClosePort();
}

LinkResult MailboxOperations::MailboxLogin(LX_TABLE_MAILACCESS& table)
{
    if (m_link.OpenPort(DeviceLink::Opener::Mailbox) != DeviceLink::OpenResult::Opened)
        return Link::kNotConnected;
    const LX_RECORD* owner = table.FindRecord("OwnerNum");
    const LX_RECORD* password = table.FindRecord("Pwd");
    const QByteArray word
        = '@' + (owner ? owner->GetValue() : QByteArray()) + ':' + (password ? password->GetValue() : QByteArray());
    m_link.SetTimeout(kMailboxLimitMs);
    m_link.PurgeRead();
    const LinkResult r = m_link.Login(word);
    if (r == Link::kOk)
        return r;
    if (r == Link::kNoAnswer)
        showError(CP("Нет ответа от устройства"));
    else if (r == Link::kWrongPassword)
        showError(CP("Неправильный пароль ящика"));
    else
        showError(CP("Ошибка связи с устройством"));
    return r;
}

LinkResult MailboxOperations::ReadMailbox(LX_TABLE_MAILACCESS& table)
{
    LinkResult r = MailboxLogin(table);
    if (r != Link::kOk)
        return r;
    m_link.SetTimeout(kMailboxLimitMs);
    QByteArray value;
    r = m_link.ReadObject("0", value);
    if (r != Link::kOk) {
        showAnswerError(r);
        QuitAndClose();
        return r;
    }
    {
        KeepDocumentState keep(table);
        table.SetDeviceText(value);
    }
    QuitAndClose();
    return Link::kOk;
}

LinkResult MailboxOperations::WriteMailbox(LX_TABLE_MAILACCESS& table)
{
    LinkResult r = MailboxLogin(table);
    if (r != Link::kOk)
        return r;
    m_link.SetTimeout(kMailboxLimitMs);
    r = m_link.WriteObject("0", table.GetDeviceText());
    if (r != Link::kOk)
        showAnswerError(r);
    QuitAndClose();
    return r;
}

LinkResult MailboxOperations::DownloadMailboxMessage(LX_TABLE_MAILACCESS& table, const QByteArray& code,
    const QString& folder, const QString& wanted, bool markRead, QString* savedPath)
{
    LinkResult r = MailboxLogin(table);
    if (r != Link::kOk)
        return r;
    m_link.setMailDownloadMode(true);
    m_link.SetTimeout(kMailboxLimitMs);
    QString received;
    r = m_link.DownloadMessageFile(code, folder, received);
    if (r != Link::kOk) {
        m_link.setMailDownloadMode(false);
        QuitAndClose();
        showError(CP("Ошибка при загрузке сообщения"));
        return r;
    }
    if (markRead) {
        LX_RECORD* flag = table.FindRecord("RTIsNew[" + QByteArray::number(messageNumber(code)) + "]");
        if (flag) {
            {
                KeepDocumentState keep(table);
                flag->SetValue("0");
            }
            m_link.WriteParam(flag->Code, flag->GetValue());
        }
    }
    m_link.setMailDownloadMode(false);
    QuitAndClose();
    const QString saved = renameReceived(folder, received, wanted);
    if (savedPath)
        *savedPath = saved;
    return Link::kOk;
}

LinkResult MailboxOperations::DeleteMailboxMessage(LX_TABLE_MAILACCESS& table, const QByteArray& code)
{
    LinkResult r = MailboxLogin(table);
    if (r != Link::kOk)
        return r;
    m_link.SetTimeout(kMailboxLimitMs);
    r = m_link.DeleteDeviceFile(code);
    QuitAndClose();
    if (r != Link::kOk)
        showError(CP("Ошибка при удалении сообщения"));
    return r;
}

QList<QByteArray> MailboxOperations::deletionOrder(const QList<QByteArray>& codes)
{
    QList<QByteArray> ordered = codes;
    std::stable_sort(ordered.begin(), ordered.end(),
        [](const QByteArray& a, const QByteArray& b) { return a.mid(1).toLongLong() > b.mid(1).toLongLong(); });
    return ordered;
}

LinkResult MailboxOperations::DeleteMailboxMessages(LX_TABLE_MAILACCESS& table, const QList<QByteArray>& codes)
{
    LinkResult r = MailboxLogin(table);
    if (r != Link::kOk)
        return r;
    const QList<QByteArray> ordered = deletionOrder(codes);
    for (const QByteArray& code : ordered) {
        m_link.SetTimeout(kMailboxLimitMs);
        r = m_link.DeleteDeviceFile(code);
        if (r != Link::kOk) {
            QuitAndClose();
            showError(CP("Ошибка при удалении сообщения"));
            return r;
        }
    }
    QuitAndClose();
    return Link::kOk;
}

LinkResult MailboxOperations::ClearMailbox(LX_TABLE_MAILACCESS& table)
{
    const LX_RECORD* totalRecord = table.FindRecord("RTTotalMsgs");
    const int total = totalRecord ? totalRecord->GetValue().toInt() : 0;
    LinkResult r = MailboxLogin(table);
    if (r != Link::kOk)
        return r;
    // Highest message first, as DeleteMailboxMessages does.
    for (int i = total - 1; i >= 0; --i) {
        const LX_RECORD* message = table.FindRecord("RTMessages[" + QByteArray::number(i) + "]");
        if (!message)
            continue;
        m_link.SetTimeout(kMailboxLimitMs);
        const LinkResult deleted = m_link.DeleteDeviceFile(message->Code);
        // Stop ends the whole clearing; any other failure is shown and the next message tried.
        if (deleted == Link::kStopped)
            break;
        if (deleted != Link::kOk)
            showError(CP("Ошибка при удалении сообщения"));
    }
    QuitAndClose();
    return Link::kOk;
}

void MailboxOperations::clearNewFlag(LX_TABLE_MAILACCESS& table, int slot)
{
    LX_RECORD* flag = table.FindRecord("RTIsNew[" + QByteArray::number(slot) + "]");
    if (flag) {
        KeepDocumentState keep(table);
        flag->SetValue("0");
    }
}

bool MailboxOperations::singleReadsServed() const
{
    return m_singleReadsRefusedAt.isEmpty() || m_singleReadsRefusedAt != m_link.PortPath();
}

LinkResult MailboxOperations::readSlot(const MailboxMessage& message, int slot, SlotAnswer& answer)
{
    answer = SlotAnswer::Other;
    if (slot < 0 || slot >= LX_TABLE_MAILACCESS::kMessageSlots || !message.known() || !singleReadsServed())
        return Link::kOk;
    m_link.SetTimeout(kMailboxLimitMs);
    QByteArray value;
    const LinkResult r = m_link.ReadParam(MailboxMessage::codeOfSlot(slot), value);
    if (linkBroken(r))
        return r;
    if (r != Link::kOk)
        answer = SlotAnswer::Refused;
    else if (MailboxMessage::identity(value) == MailboxMessage::identity(message.descriptor))
        answer = SlotAnswer::Holds;
    return Link::kOk;
}

void MailboxOperations::noteRefusal(const LX_TABLE_MAILACCESS& current, int slot)
{
    const LX_RECORD* totalRecord = current.FindRecord("RTTotalMsgs");
    const LX_RECORD* record = current.FindRecord("RTMessages[" + QByteArray::number(slot) + "]");
    if (totalRecord && record && slot < totalRecord->GetInt()
        && MailboxMessage { slot, record->GetValue() }.known())
        m_singleReadsRefusedAt = m_link.PortPath();
}

LinkResult MailboxOperations::readCurrentList(LX_TABLE_MAILACCESS& current)
{
    m_link.SetTimeout(kMailboxLimitMs);
    QByteArray value;
    const LinkResult r = m_link.ReadObject("0", value);
    if (r != Link::kOk)
        return r;
    KeepDocumentState keep(current);
    current.SetDeviceText(value);
    return Link::kOk;
}

LinkResult MailboxOperations::locate(const MailboxMessage& message, int preferred, int& slot)
{
    slot = -1;
    SlotAnswer answer = SlotAnswer::Other;
    LinkResult r = readSlot(message, preferred, answer);
    if (r != Link::kOk)
        return r;
    if (answer == SlotAnswer::Holds) {
        slot = preferred;
        return Link::kOk;
    }
    // Another message there, a garbled answer or a refusal: the whole list tells.
    LX_TABLE_MAILACCESS current("0", "0", "0", nullptr);
    r = readCurrentList(current);
    if (r != Link::kOk)
        return r;
    if (answer == SlotAnswer::Refused)
        noteRefusal(current, preferred);
    slot = MailboxMessage::findSlot(current, message.descriptor, preferred);
    return Link::kOk;
}

LinkResult MailboxOperations::DownloadMessage(LX_TABLE_MAILACCESS& table, const MailboxMessage& message,
    const QString& folder, const QString& wanted, bool markRead, QString* savedPath)
{
    LinkResult r = MailboxLogin(table);
    if (r != Link::kOk)
        return r;
    m_link.setMailDownloadMode(true);
    QString received;
    int slot = -1;
    r = locate(message, message.slot, slot);
    for (int attempt = 1; r == Link::kOk; ++attempt) {
        if (slot < 0) {
            r = Link::kMessageGone;
            break;
        }
        received.clear();
        m_link.SetTimeout(kMailboxLimitMs);
        r = m_link.DownloadMessageFile(MailboxMessage::codeOfSlot(slot), folder, received);
        if (r == Link::kNoSuchFile && attempt < kDownloadAttempts) {
            // The slot emptied under the command: look for the message again.
            r = locate(message, slot, slot);
            continue;
        }
        if (r != Link::kOk)
            break;
        // The slot must still hold the message: a list that closed up during the transfer
        // leaves audio of unknown origin, which is thrown away and fetched again.
        int after = -1;
        r = locate(message, slot, after);
        if (r == Link::kOk && after == slot)
            break;
        QFile::remove(QDir(folder).filePath(received));
        received.clear();
        if (r == Link::kOk && attempt == kDownloadAttempts)
            r = Link::kFileNotFound;
        slot = after;
    }
    if (r != Link::kOk) {
        m_link.setMailDownloadMode(false);
        QuitAndClose();
        showError(r == Link::kMessageGone ? CP("Сообщение удалено из ящика до загрузки")
                                          : CP("Ошибка при загрузке сообщения"));
        return r;
    }
    if (markRead) {
        m_link.SetTimeout(kMailboxLimitMs);
        if (m_link.WriteParam(QByteArray::number(6000 + slot), "0") == Link::kOk
            && MailboxMessage::findSlot(table, message.descriptor, message.slot) == message.slot)
            clearNewFlag(table, message.slot);
    }
    m_link.setMailDownloadMode(false);
    QuitAndClose();
    const QString saved = renameReceived(folder, received, wanted);
    if (savedPath)
        *savedPath = saved;
    return Link::kOk;
}

LinkResult MailboxOperations::FinishMessages(LX_TABLE_MAILACCESS& table, QList<MessageStep>& steps)
{
    LinkResult r = MailboxLogin(table);
    QList<int> found;
    if (r == Link::kOk) {
        // Each message at its slot by its descriptor alone while that is shorter on the line
        // than the whole list; once one is not where it was, the whole list finds them all.
        bool allHeld = steps.size() <= kSingleReadsAtMost;
        int refusedSlot = -1;
        for (int i = 0; allHeld && i < steps.size(); ++i) {
            SlotAnswer answer = SlotAnswer::Other;
            r = readSlot(steps[i].message, steps[i].message.slot, answer);
            allHeld = r == Link::kOk && answer == SlotAnswer::Holds;
            if (allHeld)
                found.append(steps[i].message.slot);
            else if (answer == SlotAnswer::Refused)
                refusedSlot = steps[i].message.slot;
        }
        if (r == Link::kOk && !allHeld) {
            found.clear();
            LX_TABLE_MAILACCESS current("0", "0", "0", nullptr);
            r = readCurrentList(current);
            if (r == Link::kOk && refusedSlot >= 0)
                noteRefusal(current, refusedSlot);
            for (int i = 0; r == Link::kOk && i < steps.size(); ++i) {
                const MailboxMessage& message = steps[i].message;
                found.append(MailboxMessage::findSlot(current, message.descriptor, message.slot));
            }
        }
        if (r != Link::kOk) {
            showAnswerError(r);
            QuitAndClose();
        }
    }
    if (r != Link::kOk) {
        for (MessageStep& step : steps)
            step.result = r;
        return r;
    }
    QList<int> marks;
    QList<int> deletions;
    for (int i = 0; i < steps.size(); ++i)
        (steps[i].action == MessageStep::Action::MarkRead ? marks : deletions).append(i);
    // Highest slot first, so that a device which closes the gap after each deletion cannot
    // make a later slot name another message.
    std::stable_sort(deletions.begin(), deletions.end(), [&](int a, int b) { return found[a] > found[b]; });

    LinkResult broken = Link::kOk;
    for (const int i : marks + deletions) {
        MessageStep& step = steps[i];
        if (broken != Link::kOk) {
            step.result = broken;
            continue;
        }
        if (found[i] < 0) {
            step.result = Link::kMessageGone;
            continue;
        }
        m_link.SetTimeout(kMailboxLimitMs);
        if (step.action == MessageStep::Action::MarkRead) {
            step.result = m_link.WriteParam(QByteArray::number(6000 + found[i]), "0");
            if (step.result == Link::kOk
                && MailboxMessage::findSlot(table, step.message.descriptor, step.message.slot) == step.message.slot)
                clearNewFlag(table, step.message.slot);
        } else {
            step.result = m_link.DeleteDeviceFile(MailboxMessage::codeOfSlot(found[i]));
        }
        if (linkBroken(step.result))
            broken = step.result;
    }
    QuitAndClose();

    LinkResult first = Link::kOk;
    bool deletionFailed = false;
    for (const MessageStep& step : steps) {
        if (step.result == Link::kOk || step.result == Link::kMessageGone)
            continue;
        if (first == Link::kOk)
            first = step.result;
        deletionFailed = deletionFailed || step.action == MessageStep::Action::Delete;
    }
    if (first != Link::kOk)
        showError(deletionFailed ? CP("Ошибка при удалении сообщения") : CP("Ошибка при отметке сообщения"));
    return first;
}
