#pragma once

#include <QString>

// Copies `source` to `target` as a whole: the copy is written beside the target and takes its
// name only once complete, so a failed copy (an unreadable source, a full disk) leaves a file
// already there as it was. Copying a file onto itself succeeds and changes nothing. False when
// the copy failed. True only once the copy and its name are on the disk (the folder synced
// too), so that a copy of a message is kept before the device's copy may be deleted.
bool CopyFileWhole(const QString& source, const QString& target);

// Copies `source` to `target` unless a file named `target` is there already, which then stays
// as it is. The copy is written beside the target and takes its name only once complete; it
// never replaces a file, even one that appeared meanwhile. True when `target` now holds the
// copy and its name are on the disk; false when the file was there already or the copy failed
// (nothing is left behind).
bool CopyFileKeepingExisting(const QString& source, const QString& target);
