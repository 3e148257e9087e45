#pragma once

#include <QString>
#include <QStringList>

// The command line of the window program:
//   lirex [--service] [BASE.lmb]
//   lirex --help | --version
// Texts are the program's own (Russian), UTF-8 for the terminal.
struct CommandLine {
    enum class Action {
        Run, // start the program
        ShowHelp, // print helpText on standard output, exit 0
        ShowVersion, // print versionText on standard output, exit 0
        Error, // print errorText and the hint on standard error, exit 2
    };
    Action action = Action::Run;
    // The service mode: the settings-base and device menus.
    bool serviceMode = false;
    // The words that are not options: the first names the mailbox base to open.
    QStringList arguments;
    QString errorText;
};

// Parses `arguments` (the program's name first). Options of the window system (-platform,
// -style, ...) are not known here: parse what the application object left over.
CommandLine parseCommandLine(const QStringList& arguments);

// "Использование: lirex [параметры] [база]" with the options and the argument.
QString commandLineHelp();
// "lirex " + the version.
QString commandLineVersion();
// The program's version, "0.1".
QString programVersion();
