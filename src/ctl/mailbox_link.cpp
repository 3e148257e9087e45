/*
 * Builds a MailboxDevice for the headless commands. A private class owns a DeviceLink and the
 * MailboxOperations built on it, and forwards each MailboxDevice call unchanged to the operations.
 * openMailboxDevice sets the link's port, wait mode and temp folder, then gives ownership to the
 * caller, so the link lives as long as the returned object.
 */
#include "ctl/mailbox_link.h"

#include "link/device_link.h"
#include "link/mailbox_operations.h"

namespace lirexctl {

namespace {

    // The mailbox operations together with the link they run on.
    class OwnedMailboxOperations final : public MailboxDevice {
    public:
        // m_link is declared before m_operations, so it is already constructed when the operations
        // are built from it.
        OwnedMailboxOperations()
            : m_operations(m_link)
        {
        }
        // Used by openMailboxDevice to configure the link before it is handed out.
        DeviceLink& link() { return m_link; }

        bool quiet() const override { return m_operations.quiet(); }
        void setQuiet(bool on) override { m_operations.setQuiet(on); }
        QString devicePath() const override { return m_operations.devicePath(); }
        LinkResult ReadMailbox(LX_TABLE_MAILACCESS& table) override
        {
            return m_operations.ReadMailbox(table);
        }
        LinkResult WriteMailbox(LX_TABLE_MAILACCESS& table) override
        {
            return m_operations.WriteMailbox(table);
        }
        LinkResult DownloadMailboxMessage(LX_TABLE_MAILACCESS& table, const QByteArray& code,
            const QString& folder, const QString& wanted, bool markRead,
            QString* savedPath = nullptr) override
        {
            return m_operations.DownloadMailboxMessage(table, code, folder, wanted, markRead, savedPath);
        }
        LinkResult DownloadMessage(LX_TABLE_MAILACCESS& table, const MailboxMessage& message,
            const QString& folder, const QString& wanted, bool markRead, QString* savedPath = nullptr) override
        {
            return m_operations.DownloadMessage(table, message, folder, wanted, markRead, savedPath);
        }
        LinkResult FinishMessages(LX_TABLE_MAILACCESS& table, QList<MessageStep>& steps) override
        {
            return m_operations.FinishMessages(table, steps);
        }
        LinkResult DeleteMailboxMessage(LX_TABLE_MAILACCESS& table, const QByteArray& code) override
        {
            return m_operations.DeleteMailboxMessage(table, code);
        }
        LinkResult DeleteMailboxMessages(LX_TABLE_MAILACCESS& table, const QList<QByteArray>& codes) override
        {
            return m_operations.DeleteMailboxMessages(table, codes);
        }
        LinkResult ClearMailbox(LX_TABLE_MAILACCESS& table) override
        {
            return m_operations.ClearMailbox(table);
        }
        // Stopping and the port problem also go through the operations, not straight to the link.
        void stop() override { m_operations.stop(); }
        QByteArray portProblem() const override { return m_operations.portProblem(); }

    private:
        // Declared first: constructed before the operations and destroyed after them.
        DeviceLink m_link;
        MailboxOperations m_operations;
    };

} // namespace

std::unique_ptr<MailboxDevice> openMailboxDevice(const QString& port, qint32 comPort, const QString& portDevice,
    const QString& tempFolder, bool strictWaits)
{
    auto device = std::make_unique<OwnedMailboxOperations>();
    // An empty port falls back to the stored portDevice. Unlike prepareLink, comPort is passed
    // even with a named port.
    device->link().setPortSettings(comPort, port.isEmpty() ? portDevice : port);
    device->link().setStrictWaits(strictWaits);
    device->link().setTempFolder(tempFolder);
    return device;
}

} // namespace lirexctl
