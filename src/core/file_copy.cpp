/*
 * Copies files so that the target's name only ever points at a complete copy: each function
 * streams the source in 64 KiB chunks into a file beside the target, puts it in place by name, and
 * then syncs the folder through WorkFolders.
 */
#include "core/file_copy.h"

#include "core/work_folders.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

bool CopyFileWhole(const QString& source, const QString& target)
{
    const QFileInfo from(source);
    const QFileInfo to(target);
    if (!from.isFile())
        return false;
    // Canonical paths resolve links, so a link to the source counts as the same file; this is
    // compared only when the target exists, since a missing file has an empty canonical path.
    if (to.exists() && from.canonicalFilePath() == to.canonicalFilePath())
        return true;
    QFile in(source);
    QSaveFile out(target);
    bool copied = in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly);
    while (copied && !in.atEnd()) {
        const QByteArray chunk = in.read(1 << 16);
        // An empty read before the end counts as a failure, so a stalled source cannot keep the
        // loop running.
        copied = !chunk.isEmpty() && out.write(chunk) == chunk.size();
    }
    copied = copied && in.error() == QFileDevice::NoError && out.commit();
    if (!copied)
        out.cancelWriting();
    // The new name is on the disk only once the folder is synced too.
    return copied && WorkFolders::SyncFolder(to.absolutePath());
}

bool CopyFileKeepingExisting(const QString& source, const QString& target)
{
    if (QFileInfo::exists(target))
        return false;
    QFile in(source);
    QTemporaryFile out(QFileInfo(target).absolutePath() + QStringLiteral("/.copy-XXXXXX"));
    bool copied = in.open(QIODevice::ReadOnly) && out.open();
    while (copied && !in.atEnd()) {
        const QByteArray chunk = in.read(1 << 16);
        copied = !chunk.isEmpty() && out.write(chunk) == chunk.size();
    }
    // Renaming never replaces a file; the temporary file goes when it is not renamed.
    copied = copied && in.error() == QFileDevice::NoError && out.flush() && out.rename(target);
    if (copied)
        out.setAutoRemove(false);
    return copied && WorkFolders::SyncFolder(QFileInfo(target).absolutePath());
}
