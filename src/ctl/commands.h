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

// Runs the command named by args[0].
int run(const QStringList& args);

// Print one line on standard error (UTF-8) and answer Usage or Failed.
int usageError(const QString& line);
int failure(const QString& line);
// Prints one line on standard output (UTF-8).
void printLine(const QString& line);

} // namespace lirexctl
