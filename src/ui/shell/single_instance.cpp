#include "ui/shell/single_instance.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QWidget>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char kRaiseWord[] = "raise\n";
// How long a second program waits for the first one's socket.
constexpr int kConnectMs = 2000;
// How long a program waits for another one that is taking the socket at the same moment (it
// may wait for a stale socket's silence meanwhile).
constexpr int kClaimLockMs = 3 * kConnectMs;

// A folder of this user alone: created with mode 0700 when missing, refused when it is a link
// or belongs to someone else.
bool privateFolder(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    ::mkdir(native.constData(), 0700);
    struct stat st { };
    if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    return (st.st_mode & 077) == 0 || ::chmod(native.constData(), 0700) == 0;
}

} // namespace

SingleInstance::SingleInstance(const QString& socketPath, QObject* parent)
    : QObject(parent)
    , m_path(socketPath.isEmpty() ? socketPathForUser() : socketPath)
{
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::socketName()
{
    // Programs with settings of their own (another XDG_CONFIG_HOME, as the demo and the tests
    // use) share nothing with the user's program and may run beside it.
    const QByteArray settings
        = QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    return QStringLiteral("lirex-%1.socket")
        .arg(QString::fromLatin1(QCryptographicHash::hash(settings, QCryptographicHash::Sha1).toHex().left(12)));
}

QString SingleInstance::socketPathForUser()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        return QDir(runtime).filePath(socketName());
    // Not the program's temp folder: that one is emptied at every start.
    const QString folder
        = QDir(QDir::tempPath()).filePath(QStringLiteral("lirex-run-%1").arg(uint(::geteuid())));
    if (!privateFolder(folder))
        return QString();
    return QDir(folder).filePath(socketName());
}

bool SingleInstance::askRunning()
{
    QLocalSocket socket;
    socket.connectToServer(m_path);
    if (!socket.waitForConnected(kConnectMs))
        return false;
    socket.write(kRaiseWord);
    const bool sent = socket.waitForBytesWritten(kConnectMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(kConnectMs);
    return sent;
}

SingleInstance::Claim SingleInstance::claim()
{
    if (m_path.isEmpty())
        return Claim::Failed;
    // Asking, removing a socket nobody answers on and listening are one step under a lock file:
    // two programs started in the same instant would otherwise both find nobody, and the second
    // would remove the first one's fresh socket and listen beside it.
    QLockFile lock(m_path + QStringLiteral(".lock"));
    lock.setStaleLockTime(0); // stale only when its process is gone
    if (!lock.tryLock(kClaimLockMs))
        return askRunning() ? Claim::Handed : Claim::Failed;
    if (askRunning())
        return Claim::Handed;
    // Nobody answers: what is left there is the socket of a program that ended without
    // removing it.
    QLocalServer::removeServer(m_path);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::onNewConnection);
    if (m_server->listen(m_path))
        return Claim::First;
    delete m_server;
    m_server = nullptr;
    // Another program started at the same moment and listens now.
    return askRunning() ? Claim::Handed : Claim::Failed;
}

void SingleInstance::onNewConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine()) {
                // A word is a few bytes; anything longer is not one of ours.
                if (socket->bytesAvailable() > 64)
                    socket->abort();
                return;
            }
            if (socket->readLine(64) == kRaiseWord)
                emit activationRequested();
            socket->disconnectFromServer();
        });
    }
}

void SingleInstance::bringToFront(QWidget* window)
{
    if (!window)
        return;
    window->show();
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->raise();
    window->activateWindow();
    if (QWidget* modal = QApplication::activeModalWidget()) {
        modal->raise();
        modal->activateWindow();
    }
}
