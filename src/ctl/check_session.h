#pragma once

#include "core/stored_settings.h"
#include "ctl/base_support.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

class AutoCheck;
class HealthMonitor;
class DeliveryLedger;
class LX_MAILACCESS_BASE;
class MailboxDevice;
class ReportModel;
class SmtpSender;

namespace lirexctl {

// What "check" and "watch" share: the options BASE.lmb [--port DEV] [--model N] [--log FILE]
// (or --device NAME, a named device: its base, port, log and mail settings, with its own
// Unsent folder, health record and delivery ledger),
// the stored settings, the mailbox base, the device link, the e-mail sender, the report (each
// finished line printed on standard output, and appended to the log file) and the check.
//
// The check downloads into a private temporary folder of its own (never the window program's
// temp folder, which that program empties) and parks failed e-mails in the program's Unsent
// folder, which the window program's checks share.
class CheckSession {
public:
    CheckSession();
    ~CheckSession();

    // Reads the options and opens everything. Answers the exit status when that failed
    // (Usage for a wrong usage or a base that cannot be opened, Failed for a link that cannot
    // be made), -1 when the session is ready. `command` names the command in messages.
    int open(const QString& command, QStringList args);

    AutoCheck& check() { return *m_check; }
    LX_MAILACCESS_BASE& base() { return *m_base; }
    const QString& basePath() const { return m_basePath; }
    const StoredSettings& settings() const { return m_settings; }
    ReportModel& report() { return *m_report; }

private:
    StoredSettings m_settings;
    std::unique_ptr<CollectingNotifier> m_notifier;
    QString m_basePath;
    std::unique_ptr<LX_MAILACCESS_BASE> m_base;
    std::unique_ptr<MailboxDevice> m_device;
    std::unique_ptr<SmtpSender> m_sender;
    std::unique_ptr<ReportModel> m_report;
    std::unique_ptr<DeliveryLedger> m_ledger;
    QTemporaryDir m_temp;
    std::unique_ptr<HealthMonitor> m_health;
    std::unique_ptr<AutoCheck> m_check;
};

} // namespace lirexctl
