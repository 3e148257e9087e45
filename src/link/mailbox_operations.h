#pragma once

#include "link/device_link.h"
#include "link/mailbox_device.h"

class LX_TABLE;

// The mailbox operations of the device link. Each opens the port, logs into the mailbox
// ("@" + owner number + ":" + password), works, quits and closes the port; a failed log-in
// leaves the port open until the next opening. Messages go through the link's LinkUi and are
// suppressed while the link is quiet.
class MailboxOperations final : public MailboxDevice {
public:
    explicit MailboxOperations(DeviceLink& link);

    bool quiet() const override { return m_link.quiet(); }
    void setQuiet(bool on) override { m_link.setQuiet(on); }
    QString devicePath() const override { return m_link.PortPath(); }

    // Opens the port and logs into the mailbox: 0, 100, 101, 102, 105 or 106.
    LinkResult MailboxLogin(LX_TABLE_MAILACCESS& table);
    LinkResult ReadMailbox(LX_TABLE_MAILACCESS& table) override;
    LinkResult WriteMailbox(LX_TABLE_MAILACCESS& table) override;
    LinkResult DownloadMailboxMessage(LX_TABLE_MAILACCESS& table, const QByteArray& code, const QString& folder,
        const QString& wanted, bool markRead, QString* savedPath = nullptr) override;
    LinkResult DownloadMessage(LX_TABLE_MAILACCESS& table, const MailboxMessage& message, const QString& folder,
        const QString& wanted, bool markRead, QString* savedPath = nullptr) override;
    LinkResult FinishMessages(LX_TABLE_MAILACCESS& table, QList<MessageStep>& steps) override;
    LinkResult DeleteMailboxMessage(LX_TABLE_MAILACCESS& table, const QByteArray& code) override;
    LinkResult DeleteMailboxMessages(LX_TABLE_MAILACCESS& table, const QList<QByteArray>& codes) override;
    LinkResult ClearMailbox(LX_TABLE_MAILACCESS& table) override;
    // Quits with the limit in force and closes the port.
    void QuitAndClose();
    void setTransferObserver(TransferObserver* observer) override { m_link.setTransferObserver(observer); }
    void stop() override { m_link.stop(); }
    QByteArray portProblem() const override { return m_link.portProblem(); }

    // The order in which DeleteMailboxMessages deletes `codes`: highest message number first.
    static QList<QByteArray> deletionOrder(const QList<QByteArray>& codes);

private:
    // Inside a log-in: finds `message` in the mailbox as it is now; `slot` is its slot now, -1
    // when the mailbox no longer holds it. The descriptor of slot `preferred` alone is read
    // first (" getp " + its record code); only when that slot holds another message, the answer
    // is not a descriptor or the device refuses single reads is the whole list read.
    LinkResult locate(const MailboxMessage& message, int preferred, int& slot);
    // Inside a log-in: reads the mailbox's whole current list into `current`.
    LinkResult readCurrentList(LX_TABLE_MAILACCESS& current);
    // What the descriptor of one slot told about a message.
    enum class SlotAnswer {
        Holds, // the slot holds the message
        Other, // another message, a garbled answer, or not asked
        Refused, // the device answered ERR
    };
    // Inside a log-in: whether slot `slot` holds `message`, by the slot's descriptor alone.
    // Answers a broken link's code, otherwise 0 with `answer`.
    LinkResult readSlot(const MailboxMessage& message, int slot, SlotAnswer& answer);
    // After a refused single read of `slot`: when the whole list `current` shows a message
    // there, the device does not serve single descriptors and is asked no more (a device may
    // also refuse the read of a slot that has emptied).
    void noteRefusal(const LX_TABLE_MAILACCESS& current, int slot);
    // Whether the device on the port may be asked for single descriptors: it has not refused
    // one since this link was made (or since the port changed).
    bool singleReadsServed() const;
    // Sets the table's new flag of `slot` to 0 without counting as a change of the base.
    static void clearNewFlag(LX_TABLE_MAILACCESS& table, int slot);
    void showError(const QByteArray& text);
    void showAnswerError(LinkResult r);

    DeviceLink& m_link;
    // The port whose device refused a single descriptor read; empty while none did.
    QString m_singleReadsRefusedAt;
};
