#include "ui/shell/single_instance.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QSemaphore>
#include <QThread>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Leaves a socket file that nobody listens on, as a program that crashed leaves it.
bool leaveStaleSocket(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    if (size_t(native.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return bound && QFileInfo::exists(path);
}

// The socket's name for programs whose settings live in `configFolder`.
QString socketNameFor(const QString& configFolder)
{
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configFolder));
    const QString name = SingleInstance::socketName();
    qputenv("XDG_CONFIG_HOME", saved);
    return name;
}

// A window program of its own: private settings, folders and runtime folder under `root`.
class ProgramUnderTest {
public:
    explicit ProgramUnderTest(const QString& root)
    {
        m_env = QProcessEnvironment::systemEnvironment();
        for (const char* folder : { "home", "config", "data", "cache", "tmp", "run" })
            QDir().mkpath(root + '/' + folder);
        QFile::setPermissions(root + "/run", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_env.insert("HOME", root + "/home");
        m_env.insert("XDG_CONFIG_HOME", root + "/config");
        m_env.insert("XDG_DATA_HOME", root + "/data");
        m_env.insert("XDG_CACHE_HOME", root + "/cache");
        m_env.insert("XDG_RUNTIME_DIR", root + "/run");
        m_env.insert("TEMP", root + "/tmp");
        m_env.insert("QT_QPA_PLATFORM", "offscreen");
        m_env.remove("LIREX_PORT");
        // The model is known: no device-type dialog at the first start.
        QSettings settings(root + "/config/Brask/Lirex.ini", QSettings::IniFormat);
        settings.setValue("ConfigID", 29);
        settings.sync();
        socketPath = root + "/run/" + socketNameFor(root + "/config");
    }

    // Starts a program that is to keep running.
    std::unique_ptr<QProcess> startRunning()
    {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(m_env);
        process->setProcessChannelMode(QProcess::ForwardedChannels);
        process->start(qEnvironmentVariable("LIREX_LIREX"), {});
        return process;
    }

    // Runs a program to its end; its status and what it said on standard error.
    int runToEnd(const QStringList& args, QString* err)
    {
        QProcess process;
        process.setProcessEnvironment(m_env);
        process.start(qEnvironmentVariable("LIREX_LIREX"), args);
        if (!process.waitForFinished(60000)) {
            process.kill();
            process.waitForFinished();
            return -1;
        }
        *err = QString::fromUtf8(process.readAllStandardError());
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    }

    // Somebody answers on the socket.
    bool listening() const
    {
        QLocalSocket socket;
        socket.connectToServer(socketPath);
        const bool connected = socket.waitForConnected(1000);
        socket.abort();
        return connected;
    }

    QString socketPath;

private:
    QProcessEnvironment m_env;
};

} // namespace

class SingleInstanceTest : public QObject {
    Q_OBJECT
private slots:
    // The window of the first program comes up from the taskbar and from the notification
    // area alike.
    void secondBringsFirstToFront_data()
    {
        QTest::addColumn<bool>("hidden");
        QTest::newRow("minimized") << false;
        QTest::newRow("hidden in the notification area") << true;
    }
    void secondBringsFirstToFront()
    {
        QFETCH(bool, hidden);
        QTemporaryDir dir;
        const QString path = dir.filePath("lirex.socket");
        QWidget window;
        window.show();
        window.showMinimized();
        if (hidden)
            window.hide();

        SingleInstance first(path);
        QCOMPARE(first.claim(), SingleInstance::Claim::First);
        int requests = 0;
        connect(&first, &SingleInstance::activationRequested, &window, [&] {
            ++requests;
            SingleInstance::bringToFront(&window);
        });

        SingleInstance second(path);
        QCOMPARE(second.claim(), SingleInstance::Claim::Handed);
        QTRY_COMPARE(requests, 1);
        QVERIFY(window.isVisible());
        QVERIFY(!window.isMinimized());

        // The first one keeps listening.
        SingleInstance third(path);
        QCOMPARE(third.claim(), SingleInstance::Claim::Handed);
        QTRY_COMPARE(requests, 2);
    }

