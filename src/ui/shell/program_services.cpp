/*
 * Builds the device link and the services around it, then connects them to the main window and the
 * shared windows. The constructor configures the link from stored settings before it builds the
 * connection, mailbox operations, ledger and locked access device on top of it. The destructor
 * removes every hook it installed before its members are destroyed. RunCheck makes its own sender
 * for each check, and sender() keeps one sender for each SMTP configuration used.
 */
#include "ui/shell/program_services.h"

#include "core/stored_settings.h"
#include "link/device_link.h"
#include "mail/auto_check.h"
#include "mail/health_monitor.h"
#include "mail/delivery_ledger.h"
#include "link/locked_mailbox_device.h"
#include "link/mailbox_operations.h"
#include "ui/link/tfrm_read.h"
#include "mail/secret_store.h"
#include "mail/smtp_config.h"
#include "mail/smtp_sender.h"
#include "ui/mail/sending_email_window.h"
#include "ui/mail/ted_mailaccess.h"
#include "model/table_editors.h"
#include "ui/shell/device_tools_commands.h"
#include "ui/shell/editor_panel.h"
#include "ui/shell/link_connection.h"
#include "ui/shell/main_window.h"
#include "ui/shell/settings_transfer_commands.h"

// QPointer sets itself to null when its window is deleted, so later code sees null instead of a
// deleted window.
QPointer<Tfrm_read> frm_read;
QPointer<Ted_mailaccess> ed_mailaccess_window;

namespace {

// Field-by-field equality that sender() uses to decide whether its newest sender still matches the
// current settings.
bool sameConfig(const SmtpConfig& a, const SmtpConfig& b)
{
    return a.host == b.host && a.port == b.port && a.userID == b.userID && a.fromName == b.fromName
        && a.fromAddress == b.fromAddress && a.security == b.security && a.login == b.login
        && a.caFile == b.caFile && a.timeoutMs == b.timeoutMs && a.subjectTemplate == b.subjectTemplate
        && a.bodyTemplate == b.bodyTemplate && a.audioFormat == b.audioFormat;
}

} // namespace

ProgramServices::ProgramServices(Tfrm_main& main)
    : m_main(main)
    , m_linkUi(std::make_unique<ShellLinkUi>())
    , m_link(std::make_unique<DeviceLink>())
{
    // The health as the last check of any program left it; the alert settings come with each check.
    m_health = std::make_unique<HealthMonitor>(AlertSettings {}, main.unsentFolder());
    // Reuses an operations window that already exists and creates one only when none exists,
    // keeping it in m_ownRead so the destructor deletes only that one.
    if (!frm_read) {
        m_ownRead = new Tfrm_read(&main);
        frm_read = m_ownRead;
    }
    DeviceLink* link = m_link.get();
    // Cancelling in the progress window stops the link.
    m_linkUi->setProgress(frm_read, [link] { link->stop(); });
    m_link->setUi(m_linkUi.get());
    frm_read->setDeviceLink(m_link.get());
    SettingsTransferCommands::install(main, *frm_read);
    m_link->setTempFolder(main.tempFolder());
    m_link->setPortSettings(main.settings().comPort(), main.settings().portDevice());
    m_link->setStrictWaits(main.settings().consoleStrictWaits());
    m_connection = std::make_unique<LinkConnection>(*m_link, main.settings());
    m_mailboxes = std::make_unique<MailboxOperations>(*m_link);
    m_ledger = std::make_unique<DeliveryLedger>(DeliveryLedger::defaultPath());
    m_accessDevice = std::make_unique<LockedMailboxDevice>(
        *m_mailboxes, [link](const QByteArray& text) { link->ui().showError(text); });
    main.setConnection(m_connection.get());
    main.setCheckRunner(this);
    m_deviceTools = new DeviceToolsCommands(main, *m_link);
    // The copied QPointer becomes null if the tools object is deleted, so the reader then does
    // nothing.
    main.setDeviceInfoReader([tools = m_deviceTools] {
        if (tools)
            tools->ShowDeviceInfoOfConnect();
    });

    if (!ed_mailaccess_window) {
        ed_mailaccess_window = new Ted_mailaccess(main.pnl_editor);
        ed_mailaccess_window->hide();
    }
    ed_mailaccess_window->setDevice(m_accessDevice.get());
    // Captures the main window by reference, so it depends on the main window outliving this
    // object.
    ed_mailaccess_window->setConnectedSource([&main] { return main.connected(); });
    ed_mailaccess_window->setSenderSource([this] { return sender(); });
    ed_mailaccess_window->setTempFolder(main.tempFolder());
    ed_mailaccess_window->setLedger(m_ledger.get());
    ed_mailaccess = ed_mailaccess_window;
}

// Clears the main window's hooks and the shared globals first, so nothing calls into members that
// are about to be destroyed. A global is cleared only when it still points at this object's
// window.
ProgramServices::~ProgramServices()
{
    m_main.setConnection(nullptr);
    m_main.setCheckRunner(nullptr);
    m_main.setDeviceInfoReader({});
    if (ed_mailaccess == ed_mailaccess_window.data())
        ed_mailaccess = nullptr;
    if (ed_mailaccess_window) {
        ed_mailaccess_window->setDevice(nullptr);
        ed_mailaccess_window->setLedger(nullptr);
    }
    delete m_deviceTools.data();
    m_link->setUi(nullptr);
    if (frm_read)
        frm_read->setDeviceLink(nullptr);
    if (m_ownRead) {
        if (frm_read == m_ownRead.data())
            frm_read = nullptr;
        delete m_ownRead.data();
    }
}

std::unique_ptr<SmtpSender> ProgramServices::makeSender() const
{
    return std::make_unique<SmtpSender>(
        SmtpConfig::fromSettings(m_main.settings()), &SecretStore::system(), frm_SendingEmail);
}

// Example: with the settings unchanged, the last sender is returned again; after the host changes,
// a new sender is appended, and the old one stays alive for a send that may still be running.
MessageSender* ProgramServices::sender()
{
    const SmtpConfig config = SmtpConfig::fromSettings(m_main.settings());
    if (m_senders.empty() || !sameConfig(m_senders.back()->config(), config))
        m_senders.push_back(makeSender());
    return m_senders.back().get();
}

// Makes a separate sender for each check, outside m_senders, and destroys it when the check ends.
void ProgramServices::RunCheck(LX_MAILACCESS_BASE& base, const QString& basePath, Report& report)
{
    // The SMTP settings in force when the check starts serve the whole check.
    const std::unique_ptr<SmtpSender> sender = makeSender();
    SmtpSender* raw = sender.get();
    AutoCheck check(*m_mailboxes, *sender, report, m_main.tempFolder(), m_main.unsentFolder());
    check.setSendAbort([raw] { raw->abort(); });
    // The alert settings in force when the check starts serve it, like the SMTP settings.
    m_health->setSettings(alertSettings(m_main.settings()));
    check.setHealthMonitor(m_health.get());
    check.setLedger(m_ledger.get());
    check.setAudioFormat(EmailAudio::fromSetting(m_main.settings().emailAudioFormat()));
    // m_check points at the local check only while it runs, so stop() can reach it from outside.
    m_check = &check;
    check.run(base, basePath);
    m_check = nullptr;
}

const CheckHealth* ProgramServices::health() const
{
    return &m_health->health();
}

void ProgramServices::stop()
{
    // Does nothing when no check is running.
    if (m_check)
        m_check->stop();
}
