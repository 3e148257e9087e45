#pragma once

#include "ui/shell/auto_check_runner.h"

#include <QPointer>
#include <memory>
#include <vector>

class AutoCheck;
class DeviceLink;
class DeviceToolsCommands;
class HealthMonitor;
class LinkConnection;
class DeliveryLedger;
class LockedMailboxDevice;
class MailboxOperations;
class MessageSender;
class ShellLinkUi;
class SmtpSender;
class Tfrm_main;
class Tfrm_read;
class Ted_mailaccess;

// What the windows of one run share beside the main window: the one device link with its
// messages and operations window, the mailbox operations over it, the e-mail sender of the
// current SMTP settings and the mailbox access window (installed as the editor of mailbox
// nodes). Created after the main window and before its first show.
class ProgramServices final : public AutoCheckRunner {
public:
    explicit ProgramServices(Tfrm_main& main);
    ~ProgramServices();
    ProgramServices(const ProgramServices&) = delete;
    ProgramServices& operator=(const ProgramServices&) = delete;

    DeviceLink& link() { return *m_link; }
    MailboxOperations& mailboxes() { return *m_mailboxes; }
    // A sender with the SMTP settings in force now, showing the sending window.
    std::unique_ptr<SmtpSender> makeSender() const;
    // The sender of the mailbox access window: one for the SMTP settings in force now. A sender
    // made for earlier settings is kept until the end of the run, so that a send still running
    // on it is never cut off.
    MessageSender* sender();

    // A check of automatic mode on the device link, with the sender of the settings in force.
    void RunCheck(LX_MAILACCESS_BASE& base, const QString& basePath, Report& report) override;
    void stop() override;
    const CheckHealth* health() const override;

private:
    Tfrm_main& m_main;
    // The operations window made here when start-up has made none (tests).
    QPointer<Tfrm_read> m_ownRead;
    std::unique_ptr<ShellLinkUi> m_linkUi;
    std::unique_ptr<DeviceLink> m_link;
    std::unique_ptr<LinkConnection> m_connection;
    std::unique_ptr<MailboxOperations> m_mailboxes;
    // The access window's operations: each holds the device's lock.
    std::unique_ptr<LockedMailboxDevice> m_accessDevice;
    // Deliveries of the automatic mode and e-mails sent by hand.
    std::unique_ptr<DeliveryLedger> m_ledger;
    std::vector<std::unique_ptr<SmtpSender>> m_senders;
    AutoCheck* m_check = nullptr;
    QPointer<DeviceToolsCommands> m_deviceTools;
    std::unique_ptr<HealthMonitor> m_health;
};

extern QPointer<Tfrm_read> frm_read;
extern QPointer<Ted_mailaccess> ed_mailaccess_window;
