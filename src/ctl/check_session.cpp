/*
 * Sets up a one-shot mailbox check from command-line arguments. open parses the options and
 * resolves either a base path or a named device profile, then loads the settings and the mailbox
 * base. It opens the device link in a temporary folder and builds the report, sender, health
 * monitor and ledger. Finally it creates the AutoCheck that ties all of these together. These
 * members refer to one another, so the destructor frees the check before the rest. open answers -1
 * when the session is ready, and an exit status otherwise.
 */
#include "ctl/check_session.h"

#include "core/device_profile.h"
#include "core/work_folders.h"
#include "ctl/commands.h"
#include "ctl/mailbox_link.h"
#include "link/mailbox_device.h"
#include "mail/auto_check.h"
#include "mail/health_monitor.h"
#include "mail/delivery_ledger.h"
#include "tables/lx_mailaccess_base.h"
#include "tables/mailbox_base_file.h"
#include "mail/report_model.h"
#include "mail/secret_store.h"
#include "mail/smtp_config.h"
#include "mail/smtp_sender.h"
#include "model/cp1251.h"
#include "model/current_model.h"
#include "model/lx_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace lirexctl {

namespace {

    // Takes "NAME VALUE" (or "NAME=VALUE") out of `args`. Nothing when absent; `error` is set when
    // the value is missing.
    std::optional<QString> takeValueOption(QStringList& args, const QString& name, QString& error)
    {
        // Only the first occurrence is taken; an exact name match is tried before the NAME= form.
        for (qsizetype i = 0; i < args.size(); ++i) {
            const QString& arg = args.at(i);
            if (arg == name) {
                if (i + 1 >= args.size()) {
                    error = QStringLiteral("%1 needs a value").arg(name);
                    return std::nullopt;
                }
                const QString value = args.at(i + 1);
                args.remove(i, 2);
                return value;
            }
            if (arg.startsWith(name + QLatin1Char('='))) {
                // The value is copied out before removeAt, because removeAt leaves arg referring
                // to a removed element.
                const QString value = arg.mid(name.size() + 1);
                args.removeAt(i);
                return value;
            }
        }
        return std::nullopt;
    }

} // namespace

CheckSession::CheckSession() = default;

CheckSession::~CheckSession()
{
    // The check refers to the device, the sender and the report; it goes first.
    m_check.reset();
}

