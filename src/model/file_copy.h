#pragma once

#include <QString>

// Copies `source` to `target` so that `target` never holds a partial copy: the data go into a
// temporary file beside `target`, which takes the target's name only once it is complete.
// With `replaceExisting` a file already named `target` is replaced (atomically); without it that
// file stays as it is and the copy is dropped. True when `target` now holds the copy; false
// when the source cannot be read, the copy cannot be written, or (without `replaceExisting`)
// a file of that name was there already.
bool CopyFileComplete(const QString& source, const QString& target, bool replaceExisting);
