#include "model/file_copy.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

namespace {

// Writes everything of `from` into `to`; false on any read or write failure.
bool pump(QFile& from, QIODevice& to)
{
    char buffer[64 * 1024];
    for (;;) {
        const qint64 got = from.read(buffer, sizeof buffer);
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        if (to.write(buffer, got) != got)
            return false;
    }
}

} // namespace

bool CopyFileComplete(const QString& source, const QString& target, bool replaceExisting)
{
    QFile from(source);
    if (!from.open(QIODevice::ReadOnly))
        return false;
    if (replaceExisting) {
        QSaveFile to(target);
        if (!to.open(QIODevice::WriteOnly) || !pump(from, to)) {
            to.cancelWriting();
            return false;
        }
        return to.commit();
    }
    if (QFileInfo::exists(target))
        return false;
    QTemporaryFile to(QFileInfo(target).absolutePath() + QStringLiteral("/.copy-XXXXXX"));
    if (!to.open() || !pump(from, to) || !to.flush())
        return false;
    // Renaming never replaces an existing file: one that appeared meanwhile stays.
    if (!to.rename(target))
        return false;
    to.setAutoRemove(false);
    return true;
}