int CheckSession::open(const QString& command, QStringList args)
{
    const QString usage
        = QStringLiteral("%1 BASE.lmb [--port DEV] [--model N] [--log FILE] | %1 --device NAME [--model N]")
              .arg(command);
    QString error;
    // Each later option is parsed only while no error is set, so the first malformed option is the
    // one reported.
    const std::optional<qint32> model = takeModelOption(args, error);
    const std::optional<QString> deviceName
        = error.isEmpty() ? takeValueOption(args, QStringLiteral("--device"), error) : std::nullopt;
    std::optional<QString> port
        = error.isEmpty() ? takeValueOption(args, QStringLiteral("--port"), error) : std::nullopt;
    std::optional<QString> log
        = error.isEmpty() ? takeValueOption(args, QStringLiteral("--log"), error) : std::nullopt;
    if (!error.isEmpty())
        return usageError(error);
    std::optional<DeviceProfile> profile;
    if (deviceName) {
        // A named device brings its base, port, log and mail settings; nothing else may name them.
        if (!args.isEmpty() || port || log)
            return usageError(QStringLiteral("--device takes no base, --port or --log: %1").arg(usage));
        profile = DeviceProfile::read(*deviceName, &error);
        if (!profile)
            return usageError(error);
        // The profile's base replaces the empty positional arguments; its port and log apply only
        // when they are non-empty.
        args = QStringList { profile->base };
        if (!profile->port.isEmpty())
            port = profile->port;
        if (!profile->log.isEmpty())
            log = profile->log;
    }
    // Exactly one positional argument is required, and it must not look like an unrecognised
    // option.
    if (args.size() != 1 || args.first().startsWith(QLatin1String("--")))
        return usageError(QStringLiteral("%1 needs one mailbox base: %2").arg(command, usage));
    // An explicitly empty --port or --log is refused rather than treated as absent.
    if ((port && port->isEmpty()) || (log && log->isEmpty()))
        return usageError(QStringLiteral("empty option value: %1").arg(usage));

    m_basePath = QFileInfo(args.first()).absoluteFilePath();
    if (!QFileInfo(m_basePath).isFile())
        return usageError(QStringLiteral("%1: no such mailbox base").arg(m_basePath));

    // Settings are read before the model is chosen, because the startup model comes from them.
    m_settings.readAll({});
    // A profile's own mail settings override the stored ones; a profile without them keeps the
    // stored values.
    if (profile && !profile->smtpSettings.isEmpty() && !m_settings.overrideMailValues(profile->smtpSettings))
        return usageError(QStringLiteral("%1: cannot read the mail settings of device %2")
                              .arg(profile->smtpSettings, profile->name));
    if (model)
        SelectModel(*model);
    else
        SelectStartupModel(m_settings.configID());

    // The collector stays installed for the whole session; messages raised while loading are
    // caught, and the first one is reported as the base file's error.
    m_notifier = std::make_unique<CollectingNotifier>();
    try {
        m_base = LoadMailAccessBase(m_basePath);
    } catch (const LX_ERROR& e) {
        return fileError(m_basePath, e.message());
    }
    if (!m_notifier->messages.isEmpty())
        return fileError(m_basePath, m_notifier->messages.first());
    if (!m_temp.isValid())
        return failure(QStringLiteral("cannot create a temporary folder: %1").arg(m_temp.errorString()));

    // --port wins over LIREX_PORT; without it the link chooses as the window program does.
    if (port)
        qputenv("LIREX_PORT", QFile::encodeName(*port));
    // Strict waits come from either the global option or the stored console setting; the empty
    // string stands for "no --port given".
    m_device = openMailboxDevice(port.value_or(QString()), m_settings.comPort(), m_settings.portDevice(),
        m_temp.path(), globalOptions().strictWaits || m_settings.consoleStrictWaits());

    m_report = std::make_unique<ReportModel>();
    // A named device logs to its own file or to none: the stored log file is the one of the
    // program's own device, and several devices' reports must not run together in it.
    if (log)
        m_report->setLogFile(QFileInfo(*log).absoluteFilePath());
    else if (!profile && m_settings.autoModeLogOn())
        m_report->setLogFile(m_settings.autoModeLog());
    // Each completed report line is printed after conversion from cp1251.
    QObject::connect(m_report.get(), &ReportModel::lineCompleted,
        [](const QByteArray& line) { printLine(Cp1251::toUnicode(line)); });

    // A named device keeps its Unsent folder, health record and ledger in a folder of its own.
    QString unsentFolder;
    // Paths for the program's own device; a named device replaces them below.
    QString healthPath = CheckHealth::defaultFilePath();
    QString ledgerPath = DeliveryLedger::defaultPath();
    AlertSettings alerts = alertSettings(m_settings);
    if (profile) {
        const QString state = DeviceProfile::stateFolder(profile->name);
        // A device's state folder must be private before its Unsent folder, health record and
        // ledger are placed in it.
        if (!WorkFolders::PrepareDataFolder(state))
            return failure(QStringLiteral("%1: cannot prepare the folder of device %2").arg(state, profile->name));
        unsentFolder = WorkFolders::PrepareUnsentFolder(state);
        healthPath = DeviceProfile::healthFilePath(profile->name);
        ledgerPath = DeviceProfile::ledgerFilePath(profile->name);
        alerts.device = profile->name;
    } else {
        unsentFolder = WorkFolders::PrepareUnsentFolder();
    }
    m_sender = std::make_unique<SmtpSender>(SmtpConfig::fromSettings(m_settings), &SecretStore::system());
    m_check = std::make_unique<AutoCheck>(*m_device, *m_sender, *m_report, m_temp.path(), unsentFolder);
    // Lets the check stop a send in progress through the sender this session owns.
    m_check->setSendAbort([this] { m_sender->abort(); });
    m_health = std::make_unique<HealthMonitor>(alerts, unsentFolder, healthPath);
    m_check->setHealthMonitor(m_health.get());
    m_ledger = std::make_unique<DeliveryLedger>(ledgerPath);
    m_check->setLedger(m_ledger.get());
    m_check->setAudioFormat(EmailAudio::fromSetting(m_settings.emailAudioFormat()));
    // -1 means the session is ready; every error path above returns an exit status instead.
    return -1;
}

} // namespace lirexctl
