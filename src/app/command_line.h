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

// Prints what the command line asks for instead of running (help, version, an error) and
// answers the exit status; -1 when the program is to run.
int answerCommandLine(const CommandLine& line);
// The same before the application object exists, so that help and version need no display.
// A wrong option is left for later when the words hold options of the window system
// ("-platform offscreen"), which only the application object knows.
int answerBeforeApplication(int argc, char** argv);
