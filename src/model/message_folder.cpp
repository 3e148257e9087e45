#include "model/message_folder.h"

#include "model/cp1251.h"
#include "model/lx_error.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// The folder's path without a trailing separator, symbolic links resolved where it exists.
QString realPath(const QString& folder)
{
    const QFileInfo info(folder);
    const QString canonical = info.canonicalFilePath();
    return QDir::cleanPath(canonical.isEmpty() ? info.absoluteFilePath() : canonical);
}

// True when `inner` is `outer` or lies below it.
bool isWithin(const QString& inner, const QString& outer)
{
    return inner == outer || inner.startsWith(outer.endsWith('/') ? outer : outer + '/');
}

void emptyFolder(const QString& folder)
{
    QDir dir(folder);
    const QFileInfoList entries
        = dir.entryInfoList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden | QDir::System);
    for (const QFileInfo& entry : entries) {
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.absoluteFilePath()).removeRecursively();
        else
            QFile::remove(entry.absoluteFilePath());
    }
}

// Copies everything below `from` into `to`, replacing files of the same name; leaves out the
// sub-tree `skip` (a real path) when it lies below `from`.
void copyTree(const QString& from, const QString& to, const QString& skip = QString())
{
    QDir source(from);
    const QFileInfoList entries
        = source.entryInfoList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden | QDir::System);
    for (const QFileInfo& entry : entries) {
        const QString target = QDir(to).filePath(entry.fileName());
        if (entry.isDir()) {
            if (!skip.isEmpty() && realPath(entry.absoluteFilePath()) == skip)
                continue;
            if (entry.isSymLink())
                continue; // a link may lead anywhere, even back up the tree
            QDir().mkpath(target);
            copyTree(entry.absoluteFilePath(), target, skip);
        } else {
            QFile::remove(target);
            QFile::copy(entry.absoluteFilePath(), target);
        }
    }
}

} // namespace

QString MessageFolderFor(const QString& baseFile)
{
    const QFileInfo info(baseFile);
    QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf('.');
    if (dot >= 0)
        name.truncate(dot);
    return QDir(info.absolutePath()).filePath(name + QStringLiteral(".messages/"));
}

void CarryMessageFolder(const QString& oldFolder, const QString& newFolder)
{
    if (!QFileInfo(newFolder).isDir() && !QDir().mkdir(newFolder))
        throw LX_ERROR(CP("Невозможно создать папку: ") + Cp1251::fromUnicode(newFolder));

    const QString to = realPath(newFolder);
    const bool hasSource = !oldFolder.isEmpty() && QFileInfo(oldFolder).isDir();
    const QString from = hasSource ? realPath(oldFolder) : QString();
    if (!hasSource) {
        emptyFolder(to);
        return;
    }
    if (!isWithin(from, to) && !isWithin(to, from)) {
        emptyFolder(to);
        copyTree(from, to);
        return;
    }
    // One folder holds the other: emptying the new one could delete the files being copied,
    // and copying straight into it could copy files onto themselves or on for ever.
    QTemporaryDir stage;
    if (!stage.isValid())
        return;
    copyTree(from, stage.path(), to);
    copyTree(stage.path(), to);
}
