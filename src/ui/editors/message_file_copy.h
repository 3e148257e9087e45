#pragma once

#include <QString>

// The message folder of the current settings base (ending in "/"): the one it was opened or
// saved with, or the one that belongs to its file; empty when the base has neither.
QString CurrentMessageFolder();

// Whether `name` can be a bare file name inside a folder: not empty, not "-", "." or "..", and
// without folder separators (a name read from a file or the device never leads out of its
// folder).
bool IsBareFileName(const QString& name);
