#pragma once

#include <QPointer>
#include <memory>
#include <vector>

class DeviceLink;
class LinkConnection;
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
class ProgramServices {
public:
    explicit ProgramServices(Tfrm_main& main);
    ~ProgramServices();
    ProgramServices(const ProgramServices&) = delete;
    ProgramServices& operator=(const ProgramServices&) = delete;

    DeviceLink& link() { return *m_link; }
    MailboxOperations& mailboxes() { return *m_mailboxes; }
    // A sender with the SMTP settings in force now. A sender made for earlier settings is kept
    // until the end of the run, so that a send still running on it is never cut off.
    MessageSender* sender();

private:
    Tfrm_main& m_main;
    std::unique_ptr<ShellLinkUi> m_linkUi;
    std::unique_ptr<DeviceLink> m_link;
    std::unique_ptr<LinkConnection> m_connection;
    std::unique_ptr<MailboxOperations> m_mailboxes;
    std::vector<std::unique_ptr<SmtpSender>> m_senders;
};

extern QPointer<Tfrm_read> frm_read;
extern QPointer<Ted_mailaccess> ed_mailaccess_window;
