/*
 * Decides which of the two bases a file holds, first by its content and otherwise by its
 * extension.
 */
#include "tables/base_file_kind.h"

#include "model/ini_file.h"

#include <QFileInfo>

namespace {

BaseFileKind kindByExtension(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("lmb"))
        return BaseFileKind::MailboxBase;
    if (suffix == QLatin1String("lxc") || suffix == QLatin1String("lyc"))
        return BaseFileKind::SettingsBase;
    return BaseFileKind::Unknown;
}

} // namespace

BaseFileKind DetectBaseFileKind(const QString& path)
{
    // A path that is not an existing regular file, such as a directory or a missing file, is
    // judged by its extension alone.
    if (!QFileInfo(path).isFile())
        return kindByExtension(path);
    const IniFile file(path);
    if (file.status() != IniFile::Status::Ok)
        return kindByExtension(path);
    // The settings test comes first, so a file with both "SYSPARAM" and an "OwnerNum" value counts
    // as a settings base.
    if (file.sectionExists("SYSPARAM"))
        return BaseFileKind::SettingsBase;
    const QByteArrayList sections = file.sections();
    for (const QByteArray& section : sections) {
        if (file.valueExists(section, "OwnerNum"))
            return BaseFileKind::MailboxBase;
    }
    return kindByExtension(path);
}
