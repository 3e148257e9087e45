/*
 * Carries out the four message actions of the mailbox window. Each handler refuses while an
 * operation is under way (m_busy > 0) or, except clear-all, while nothing is selected, and stops
 * the player first. After any step that can let events through (a dialog, makeFileReady), it
 * checks that m_selected still equals the index it started with and gives up if not. Save and
 * e-mail both take the local file that makeFileReady returns; e-mail also asks the delivery ledger
 * before sending and records who received it afterwards. Delete and clear-all hand MessageStep
 * lists, naming messages by slot and descriptor, to the device's FinishMessages under a device
 * BusyScope, then reload the mailbox.
 */
#include "ui/mail/ted_mailaccess.h"

#include "core/file_copy.h"
#include "link/mailbox_device.h"
#include "mail/delivery_ledger.h"
#include "mail/mail_recipients.h"
#include "mail/message_sender.h"
#include "model/lx_message.h"
#include "model/notifier.h"
#include "tables/lx_table_mailaccess.h"
#include "ui/kit/modal_seam.h"
#include "ui/kit/operation_status.h"
#include "ui/mail/ted_mailaccess_shared.h"
#include "ui/mail/tfrm_email.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QLabel>
#include <QPushButton>
#include <QSet>

// The mailbox access window's message actions: "Сохранить...", "Отправить по e-mail...",
// "Удалить" and "Удалить все".

using namespace MailAccessText;

// Asks for a .wav file name to save to, starting from proposed; the caller treats an empty result
// as no choice.
QString Ted_mailaccess::askSavePath(const QString& proposed)
{
    FileDialogRequest request;
    request.kind = FileDialogRequest::Save;
    request.title = QStringLiteral("Сохранить сообщение");
    request.directory = proposed;
    request.filter = QStringLiteral("Файлы сообщений (*.wav)");
    request.defaultSuffix = QStringLiteral("wav");
    return FileDialogSeam::choose(this, request);
}

// Shows a warning box with OK and a relabelled Cancel; the result is true only when OK ends it.
bool Ted_mailaccess::confirm(const QString& text)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Предупреждение"), text,
        QMessageBox::Ok | QMessageBox::Cancel, this);
    box.setObjectName(QStringLiteral("msg_Confirm"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("Отмена"));
    return ModalSeam::run(box) == QMessageBox::Ok;
}

void Ted_mailaccess::bt_MessageSaveClick()
{
    if (m_busy > 0 || m_selected < 0)
        return;
    closePlayer();
    showStoppedPlayer();
    // The index is kept because makeFileReady can let events through; if the selection moved
    // meanwhile, the save is abandoned rather than saving the wrong message.
    const int index = m_selected;
    const QString source = makeFileReady();
    if (source.isEmpty() || m_selected != index)
        return;
    const QString name = QFileInfo(source).fileName();
    // With m_saveFolder "D:/Saved" and a source named "a.wav" this proposes "D:/Saved/a.wav"; with
    // no folder set, just "a.wav".
    const QString proposed = m_saveFolder.isEmpty() ? name : QDir(m_saveFolder).filePath(name);
    const QString target = askSavePath(proposed);
    if (target.isEmpty())
        return;
    // Replace the chosen file as a whole: until the copy is complete the old file stays.
    if (!CopyFileWhole(source, target))
        Notifier::current().showMessage(
            CP("Не удалось сохранить сообщение в файл ") + Cp1251::fromUnicode(target));
}

