#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace lirexctl {

// The settings password of a command that logs into the device's command level, taken from
// the first of:
//   1. "--password P": seen by every user of the computer in the process list, so only for a
//      try by hand;
//   2. the environment variable LIREX_DEVICE_PASSWORD (not empty): the way for unattended
//      runs, set from a file only the user reads;
//   3. the settings base's own password (Password[1] of the settings file the command works
//      on, or of the one named with "--base FILE.lxc");
//   4. a question on the terminal, when standard input is one.
// Without any of them nothing is asked and nothing waits for a device: the command stops
// with a line saying how to give the password.
struct PasswordSources {
    std::optional<QString> option; // --password
    std::optional<QByteArray> base; // the base's own, cp1251
    bool baseOption = false; // the command takes --base (named in the line without a password)
};

// The password (cp1251) by that order. Nothing after the line on standard error (the caller
// exits with Usage); `command` begins the line.
std::optional<QByteArray> settingsPassword(const QString& command, const PasswordSources& sources);

// Password[1] of the settings base `file`. Nothing, with a one-line `error`, when the file
// cannot be read or is no settings base, or its password is not one the base would take.
std::optional<QByteArray> basePassword(const QString& file, QString& error);

} // namespace lirexctl
