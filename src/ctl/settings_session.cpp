#include "ctl/settings_session.h"

#include "core/stored_settings.h"
#include "ctl/commands.h"
#include "ctl/device_claim_console.h"
#include "ctl/device_password.h"
#include "ctl/stop_signals.h"
#include "ctl/terminal_password.h"
#include "link/device_claim.h"
#include "link/settings_tables.h"
#include "model/cp1251.h"
#include "model/lx_table.h"
#include "tables/lx_table_sysparam.h"
#include "tables/settings_base.h"

#include <QTextStream>

#include <cstdio>
#include <unistd.h>

namespace lirexctl {

void printError(const QByteArray& text)
{
    std::fprintf(stderr, "%s\n", Cp1251::toUnicode(text).toUtf8().constData());
    std::fflush(stderr);
}

bool parseSettingsOptions(
    const QStringList& args, const QStringList& allowed, SettingsOptions& options, QString& error)
{
    // The only plain word is the settings file, and a second one is an error. Options outside
    // `allowed` are refused before any value is read.
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& word = args.at(i);
        if (!word.startsWith(QLatin1String("--"))) {
            if (!options.file.isEmpty()) {
                error = QStringLiteral("one settings file only");
                return false;
            }
            options.file = word;
            continue;
        }
        if (!allowed.contains(word)) {
            error = QStringLiteral("unknown option %1").arg(word);
            return false;
        }
        // --no-files is the only flag; every other allowed option takes the next word.
        if (word == QLatin1String("--no-files")) {
            options.noFiles = true;
            continue;
        }
        if (i + 1 >= args.size()) {
            error = QStringLiteral("%1 needs a value").arg(word);
            return false;
        }
        const QString value = args.at(++i);
        if (word == QLatin1String("--port"))
            options.port = value;
        else if (word == QLatin1String("--model"))
            options.model = value;
        else if (word == QLatin1String("--tables"))
            options.tables = value;
        else if (word == QLatin1String("--password")) {
            options.password = value;
            // hasPassword marks an empty --password "" as given, so it is not mistaken for no
            // option.
            options.hasPassword = true;
        } else if (word == QLatin1String("--files")) {
            if (value != QLatin1String("ask") && value != QLatin1String("replace") && value != QLatin1String("keep")) {
                error = QStringLiteral("--files takes ask, replace or keep");
                return false;
            }
            options.files = value;
        }
    }
    // Checked after the loop, so the file may stand anywhere among the options.
    if (options.file.isEmpty()) {
        error = QStringLiteral("a settings file is needed");
        return false;
    }
    return true;
}

TerminalSettingsUi::TerminalSettingsUi(const SettingsOptions& options)
    : m_options(options)
{
}

void TerminalSettingsUi::showError(const QByteArray& text)
{
    printError(text);
}

void TerminalSettingsUi::showInfo(const QByteArray& text)
{
    printError(text);
}

// Without skipEnabled the answer is always Stop.
StepResult TerminalSettingsUi::errorDialogue(const QByteArray& text, bool skipEnabled)
{
    printError(text);
    // Some steps repeat on "Пропустить" (the device information is read until it succeeds):
    // the same failure twice in a row stops instead of waiting on a device that stays silent.
    const bool again = text == m_lastDialogue;
    // Compared only with the one before: failures A, B, A each get Skip, while A, A stops at the
    // second.
    m_lastDialogue = text;
    return skipEnabled && !again ? StepResult::Skip : StepResult::Stop;
}

bool TerminalSettingsUi::askPassword(QByteArray& password)
{
    printError(CP("Неверный пароль"));
    // Nobody to ask: the connection stops rather than try another source.
    if (!::isatty(STDIN_FILENO))
        return false;
    const QString typed = lirexctl::askPassword(QStringLiteral("Введите пароль: "));
    // A blank answer stops, just as a missing terminal does.
    if (typed.trimmed().isEmpty())
        return false;
    password = Cp1251::fromUnicode(typed.trimmed());
    return true;
}

void TerminalSettingsUi::beginTable(int, int n)
{
    // Only the count is kept; the index is numbered from 1 when printed: k 0 of 5 prints "1/5
    // caption: status".
    m_count = n;
}

