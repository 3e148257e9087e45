#pragma once

#include <QString>
#include <QStringList>

// The mailbox base to open at start: the first command-line argument made absolute against
// `workingDir` (an empty argument counts as none), else the remembered "AutoModeBase" as it
// stands, else empty text (no base). `userArguments` are the arguments after the program name.
// The caller opens the base without remembering a command-line path in "AutoModeBase".
QString ChooseStartupBase(
    const QStringList& userArguments, const QString& autoModeBase, const QString& workingDir);
// The same against the current working directory.
QString ChooseStartupBase(const QStringList& userArguments, const QString& autoModeBase);
