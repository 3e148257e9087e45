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
    void stop() override { m_link.stop(); }
    QByteArray portProblem() const override { return m_link.portProblem(); }

    // The order in which DeleteMailboxMessages deletes `codes`: highest message number first.
    static QList<QByteArray> deletionOrder(const QList<QByteArray>& codes);

private:
    // Inside a log-in: reads the mailbox's current list and finds `message` in it; `slot` is
    // its slot now, -1 when the mailbox no longer holds it.
    LinkResult locate(const MailboxMessage& message, int preferred, int& slot);
    // Sets the table's new flag of `slot` to 0 without counting as a change of the base.
    static void clearNewFlag(LX_TABLE_MAILACCESS& table, int slot);
    void showError(const QByteArray& text);
    void showAnswerError(LinkResult r);

    DeviceLink& m_link;
};
