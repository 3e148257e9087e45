/*
 * Reads the window program's command line and answers help, version and errors. parseCommandLine
 * turns the words into a CommandLine with QCommandLineParser. answerCommandLine prints what that
 * asks for and returns the exit status, or -1 when the program is to run. answerBeforeApplication
 * runs the same steps on argc and argv before any application object exists. The help text is
 * built from kOptions, while the parser registers its options separately, so the two must be
 * changed together.
 */
#include "app/command_line.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <cstdio>

#ifndef LIREX_VERSION
#error "LIREX_VERSION comes from the build"
#endif

namespace {

struct OptionText {
    // Every string in this table is decoded as UTF-8 when the help text is built.
    const char* names; // comma-separated, as shown
    const char* description;
};

// The options in the order of the help text.
const OptionText kOptions[] = {
    { "-h, --help", "Показать эту справку и выйти" },
    { "-v, --version", "Показать версию программы и выйти" },
    { "--service", "Режим обслуживания: меню базы настроек и устройства" },
};

} // namespace

QString programVersion()
{
    // QStringLiteral needs a string literal, so the build must define LIREX_VERSION as a quoted
    // string; the #error above stops the build when it is missing.
    return QStringLiteral(LIREX_VERSION);
}

QString commandLineVersion()
{
    return QStringLiteral("lirex ") + programVersion();
}

QString commandLineHelp()
{
    QString text = QStringLiteral("Использование: lirex [параметры] [база.lmb]\n"
                                  "Проверка почтовых ящиков автосекретаря: загрузка новых сообщений, "
                                  "пересылка по электронной почте, автоматический режим.\n\n"
                                  "Параметры:\n");
    for (const OptionText& option : kOptions)
        text += QStringLiteral("  %1%2\n")
                    .arg(QString::fromUtf8(option.names), -17)
                    .arg(QString::fromUtf8(option.description));
    text += QStringLiteral("\nАргументы:\n  %1База почтовых ящиков, открываемая при запуске\n")
                .arg(QStringLiteral("база.lmb"), -17);
    return text;
}

CommandLine parseCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    // A single dash before a word, as in "-service", is read as that long option and not as the
    // letters -s -e -r and so on.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList { QStringLiteral("h"), QStringLiteral("help") });
    const QCommandLineOption version(QStringList { QStringLiteral("v"), QStringLiteral("version") });
    const QCommandLineOption service(QStringLiteral("service"));
    parser.addOptions({ help, version, service });

    CommandLine line;
    if (!parser.parse(arguments)) {
        line.action = CommandLine::Action::Error;
        const QStringList unknown = parser.unknownOptionNames();
        // The unknown name is shown again with a dash: one letter gets "-" and a longer name "--",
        // so "-x" shows as "-x" and "-foo" shows as "--foo".
        line.errorText = unknown.isEmpty()
            ? parser.errorText()
            : QStringLiteral("неизвестный параметр: %1%2")
                  .arg(unknown.first().size() == 1 ? QStringLiteral("-") : QStringLiteral("--"),
                      unknown.first());
        return line;
    }
    // Help wins when both help and version are given. The service flag and the positional words
    // are filled in whatever the action is.
    if (parser.isSet(help))
        line.action = CommandLine::Action::ShowHelp;
    else if (parser.isSet(version))
        line.action = CommandLine::Action::ShowVersion;
    line.serviceMode = parser.isSet(service);
    line.arguments = parser.positionalArguments();
    return line;
}

int answerCommandLine(const CommandLine& line)
{
    switch (line.action) {
    case CommandLine::Action::ShowHelp:
        std::fputs(commandLineHelp().toUtf8().constData(), stdout);
        return 0;
    case CommandLine::Action::ShowVersion:
        std::printf("%s\n", commandLineVersion().toUtf8().constData());
        return 0;
    case CommandLine::Action::Error:
        std::fprintf(stderr, "lirex: %s\nlirex --help: справка\n", line.errorText.toUtf8().constData());
        return 2;
    case CommandLine::Action::Run:
        break;
    }
    // Only Action::Run reaches this point; -1 tells the caller to go on and start the program.
    return -1;
}

int answerBeforeApplication(int argc, char** argv)
{
    QStringList words;
    for (int i = 0; i < argc; ++i)
        words.append(QString::fromLocal8Bit(argv[i]));
    const CommandLine line = parseCommandLine(words);
    if (line.action == CommandLine::Action::Error) {
        // On an error, a word with a single dash, such as "-platform", may be a window-system
        // option that only the application object removes, so -1 puts the answer off until then. A
        // lone "-" also puts it off; words starting with "--" do not.
        for (qsizetype i = 1; i < words.size(); ++i) {
            if (words.at(i).startsWith(QLatin1Char('-')) && !words.at(i).startsWith(QLatin1String("--")))
                return -1;
        }
    }
    return answerCommandLine(line);
}
