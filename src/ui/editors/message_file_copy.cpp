/*
 * Finds the current message folder from the settings base and checks names that must stay inside a
 * folder. The folder already set is preferred; otherwise it is derived from the base file.
 */
#include "ui/editors/message_file_copy.h"

#include "model/message_folder.h"
#include "tables/settings_base.h"


QString CurrentMessageFolder()
{
    const SettingsBase& base = SettingsBase::current();
    if (!base.messageFolder.isEmpty())
        return base.messageFolder;
    if (!base.baseFile.isEmpty())
        return MessageFolderFor(base.baseFile);
    return QString();
}

bool IsBareFileName(const QString& name)
{
    // "." and ".." name the folder itself and its parent. Both separators are refused so that
    // either form of a path is caught.
    if (name.isEmpty() || name == QStringLiteral("-") || name == QStringLiteral(".")
        || name == QStringLiteral(".."))
        return false;
    return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}
