#pragma once

#include <QString>
#include <QStringList>

namespace lirexctl {

// Exit statuses shared by every command.
enum Exit { Ok = 0, Failed = 1, Usage = 2 };

using Handler = int (*)(const QStringList& args);

// Each command file registers its command with a static CommandRegistration:
//   static const CommandRegistration reg{"base", "base new FILE.lxc [--model N]\n...", &runBase};
// The handler receives the words after the command's name.
struct CommandRegistration {
    CommandRegistration(const char* name, const char* usage, Handler handler);
};

// Options that stand before the command's name and serve every command.
struct GlobalOptions {
    // --strict-waits: the device log-in collects the console's output for its whole time limit
    // (as the stored setting "ConsoleStrictWaits" does).
    bool strictWaits = false;
};
const GlobalOptions& globalOptions();

// Runs the command named by the first word after the global options.
int run(const QStringList& args);

// Print one line on standard error (UTF-8) and answer Usage or Failed.
int usageError(const QString& line);
int failure(const QString& line);
// Prints one line on standard output (UTF-8).
void printLine(const QString& line);

} // namespace lirexctl
