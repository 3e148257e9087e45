/*
 * Three console commands that use the device line: probe logs in with a password and prints the
 * value of one object, ymodem-receive stores one incoming file in a folder, and ymodem-send waits
 * for the receiver's request and sends one file. Each command parses the shared Options, opens the
 * line through openLine and turns a failed open into an error line through openFailure.
 * ConsoleLinkUi keeps the link's last message so that this error can name it. Once the port is
 * open, it is closed on every path before the command returns its status.
 */
#include "core/stored_settings.h"
#include "ctl/commands.h"
#include "ctl/device_line.h"
#include "ctl/device_password.h"
#include "link/device_link.h"
#include "link/link_result_text.h"
#include "link/link_ui.h"
#include "model/cp1251.h"
#include "model/current_model.h"

#include <QFileInfo>

#include <cstdio>

// Service tools on the device line: probe (log in and read an object), ymodem-receive and
// ymodem-send.

namespace {

// Messages of the link become error lines; nothing is asked.
class ConsoleLinkUi final : public SilentLinkUi {
public:
    // Errors and info messages both overwrite the one field, so only the latest message survives
    // for openFailure to show.
    void showError(const QByteArray& text) override { lastError = text; }
    void showInfo(const QByteArray& text) override { lastError = text; }
    QByteArray lastError;
};

// Defaults apply when an option is absent: model 29 and object code "90". hasPassword tells an
// explicit empty --password apart from no --password at all.
struct Options {
    QString port;
    QString password;
    bool hasPassword = false;
    QString base;
    int model = 29;
    QByteArray code = "90";
    QStringList rest;
};

// Parses "--port DEV", "--model N", "--password P", "--base FILE", "--code C"; the other words
// stay in rest.
bool parseOptions(const QStringList& args, Options& options, QString& error)
{
    // Options may come in any order, and a repeated option replaces the earlier value. For
    // example, "--port a x --port b" leaves port b and rest [x].
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& word = args.at(i);
        const bool takesValue = word == QLatin1String("--port") || word == QLatin1String("--model")
            || word == QLatin1String("--password") || word == QLatin1String("--code")
            || word == QLatin1String("--base");
        if (!takesValue) {
            if (word.startsWith(QLatin1String("--"))) {
                error = QStringLiteral("unknown option %1").arg(word);
                return false;
            }
            options.rest.append(word);
            continue;
        }
        // An option that is the last word has no value, so "probe --port" fails here.
        if (i + 1 >= args.size()) {
            error = QStringLiteral("%1 needs a value").arg(word);
            return false;
        }
        // ++i consumes the value, so it is not read again as a word of its own.
        const QString value = args.at(++i);
        if (word == QLatin1String("--port")) {
            options.port = value;
        } else if (word == QLatin1String("--base")) {
            options.base = value;
        } else if (word == QLatin1String("--password")) {
            options.password = value;
            options.hasPassword = true;
        } else if (word == QLatin1String("--code")) {
            // Starts false so that an empty code is refused. The ASCII test also rejects non-Latin
            // digits that isDigit accepts, which keeps the toLatin1 below lossless.
            bool digits = !value.isEmpty();
            for (QChar c : value)
                digits = digits && c.isDigit() && c.unicode() < 128;
            if (!digits) {
                error = QStringLiteral("--code takes a decimal object code");
                return false;
            }
            options.code = value.toLatin1();
        } else {
            bool ok = false;
            options.model = value.toInt(&ok);
            // A number that parses but has no model row is refused the same way as non-numeric
            // text.
            if (!ok || !FindModelRow(options.model)) {
                error = QStringLiteral("--model takes 29, 28 or 58");
                return false;
            }
        }
    }
    return true;
}

using lirexctl::linkFailure;

// Opens the line: the named device file, or the port of the stored settings for the model.
bool openLine(DeviceLink& link, ConsoleLinkUi& ui, const Options& options)
{
    SelectModel(options.model);
    link.setUi(&ui);
    StoredSettings settings;
    settings.readPortSettings();
    // Strict waits are on when either the global console option or the stored settings ask for
    // them.
    link.setStrictWaits(lirexctl::globalOptions().strictWaits || settings.consoleStrictWaits());
    // An explicit --port bypasses the stored port settings entirely. Otherwise only the Opened
    // result counts as success.
    if (!options.port.isEmpty())
        return link.OpenPortAt(options.port);
    link.setPortSettings(settings.comPort(), settings.portDevice());
    return link.OpenPort(DeviceLink::Opener::Connect) == DeviceLink::OpenResult::Opened;
}

// The line of a port that was not opened: the link's message (its first line), or the device
// named on the command line; then why, when the device exists but could not be opened.
int openFailure(const DeviceLink& link, const ConsoleLinkUi& ui, const Options& options)
{
    // Falls back to the port name when the link said nothing; with neither, the detail is empty.
    // For example, "Port busy\nretry" becomes "Port busy".
    QByteArray detail = ui.lastError.isEmpty() ? Cp1251::fromUnicode(options.port) : ui.lastError;
    const qsizetype lineEnd = detail.indexOf('\n');
    if (lineEnd >= 0)
        detail.truncate(lineEnd);
    return linkFailure(Link::kNotConnected, detail, link.portProblem());
}