void TerminalSettingsUi::setTableStatus(int k, const QByteArray& status)
{
    // An index past the end of tables prints an empty caption rather than reading out of range.
    const QByteArray caption = k < tables.size() ? tables.at(k)->GetHint() : QByteArray();
    printError(QByteArray::number(k + 1) + '/' + QByteArray::number(m_count) + ' ' + caption + ": " + status);
}

SettingsTransferUi::FileAnswer TerminalSettingsUi::askFile(const QByteArray& question)
{
    // Any value other than replace or ask acts as keep and answers NoToAll without asking;
    // parseSettingsOptions lets through only the three.
    if (m_options.files == QLatin1String("replace"))
        return FileAnswer::YesToAll;
    if (m_options.files != QLatin1String("ask"))
        return FileAnswer::NoToAll;
    // An unknown answer asks again; end of input cancels.
    for (;;) {
        std::fprintf(stderr, "%s [y]es, [n]o, [a]ll yes, n[o]ne, [c]ancel: ",
            Cp1251::toUnicode(question).toUtf8().constData());
        std::fflush(stderr);
        QTextStream in(stdin);
        QString line;
        if (!in.readLineInto(&line))
            return FileAnswer::Cancel;
        line = line.trimmed().toLower();
        if (line == QLatin1String("y") || line == QLatin1String("yes"))
            return FileAnswer::Yes;
        if (line == QLatin1String("n") || line == QLatin1String("no"))
            return FileAnswer::No;
        if (line == QLatin1String("a") || line == QLatin1String("all"))
            return FileAnswer::YesToAll;
        if (line == QLatin1String("o") || line == QLatin1String("none"))
            return FileAnswer::NoToAll;
        if (line == QLatin1String("c") || line == QLatin1String("cancel"))
            return FileAnswer::Cancel;
    }
}

SettingsLine::SettingsLine(const SettingsOptions& options, TerminalSettingsUi& ui)
    : m_ui(ui)
    , m_options(options)
    , m_signals(std::make_unique<StopSignals>())
{
    // The link is the connection's context, so the handler goes away with the link.
    QObject::connect(m_signals.get(), &StopSignals::stopRequested, &link, [this] { link.stop(); });
    link.setUi(&ui);
    link.setTempFolder(m_temp.path());
    // Same port rule as prepareLink: a named file with COM 0, else the stored settings.
    if (!options.port.isEmpty()) {
        link.setPortSettings(0, options.port);
    } else {
        StoredSettings settings;
        settings.readPortSettings();
        link.setPortSettings(settings.comPort(), settings.portDevice());
    }
}

SettingsLine::~SettingsLine()
{
    if (link.isOpen())
        link.CloseLink();
}

int SettingsLine::hold()
{
    // The claim is made for the link's port path, so the constructor's port settings must come
    // first. Passing m_signals lets SIGINT or SIGTERM cancel the wait here, besides stopping the
    // link.
    m_claim = std::make_unique<DeviceClaim>(link.PortPath());
    return claimDevice(*m_claim, m_signals.get());
}

bool SettingsLine::connect()
{
    SettingsBase& base = SettingsBase::current();
    PasswordSources sources;
    if (m_options.hasPassword)
        sources.option = m_options.password;
    // The base's own password is offered only when its sysParam table exists and holds the record.
    const LX_RECORD* own = base.sysParam ? base.sysParam->FindRecord("Password[1]") : nullptr;
    if (own)
        sources.base = own->GetValue();
    const std::optional<QByteArray> password = settingsPassword(QStringLiteral("settings"), sources);
    // Set again on each call, so it reflects only the latest connect().
    m_noPassword = !password;
    if (!password)
        return false;
    SettingsConnection connection(link, m_ui);
    connection.givenPassword = *password;
    return connection.Connect(base);
}

bool chooseTables(const QString& list, QList<LX_TABLE*>& tables, QString& error)
{
    LX_BASE& root = *SettingsBase::current().base;
    // An empty list selects every leaf table of the base.
    if (list.isEmpty()) {
        tables = TreeLeafTables(root);
        return true;
    }
    QByteArray why;
    if (!TablesNamed(root, Cp1251::fromUnicode(list), tables, &why)) {
        error = QStringLiteral("--tables: %1").arg(Cp1251::toUnicode(why));
        return false;
    }
    // A list that parses but selects nothing is refused as well.
    if (tables.isEmpty()) {
        error = QStringLiteral("--tables names no table");
        return false;
    }
    return true;
}

} // namespace lirexctl
