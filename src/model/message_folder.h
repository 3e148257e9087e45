#pragma once

#include <QString>

// The folder of message files of a settings base: the base file's path with its extension
// replaced by ".messages", ending in "/" (office.lxc -> office.messages/). Message n keeps its
// audio in the sub-folder "2000 + n", the greeting of mailbox m in "600 + m" followed by "10".
QString MessageFolderFor(const QString& baseFile);

// Gives the base saved under a new name its own copy of the message files: `newFolder` is
// created when missing (one level; its parent must exist), emptied, and filled with a copy of
// everything below `oldFolder` (nothing when `oldFolder` is empty or missing). The old folder
// stays as it is. When one folder lies inside the other, nothing is deleted and the copy is
// taken before anything is written. Raises LX_ERROR "Невозможно создать папку: " + newFolder
// when the folder can neither be found nor created; failures to copy single files are ignored.
void CarryMessageFolder(const QString& oldFolder, const QString& newFolder);