    void staleSocketIsTakenOver()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("lirex.socket");
        QVERIFY(leaveStaleSocket(path));
        SingleInstance first(path);
        QCOMPARE(first.claim(), SingleInstance::Claim::First);
        SingleInstance second(path);
        QCOMPARE(second.claim(), SingleInstance::Claim::Handed);
    }

    // Two programs start in the same instant: while the other one takes the socket (it holds
    // the lock, finds the stale socket, listens), this one waits and is then handed over,
    // never removing the other's fresh socket to listen beside it.
    void simultaneousStartHandsOver()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("lirex.socket");
        QVERIFY(leaveStaleSocket(path));
        QSemaphore locked;
        QSemaphore done;
        std::unique_ptr<QThread> other(QThread::create([&] {
            QLockFile lock(path + QStringLiteral(".lock"));
            QVERIFY(lock.tryLock(0));
            locked.release();
            QThread::msleep(500);
            QLocalServer::removeServer(path);
            QLocalServer server;
            QVERIFY(server.listen(path));
            lock.unlock();
            done.acquire();
        }));
        other->start();
        locked.acquire();
        SingleInstance second(path);
        const SingleInstance::Claim claimed = second.claim();
        // The other program's socket is still the one on the path.
        QLocalSocket probe;
        probe.connectToServer(path);
        const bool othersListens = probe.waitForConnected(1000);
        probe.abort();
        done.release();
        QVERIFY(other->wait(10000));
        QCOMPARE(claimed, SingleInstance::Claim::Handed);
        QVERIFY(othersListens);
    }

    // Another program's words on the socket do not bring the window up.
    void strangerIsIgnored()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("lirex.socket");
        SingleInstance first(path);
        QCOMPARE(first.claim(), SingleInstance::Claim::First);
        int requests = 0;
        connect(&first, &SingleInstance::activationRequested, this, [&] { ++requests; });
        QLocalSocket stranger;
        stranger.connectToServer(path);
        QVERIFY(stranger.waitForConnected(1000));
        stranger.write("open /etc/passwd\n");
        QTRY_COMPARE(stranger.state(), QLocalSocket::UnconnectedState);
        QCOMPARE(requests, 0);
    }

    // Programs with settings of their own (the demo's, a test's) run beside the user's.
    void settingsFolderNamesTheSocket()
    {
        const QString mine = socketNameFor("/home/someone/.config");
        QCOMPARE(socketNameFor("/home/someone/.config"), mine);
        QVERIFY(socketNameFor("/tmp/lirex-demo.x1/config") != mine);
        QVERIFY(QRegularExpression("^lirex-[0-9a-f]{12}\\.socket$").match(mine).hasMatch());
    }

    void unusableFolderLeavesProgramUnguarded()
    {
        SingleInstance instance(QStringLiteral("/nonexistent-folder/lirex.socket"));
        QCOMPARE(instance.claim(), SingleInstance::Claim::Failed);
    }

    // The programs themselves: a second one ends at once and says so; after the first one was
    // killed, its socket is taken over by the next.
    void programsHandOver()
    {
        QTemporaryDir dir;
        ProgramUnderTest programs(dir.path());
        auto first = programs.startRunning();
        QVERIFY(first->waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(programs.listening(), 60000);

        QString err;
        QCOMPARE(programs.runToEnd({ dir.filePath("other.lmb") }, &err), 0);
        QVERIFY2(err.contains("lirex: программа уже запущена"), qPrintable(err));
        QCOMPARE(first->state(), QProcess::Running);

        first->kill();
        first->waitForFinished();
        QVERIFY(QFileInfo::exists(programs.socketPath));
        QVERIFY(!programs.listening());

        auto next = programs.startRunning();
        QVERIFY(next->waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(programs.listening(), 60000);
        QCOMPARE(programs.runToEnd({}, &err), 0);
        QVERIFY2(err.contains("lirex: программа уже запущена"), qPrintable(err));
        QCOMPARE(next->state(), QProcess::Running);
        next->kill();
        next->waitForFinished();
    }
};

QTEST_MAIN(SingleInstanceTest)
#include "tst_app_single_instance.moc"
