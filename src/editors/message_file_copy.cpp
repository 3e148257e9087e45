/*
 * Helpers for copying message files: a whole-file copy through QSaveFile, the current base's
 * message folder, and a check on file names.
 */
#include "editors/message_file_copy.h"

#include "model/message_folder.h"
#include "model/settings_base.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

bool CopyFileWhole(const QString& source, const QString& target)
{
    const QFileInfo from(source);
    const QFileInfo to(target);
    if (!from.isFile())
        return false;
    // Canonical paths resolve links, so one file reached under two names counts as a copy onto
    // itself.
    if (to.exists() && from.canonicalFilePath() == to.canonicalFilePath())
        return true;
    QFile in(source);
    QSaveFile out(target);
    bool copied = in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly);
    while (copied && !in.atEnd()) {
        const QByteArray chunk = in.read(1 << 16);
        // A chunk that comes back empty before atEnd counts as a failure. This ends the loop
        // instead of repeating it forever.
        copied = !chunk.isEmpty() && out.write(chunk) == chunk.size();
    }
    // A read error found after the loop also makes the copy fail, so a partial copy is never
    // committed.
    copied = copied && in.error() == QFileDevice::NoError && out.commit();
    if (!copied)
        out.cancelWriting();
    return copied;
}

QString CurrentMessageFolder()
{
    const SettingsBase& base = SettingsBase::current();
    if (!base.messageFolder.isEmpty())
        return base.messageFolder;
    // With no stored folder, the folder is derived from the base file.
    if (!base.baseFile.isEmpty())
        return MessageFolderFor(base.baseFile);
    return QString();
}

bool IsBareFileName(const QString& name)
{
    if (name.isEmpty() || name == QStringLiteral("-") || name == QStringLiteral(".") || name == QStringLiteral(".."))
        return false;
    return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}
