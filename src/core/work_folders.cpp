/*
 * Finds and prepares the program's working folders on a POSIX system. openOwnPrivateFolder creates
 * or opens a folder and keeps it only when it belongs to the effective user, narrowing its mode to
 * 0700. emptyOpenFolder then deletes the folder's contents through directory descriptors, never
 * following a symbolic link. PrepareTempFolder tries the expanded TEMP text or the system temp
 * location first. When that fails it falls back to a Temp folder inside the data folder, which
 * PrepareDataFolder makes private beforehand. SyncFolder and IsPrivateFolder only flush or inspect
 * a folder and never create or delete anything.
 */
#include "core/work_folders.h"

#include "core/env_references.h"
#include "model/cp1251.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QStringList>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

QString withSlash(const QString& path)
{
    // Appends a slash only when one is missing, so "a" and "a/" both give "a/"; an empty path
    // becomes "/".
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

QString privateTempName()
{
    // The effective user id in the name keeps users who share one temp location apart; for
    // example, uid 1000 gives a name ending in "-1000/".
    return QStringLiteral("lirex-%1/").arg(uint(::geteuid()));
}

// Deletes the entries of the open folder `dirFd`, working relative to the descriptor so that
// no path is resolved through a link.
void emptyOpenFolder(int dirFd)
{
    // All names are collected and the listing is closed before anything is deleted, so no removal
    // disturbs the readdir walk.
    std::vector<QByteArray> names;
    {
        // The listing runs on a duplicate because closedir closes the descriptor that fdopendir
        // took over; dirFd stays open for the *at calls below and for the caller.
        const int listFd = ::fcntl(dirFd, F_DUPFD_CLOEXEC, 0);
        if (listFd < 0)
            return;
        DIR* dir = ::fdopendir(listFd);
        if (!dir) {
            ::close(listFd);
            return;
        }
        while (const dirent* entry = ::readdir(dir)) {
            const QByteArray name(entry->d_name);
            if (name != "." && name != "..")
                names.push_back(name);
        }
        ::closedir(dir);
    }

    for (const QByteArray& name : names) {
        struct stat st { };
        // AT_SYMLINK_NOFOLLOW makes a link be seen as the link itself; an entry that vanished or
        // cannot be examined is skipped.
        if (::fstatat(dirFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        // Files, links and other non-folders are unlinked directly, so a link to a folder goes
        // without touching its target.
        if (!S_ISDIR(st.st_mode)) {
            ::unlinkat(dirFd, name.constData(), 0);
            continue;
        }
        // O_NOFOLLOW makes this open fail if the entry was swapped for a link after fstatat, so
        // the recursion stays inside the tree.
        int subFd = ::openat(dirFd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (subFd < 0 && errno == EACCES) {
            // A folder without read permission: give the owner access, then look again.
            ::fchmodat(dirFd, name.constData(), (st.st_mode & 07777) | S_IRWXU, 0);
            subFd = ::openat(dirFd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        }
        if (subFd >= 0) {
            struct stat sub { };
            // Entries can only be removed from a folder the owner may write and search.
            if (::fstat(subFd, &sub) == 0 && (sub.st_mode & S_IRWXU) != S_IRWXU)
                ::fchmod(subFd, (sub.st_mode & 07777) | S_IRWXU);
            // Recursion uses the subfolder's own descriptor, and each nesting level holds one
            // descriptor open; the unlinkat after it removes the now-empty folder and simply fails
            // if entries remain.
            emptyOpenFolder(subFd);
            ::close(subFd);
        }
        ::unlinkat(dirFd, name.constData(), AT_REMOVEDIR);
    }
}

} // namespace

TempFolderSources TempFolderSources::fromEnvironment()
{
    // Captures the three inputs at call time, so PrepareTempFolder itself reads no environment.
    TempFolderSources sources;
    sources.tempText = qEnvironmentVariable("TEMP");
    sources.systemTemp = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    sources.dataFolder = WorkFolders::dataFolder();
    return sources;
}

QString WorkFolders::dataFolder()
{
    return withSlash(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        + QStringLiteral("Brask/Lirex/");
}

namespace {

// Creates the folder `native` (mode 0700) when missing and opens it: -1 unless it is a folder
// of this user, no link, now narrowed to 0700. O_NOFOLLOW refuses a link in place of the
// folder; O_DIRECTORY anything but a folder.
int openOwnPrivateFolder(const QByteArray& native)
{
    // EEXIST is accepted so that an existing entry is checked below rather than refused; the umask
    // can only narrow the new folder's mode, and fchmod corrects that later.
    if (::mkdir(native.constData(), S_IRWXU) != 0 && errno != EEXIST)
        return -1;
    const int fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st { };
    // Ownership is read from the opened descriptor, not from the path, so the check and the chmod
    // apply to the same object.
    bool usable = ::fstat(fd, &st) == 0 && st.st_uid == ::geteuid();
    // Any bit other than owner rwx, setuid, setgid and sticky included, leads to a chmod to
    // exactly 0700; for example, 0755 becomes 0700.
    if (usable && (st.st_mode & 07777) != S_IRWXU)
        usable = ::fchmod(fd, S_IRWXU) == 0;
    if (!usable) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

bool WorkFolders::PreparePrivateFolder(const QString& path)
{
    // cleanPath drops the trailing slash the callers' paths carry; with that slash present,
    // O_NOFOLLOW would not stop a link in the last component.
    const int fd = openOwnPrivateFolder(QFile::encodeName(QDir::cleanPath(path)));
    if (fd < 0)
        return false;
    emptyOpenFolder(fd);
    ::close(fd);
    return true;
}

void WorkFolders::EmptyFolder(const QString& path)
{
    const QByteArray native = QFile::encodeName(QDir::cleanPath(path));
    // Unlike PreparePrivateFolder, this checks or changes neither ownership nor mode; it refuses
    // only a link or a non-folder.
    const int fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    emptyOpenFolder(fd);
    ::close(fd);
}

QString WorkFolders::PrepareTempFolder(const TempFolderSources& sources)
{
    QString base = ExpandEnvReferences(sources.tempText);
    // When TEMP is unset or expands to nothing, the system temp location is used.
    if (base.isEmpty())
        base = sources.systemTemp;
    if (!base.isEmpty()) {
        // A relative base is anchored at the current directory; for example, "/tmp" gives "/tmp/"
        // followed by the per-user name.
        const QString folder = withSlash(QDir(base).absolutePath()) + privateTempName();
        if (PreparePrivateFolder(folder))
            return folder;
    }

    const QString dataFolder = withSlash(sources.dataFolder);
    // The results of both preparations are ignored, so the fallback path is answered even when
    // neither one succeeded.
    PrepareDataFolder(dataFolder);
    const QString fallback = dataFolder + QStringLiteral("Temp/");
    PreparePrivateFolder(fallback);
    return fallback;
}

bool WorkFolders::PrepareDataFolder(const QString& path)
{
    const QString clean = QDir::cleanPath(path);
    // Missing parents get mkpath's default modes; only the last component is made private below.
    if (!QDir().mkpath(QFileInfo(clean).absolutePath()))
        return false;
    const int fd = openOwnPrivateFolder(QFile::encodeName(clean));
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

bool WorkFolders::SyncFolder(const QString& path)
{
    const int fd = ::open(QFile::encodeName(QDir::cleanPath(path)).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // EINVAL and ENOTSUP mean the file system cannot sync a folder, which counts as success; errno
    // is read only after fsync has failed, because || stops at a success.
    const bool synced = ::fsync(fd) == 0 || errno == EINVAL || errno == ENOTSUP;
    ::close(fd);
    return synced;
}

bool WorkFolders::IsPrivateFolder(const QString& path, QByteArray* problem)
{
    // Stores the reason only when the caller asked for one, and always answers false, so each
    // refusal is a single return.
    const auto refuse = [problem](const QByteArray& why) {
        if (problem)
            *problem = why;
        return false;
    };
    struct stat st { };
    // lstat rather than stat, so a link is reported as a link instead of as its target.
    if (::lstat(QFile::encodeName(QDir::cleanPath(path)).constData(), &st) != 0)
        return refuse(CP("не найдена"));
    if (S_ISLNK(st.st_mode))
        return refuse(CP("является символической ссылкой"));
    if (!S_ISDIR(st.st_mode))
        return refuse(CP("не является папкой"));
    if (st.st_uid != ::geteuid())
        return refuse(CP("принадлежит другому пользователю"));
    // Any group or other bit refuses the folder; setuid, setgid and sticky bits are not examined
    // here.
    if ((st.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return refuse(CP("доступна другим пользователям"));
    return true;
}

QString WorkFolders::PrepareUnsentFolder(const QString& dataFolder)
{
    // An empty argument selects the program's own data folder; check_session passes a device's
    // state folder instead.
    const QString folder = withSlash(dataFolder.isEmpty() ? WorkFolders::dataFolder() : dataFolder);
    PrepareDataFolder(folder);
    const QString unsent = folder + QStringLiteral("Unsent/");
    // The folder is created once with owner-only permissions; an existing entry of that name is
    // left as it is, and the path is answered either way.
    if (!QFileInfo::exists(unsent))
        QDir().mkdir(unsent, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return unsent;
}