void Ted_mailaccess::bt_MessageEmailClick()
{
    if (m_busy > 0 || m_selected < 0)
        return;
    closePlayer();
    showStoppedPlayer();
    // The address box starts from the stored forwarding address; cancelling it ends the action
    // before anything is downloaded.
    if (!frm_Email->ask(u(m_table->FindRecord("PCFwdEmail")->GetText())))
        return;
    const QByteArray address = Cp1251::fromUnicode(frm_Email->text());
    const int index = m_selected;
    const QByteArray owner = m_table->FindRecord("OwnerNum")->GetValue();
    // An empty descriptor stands for a slot that has no message record.
    const QByteArray descriptor = messageValue(index) ? messageValue(index)->GetValue() : QByteArray();
    const QByteArray again = m_ledger ? m_ledger->resendQuestion(owner, descriptor) : QByteArray();
    // A non-empty question from the ledger must be confirmed; Cancel, or a change of selection
    // while the box was open, ends the send.
    if (!again.isEmpty() && (!confirm(u(again)) || m_selected != index))
        return;
    const QString path = makeFileReady();
    if (path.isEmpty() || m_selected != index)
        return;
    // m_sender is called to get the sender; with no callable, or a null result, nothing is sent.
    MessageSender* sender = m_sender ? m_sender() : nullptr;
    if (!sender)
        return;
    // A garbled time stamp gives the subject "<BAD DATE>" in place of the date, so the send still
    // goes ahead.
    const QByteArray subject = CP("Голосовое сообщение на ящик ")
        + m_table->FindRecord("OwnerNum")->GetValue() + CP(" в ") + dateText(messageValue(index));
    // A non-device busy mark: other actions refuse while the send runs, but m_deviceBusy is left
    // alone.
    const BusyScope busy(this, false);
    const SendResult sent = sender->SendMessage(address, subject, path, false);
    // Nothing reaches the ledger when the send failed or there is no ledger.
    if (!sent.ok || !m_ledger)
        return;
    // The ledger names those who received it, not the addresses the server refused.
    QByteArrayList received = MailRecipients::split(address);
    // Refusals are matched case-insensitively: if split gives a@x and b@y and the server refused
    // B@Y, only a@x is recorded.
    for (const RecipientRefusal& refused : sent.refusedRecipients)
        received.removeIf([&](const QByteArray& a) { return a.compare(refused.address, Qt::CaseInsensitive) == 0; });
    m_ledger->record(DeliveryLedger::Kind::Sent, owner, descriptor, MailRecipients::shown(received));
}

void Ted_mailaccess::bt_MessageDeleteClick()
{
    // Deleting needs a device as well as a selection.
    if (m_busy > 0 || m_selected < 0 || !m_device)
        return;
    const int index = m_selected;
    {
        // The busy mark ends at the closing brace after the reload, so a load queued meanwhile is
        // posted only once the list is fresh, and before the new selection is made.
        const BusyScope busy(this, true);
        {
            const OperationStatus status(CP(kConnecting));
            // Found by its descriptor: the list may have closed up since it was read.
            QList<MessageStep> steps { { { index, messageValue(index) ? messageValue(index)->GetValue() : "-" },
                MessageStep::Action::Delete } };
            // A single step: the slot, plus its descriptor, or "-" when the slot has no message
            // record.
            m_device->FinishMessages(*m_table, steps);
        }
        loadMailbox(m_table);
    }
    // The same slot stays selected, clamped to the new end: deleting slot 4 of 5 leaves 4 messages
    // and selects slot 3. When none remain, nothing is selected here.
    if (m_total > 0)
        selectMessage(qMin(index, m_total - 1));
}

void Ted_mailaccess::bt_MessageClearBoxClick()
{
    if (m_busy > 0 || !m_device || !m_table)
        return;
    // Clear-all always asks first; Cancel leaves the mailbox untouched.
    if (!confirm(QStringLiteral("Удалить все сообщения из ящика?")))
        return;
    // Only the messages the list shows go, each found again by its descriptor in one log-in:
    // since the list was read the owner may have deleted one by telephone (the slots then move
    // up) and callers may have left new ones, which nobody has heard yet and which stay.
    QList<MessageStep> steps;
    QSet<QByteArray> listed;
    for (int i = m_total - 1; i >= 0; --i) {
        const LX_MESSAGE* message = messageValue(i);
        const QByteArray descriptor = message ? message->GetValue() : QByteArray("-");
        steps.append({ { i, descriptor }, MessageStep::Action::Delete });
        // Identities of the listed messages are kept so that, after the reload, those that were
        // not listed can be told apart.
        listed.insert(MailboxMessage::identity(descriptor));
    }
    const BusyScope busy(this, true);
    // With an empty list no log-in is made, but the mailbox is still reloaded.
    if (!steps.isEmpty()) {
        const OperationStatus status(CP(kConnecting));
        m_device->FinishMessages(*m_table, steps);
    }
    loadMailbox(m_table);

    int arrived = 0;
    // Counts the reloaded messages whose identity was not in the list. If 3 were listed and
    // deleted and 2 unlisted ones remain, arrived is 2.
    for (int i = 0; i < m_total; ++i) {
        const LX_MESSAGE* message = messageValue(i);
        if (message && !listed.contains(MailboxMessage::identity(message->GetValue())))
            ++arrived;
    }
    // The note is appended to the count text that the reload has just set.
    if (arrived > 0)
        lbl_TotalMessages->setText(lbl_TotalMessages->text()
            + QStringLiteral(" (пришли после чтения списка и не удалены: %1)").arg(arrived));
}
