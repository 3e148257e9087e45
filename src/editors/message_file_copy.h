#pragma once

#include <QString>

// Copies `source` to `target` as a whole: the copy is written beside the target and takes its
// name only once complete, so a failed copy (an unreadable source, a full disk) leaves a file
// already there as it was. Copying a file onto itself succeeds and changes nothing. False when
// the copy failed.
bool CopyFileWhole(const QString& source, const QString& target);

// The message folder of the current settings base (ending in "/"): the one it was opened or
// saved with, or the one that belongs to its file; empty when the base has neither.
QString CurrentMessageFolder();

// Whether `name` can be a bare file name inside a folder: not empty, not "-", "." or "..", and
// without folder separators (a name read from a file or the device never leads out of its
// folder).
bool IsBareFileName(const QString& name);
