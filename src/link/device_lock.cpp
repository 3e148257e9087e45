#include "link/device_lock.h"

#include "core/network_port.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QLockFile>
#include <QStandardPaths>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The backstop of the wait: a stale lock (its process gone) changes nothing in the folder.
constexpr int kRetryMs = 1000;

QString withSlash(const QString& folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

bool makePrivateFolder(const QString& folder)
{
    const QByteArray native = QFile::encodeName(QDir::cleanPath(folder));
    if (::mkdir(native.constData(), S_IRWXU) != 0 && errno != EEXIST)
        return false;
    struct stat st { };
    return ::lstat(native.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
}

} // namespace

QString DeviceLock::lockFolder()
{
    // Without XDG_RUNTIME_DIR the runtime location is a guess of Qt's own (with a warning at
    // every call); the private folder in the temporary folder serves as well.
    const QString runtime = qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")
        ? QString()
        : QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty() && makePrivateFolder(withSlash(runtime) + QStringLiteral("lirex")))
        return withSlash(runtime) + QStringLiteral("lirex/");
    const QString fallback = withSlash(QDir::tempPath()) + QStringLiteral("lirex-locks-%1/").arg(::geteuid());
    makePrivateFolder(fallback);
    return fallback;
}

QString DeviceLock::lockFilePathFor(const QString& devicePath)
{
    // A network port is one device however its URL is spelt; a device file however it is
    // reached.
    const QString canonical = NetworkPort::isNetworkText(devicePath)
        ? normalisedPortText(devicePath)
        : QFileInfo(devicePath).canonicalFilePath();
    const QString key = canonical.isEmpty() ? QDir::cleanPath(devicePath) : canonical;
    // A readable part for the person who looks, and a hash that keeps different paths apart.
    QString readable = key;
    for (QChar& c : readable) {
        if (!c.isLetterOrNumber() && c != QLatin1Char('-') && c != QLatin1Char('.'))
            c = QLatin1Char('_');
    }
    const QByteArray hash = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex().left(12);
    return lockFolder() + QStringLiteral("device") + readable.right(48) + QLatin1Char('-')
        + QString::fromLatin1(hash) + QStringLiteral(".lock");
}

DeviceLock::DeviceLock(const QString& devicePath)
    : m_devicePath(devicePath)
    , m_lockPath(lockFilePathFor(devicePath))
    , m_file(std::make_unique<QLockFile>(m_lockPath))
{
    m_file->setStaleLockTime(0); // stale only when its process is gone
}

DeviceLock::~DeviceLock()
{
    cancel();
    unlock();
}

bool DeviceLock::tryLock()
{
    return m_file->isLocked() || m_file->tryLock(0);
}

bool DeviceLock::isLocked() const
{
    return m_file->isLocked();
}

void DeviceLock::unlock()
{
    if (m_file->isLocked())
        m_file->unlock();
}

void DeviceLock::cancel()
{
    m_cancelled = true;
    if (m_loop)
        m_loop->quit();
}

bool DeviceLock::lock(int waitMs)
{
    m_cancelled = false;
    if (tryLock())
        return true;
    if (m_file->error() == QLockFile::PermissionError || m_file->error() == QLockFile::UnknownError)
        return false;
    if (m_loop)
        return false; // a wait of this lock is already running further down the stack

    const QDeadlineTimer deadline(waitMs);
    QEventLoop loop;
    QFileSystemWatcher watcher({ QFileInfo(m_lockPath).absolutePath() });
    QTimer retry;
    retry.setInterval(kRetryMs);
    QTimer end;
    end.setSingleShot(true);
    QObject::connect(&watcher, &QFileSystemWatcher::directoryChanged, &loop, &QEventLoop::quit);
    QObject::connect(&retry, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&end, &QTimer::timeout, &loop, &QEventLoop::quit);
    retry.start();
    end.start(std::max(0, waitMs));
    m_loop = &loop;
    bool taken = false;
    while (!m_cancelled) {
        loop.exec();
        if (m_cancelled)
            break;
        if (tryLock()) {
            taken = true;
            break;
        }
        if (deadline.hasExpired())
            break;
    }
    m_loop = nullptr;
    return taken;
}