int runProbe(const QStringList& args)
{
    Options options;
    QString error;
    if (!parseOptions(args, options, error))
        return lirexctl::usageError(QStringLiteral("probe: %1").arg(error));
    if (!options.rest.isEmpty())
        return lirexctl::usageError(QStringLiteral("probe takes no file names"));
    lirexctl::PasswordSources sources;
    sources.baseOption = true;
    if (options.hasPassword)
        sources.option = options.password;
    if (!options.base.isEmpty()) {
        sources.base = lirexctl::basePassword(options.base, error);
        if (!sources.base)
            return lirexctl::usageError(QStringLiteral("probe: --base %1").arg(error));
    }
    // A missing password ends the command with Usage, and no further line is printed here.
    const std::optional<QByteArray> password = lirexctl::settingsPassword(QStringLiteral("probe"), sources);
    if (!password)
        return lirexctl::Usage;
    DeviceLink link;
    ConsoleLinkUi ui;
    if (!openLine(link, ui, options))
        return openFailure(link, ui, options);
    link.SetTimeout(3000);
    // Discards input already waiting so that the login reply is not mixed with older bytes.
    link.PurgeRead();
    LinkResult r = link.Login(*password);
    if (r != Link::kOk) {
        // A failed login closes the port without Quit.
        link.ClosePort();
        return linkFailure(r);
    }
    link.SetTimeout(3000);
    QByteArray value;
    r = link.ReadObject(options.code, value);
    // Quit and the close run whatever ReadObject returned; its result is checked only afterwards.
    link.Quit();
    link.ClosePort();
    if (r != Link::kOk)
        return linkFailure(r);
    lirexctl::printLine(Cp1251::toUnicode(value));
    return lirexctl::Ok;
}

int runReceive(const QStringList& args)
{
    Options options;
    QString error;
    if (!parseOptions(args, options, error))
        return lirexctl::usageError(QStringLiteral("ymodem-receive: %1").arg(error));
    // Unlike probe, there is no fallback to the stored port, so --port is required.
    if (options.rest.size() != 1 || options.port.isEmpty())
        return lirexctl::usageError(QStringLiteral("ymodem-receive needs --port DEV and a folder"));
    const QString folder = options.rest.first();
    if (!QFileInfo(folder).isDir())
        return lirexctl::usageError(QStringLiteral("ymodem-receive: %1 is not a folder").arg(folder));
    DeviceLink link;
    ConsoleLinkUi ui;
    if (!openLine(link, ui, options))
        return openFailure(link, ui, options);
    QString name;
    QString safeName;
    const LinkResult r = link.ReceiveFile(folder, name, &safeName);
    link.ClosePort();
    if (r != Link::kOk)
        return linkFailure(r);
    // A transfer that reports success but yields no file name is treated as no file.
    if (name.isEmpty())
        return linkFailure(Link::kNoSuchFile);
    // A file of that name is never replaced: say where the new one went.
    if (name != safeName)
        std::fprintf(stderr, "ymodem-receive: %s is already in %s; the file received is %s\n",
            qPrintable(safeName), qPrintable(folder), qPrintable(name));
    lirexctl::printLine(name);
    return lirexctl::Ok;
}

int runSend(const QStringList& args)
{
    Options options;
    QString error;
    if (!parseOptions(args, options, error))
        return lirexctl::usageError(QStringLiteral("ymodem-send: %1").arg(error));
    if (options.rest.size() != 1 || options.port.isEmpty())
        return lirexctl::usageError(QStringLiteral("ymodem-send needs --port DEV and a file"));
    const QString file = options.rest.first();
    // The file is checked before the port is opened, so a wrong path never touches the line.
    if (!QFileInfo(file).isFile())
        return linkFailure(Link::kNoSuchFile, Cp1251::fromUnicode(file));
    DeviceLink link;
    ConsoleLinkUi ui;
    if (!openLine(link, ui, options))
        return openFailure(link, ui, options);
    // The receiver asks for the file with "C".
    LinkResult r = link.WaitForText("C", 60000);
    // The input is purged and the file sent only after the request arrives. A timeout skips
    // sending, and its result becomes the exit status.
    if (r == Link::kOk) {
        link.PurgeRead();
        r = link.SendFile(file);
    }
    link.ClosePort();
    if (r != Link::kOk)
        return linkFailure(r);
    return lirexctl::Ok;
}

// Each registration pairs a command name with its usage text and its handler.
const lirexctl::CommandRegistration regProbe { "probe",
    "probe [--port DEV] [--model N] [--password P] [--base FILE.lxc] [--code C]", &runProbe };
const lirexctl::CommandRegistration regReceive { "ymodem-receive", "ymodem-receive --port DEV DIR", &runReceive };
const lirexctl::CommandRegistration regSend { "ymodem-send", "ymodem-send --port DEV FILE", &runSend };

} // namespace
