#pragma once

#include <QString>

// Which of the program's two bases a file holds, for a file named from outside (the command
// line, the launcher). The content decides where it tells: a settings base has the system
// parameters section "SYSPARAM", a mailbox base has sections with an owner number "OwnerNum".
// Where it does not (a missing, empty or unreadable file, or one with neither), the extension
// does: ".lmb" a mailbox base, ".lxc" and ".lyc" a settings base, letters of either case.
enum class BaseFileKind {
    MailboxBase,
    SettingsBase,
    // Neither: nothing is opened from it.
    Unknown,
};

BaseFileKind DetectBaseFileKind(const QString& path);
