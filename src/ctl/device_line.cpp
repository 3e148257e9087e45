/*
 * Shared steps of the commands that talk to the device: option parsing, a console LinkUi, the
 * choice of port, the password and log-in, and cp1251 output. openAndLogin opens whatever port
 * prepareLink pointed the link at, and it closes the port again on a failed log-in. linkFailure
 * turns a LinkResult into a Failed exit line.
 */
#include "ctl/device_line.h"

#include "core/stored_settings.h"
#include "ctl/commands.h"
#include "ctl/device_password.h"
#include "link/device_link.h"
#include "link/link_result_text.h"
#include "model/cp1251.h"
#include "model/current_model.h"

#include <cstdio>

namespace lirexctl {

bool parseDeviceOptions(const QStringList& args, const QStringList& valueOptions, const QStringList& flagOptions,
    DeviceOptions& options, QString& error)
{
    // Words without "--" are kept in order in rest. Flags are checked first, so a name in both
    // lists acts as a flag.
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& word = args.at(i);
        if (!word.startsWith(QLatin1String("--"))) {
            options.rest.append(word);
            continue;
        }
        if (flagOptions.contains(word)) {
            options.flags.insert(word);
            continue;
        }
        // --port and --model take a value for every command, whatever valueOptions holds.
        const bool takesValue = word == QLatin1String("--port") || word == QLatin1String("--model")
            || valueOptions.contains(word);
        if (!takesValue) {
            error = QStringLiteral("unknown option %1").arg(word);
            return false;
        }
        if (i + 1 >= args.size()) {
            error = QStringLiteral("%1 needs a value").arg(word);
            return false;
        }
        // The next word is taken as the value even when it starts with "--": "--port --model" sets
        // port to "--model".
        const QString value = args.at(++i);
        if (word == QLatin1String("--port")) {
            options.port = value;
        } else if (word == QLatin1String("--model")) {
            bool ok = false;
            options.model = value.toInt(&ok);
            // A word that is not a number gives ok false; a number FindModelRow does not know is
            // refused the same way.
            if (!ok || !FindModelRow(options.model)) {
                error = QStringLiteral("--model takes 29, 28 or 58");
                return false;
            }
        } else {
            // A repeated option keeps its last value.
            options.values.insert(word, value);
        }
    }
    return true;
}

void ConsoleLinkUi::showError(const QByteArray& text)
{
    // Info and error messages both land in lastError, so it holds the latest message of either
    // kind.
    lastError = text;
    printCpError(text);
}

void ConsoleLinkUi::showInfo(const QByteArray& text)
{
    lastError = text;
    printCpError(text);
}

void prepareLink(DeviceLink& link, ConsoleLinkUi& ui, const DeviceOptions& options)
{
    SelectModel(options.model);
    link.setUi(&ui);
    if (!options.port.isEmpty()) {
        // A named device file goes with COM number 0; otherwise the stored COM number and device
        // are used.
        link.setPortSettings(0, options.port);
        return;
    }
    StoredSettings settings;
    settings.readPortSettings();
    link.setPortSettings(settings.comPort(), settings.portDevice());
}

int linkFailure(LinkResult r, const QByteArray& detail, const QByteArray& problem)
{
    // For example, result 5 with detail "x" gives the prefix, " 5: ", the result's text and "
    // (x)". A problem text follows after a space.
    QString line = QStringLiteral("%1 %2: %3")
                       .arg(Cp1251::toUnicode(CP("Ошибка")))
                       .arg(r)
                       .arg(Cp1251::toUnicode(linkResultText(r)));
    if (!detail.isEmpty())
        line += QStringLiteral(" (%1)").arg(Cp1251::toUnicode(detail));
    if (!problem.isEmpty())
        line += QLatin1Char(' ') + Cp1251::toUnicode(problem);
    return failure(line);
}

int openAndLogin(DeviceLink& link, const DeviceOptions& options, const QString& command)
{
    // Chosen before the port is opened: without a password nothing waits for the device.
    PasswordSources sources;
    // Makes the no-password line mention --base.
    sources.baseOption = true;
    if (options.values.contains(QStringLiteral("--password")))
        sources.option = options.values.value(QStringLiteral("--password"));
    if (options.values.contains(QStringLiteral("--base"))) {
        QString error;
        sources.base = basePassword(options.values.value(QStringLiteral("--base")), error);
        // A bad --base stops the command before any source is tried, even when --password or the
        // environment would have given one.
        if (!sources.base)
            return usageError(QStringLiteral("%1: --base %2").arg(command, error));
    }
    const std::optional<QByteArray> password = settingsPassword(command, sources);
    if (!password)
        return Usage;
    // The exit is Usage, not Failed. The problem line is printed only when the link reports one.
    if (link.OpenPort(DeviceLink::Opener::Connect) != DeviceLink::OpenResult::Opened) {
        // A port that exists but is not ours to open: say which and what to do.
        if (!link.portProblem().isEmpty())
            failure(Cp1251::toUnicode(link.portProblem()));
        return Usage;
    }
    LinkResult r = Link::kNoAnswer;
    // Up to three tries, repeated only while the answer is kNoAnswer; any other result ends the
    // loop. Each try sets a 1000 ms timeout and discards pending input first.
    for (int i = 0; i < 3 && r == Link::kNoAnswer; ++i) {
        link.SetTimeout(1000);
        link.PurgeRead();
        r = link.Login(*password);
    }
    if (r != Link::kOk) {
        // The port is closed on failure; on Ok it stays open for the caller.
        link.ClosePort();
        return linkFailure(r);
    }
    return Ok;
}

void printCp(const QByteArray& text)
{
    printLine(Cp1251::toUnicode(text));
}

void printCpError(const QByteArray& text)
{
    // Flushed at once, like printLine's stdout, so lines keep their order when both streams share
    // a terminal.
    std::fprintf(stderr, "%s\n", Cp1251::toUnicode(text).toUtf8().constData());
    std::fflush(stderr);
}

} // namespace lirexctl
