#include "link/device_lock.h"
#include "model/cp1251.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

mode_t modeOf(const QString& path)
{
    struct stat st { };
    return ::lstat(QFile::encodeName(QDir::cleanPath(path)).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

} // namespace

class tst_link_device_lock : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    QTemporaryDir m_home; // the per-user data folder's home
    QString m_device;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.path()));
        QVERIFY(DeviceLock::lockFolder().startsWith(m_home.path() + QLatin1Char('/')));
    }

    void init()
    {
        m_device = m_dir.filePath(QStringLiteral("tty%1").arg(QRandomGenerator::global()->generate()));
        QFile file(m_device);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

    // A network port is one device however its URL is spelt; another port or protocol is
    // another device.
    void networkPortKey()
    {
        const QString key = DeviceLock::lockFilePathFor(QStringLiteral("tcp://127.0.0.1:2000"));
        QCOMPARE(DeviceLock::lockFilePathFor(QStringLiteral(" TCP://127.0.0.1:02000/")), key);
        QVERIFY(DeviceLock::lockFilePathFor(QStringLiteral("tcp://127.0.0.1:2001")) != key);
        QVERIFY(DeviceLock::lockFilePathFor(QStringLiteral("rfc2217://127.0.0.1:2000")) != key);
        QCOMPARE(DeviceLock::lockFilePathFor(QStringLiteral("rfc2217://[::1]:2000")),
            DeviceLock::lockFilePathFor(QStringLiteral("RFC2217://[::1]:2000")));
    }

    // One holder at a time; a link to the device is the same device; another device is free.
    void oneHolderPerDevice()
    {
        DeviceLock first(m_device);
        QVERIFY(first.tryLock());
        QVERIFY(QFile::link(m_device, m_device + QStringLiteral(".link")));
        DeviceLock viaLink(m_device + QStringLiteral(".link"));
        QCOMPARE(viaLink.lockFilePath(), first.lockFilePath());
        QVERIFY(!viaLink.tryLock());
        DeviceLock other(m_device + QStringLiteral("-other"));
        QVERIFY(other.tryLock());
        first.unlock();
        QVERIFY(viaLink.tryLock());
        // Nobody else may put a lock file there, nor read the data folder around it.
        QCOMPARE(modeOf(DeviceLock::lockFolder()), mode_t(0700));
        QCOMPARE(modeOf(QFileInfo(QDir::cleanPath(DeviceLock::lockFolder())).path()), mode_t(0700));
        QCOMPARE(QFileInfo(first.lockFilePath()).path() + QLatin1Char('/'), DeviceLock::lockFolder());
    }

    // The window (with a runtime folder) and a cron job (without) use one lock folder.
    void oneFolderWhateverTheRuntimeFolder()
    {
        const QString path = DeviceLock::lockFilePathFor(m_device);
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_dir.path()));
        QCOMPARE(DeviceLock::lockFilePathFor(m_device), path);
        qunsetenv("XDG_RUNTIME_DIR");
        QCOMPARE(DeviceLock::lockFilePathFor(m_device), path);
        qputenv("XDG_RUNTIME_DIR", runtime);
    }

    // A lock folder that another user could write into is never used: no lock is taken, no
    // wait happens, nothing is put into it or taken from it, and the problem names the folder.
    void foreignFolderFailsClosed_data()
    {
        QTest::addColumn<QString>("planted");
        QTest::addColumn<QString>("why");
        QTest::newRow("open to everyone") << "mode 0777" << "доступна другим пользователям";
        QTest::newRow("readable by the group") << "mode 0750" << "доступна другим пользователям";
        QTest::newRow("another user's") << "owner" << "принадлежит другому пользователю";
        QTest::newRow("symbolic link") << "link" << "является символической ссылкой";
        QTest::newRow("a file") << "file" << "не является папкой";
    }
    void foreignFolderFailsClosed()
    {
        QFETCH(QString, planted);
        QFETCH(QString, why);
        const QString folder = QDir::cleanPath(DeviceLock::lockFolder());
        // A live lock of a device, as another check holds it.
        DeviceLock holder(m_device);
        QVERIFY(holder.tryLock());
        QVERIFY(QDir(folder).rename(folder, folder + QStringLiteral(".real")));
        const QString elsewhere = m_dir.filePath(QStringLiteral("elsewhere"));
        if (planted == QLatin1String("link")) {
            QVERIFY(QDir().mkdir(elsewhere, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
            QVERIFY(QFile::link(elsewhere, folder));
        } else if (planted == QLatin1String("file")) {
            QFile file(folder);
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else {
            QVERIFY(QDir().mkdir(folder));
            if (planted == QLatin1String("owner")) {
                if (::geteuid() != 0)
                    QSKIP("a folder of another owner needs root to be made");
                QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0700), 0);
                QCOMPARE(::chown(QFile::encodeName(folder).constData(), 4242, 4242), 0);
            } else {
                QCOMPARE(::chmod(QFile::encodeName(folder).constData(), planted.right(4).toUInt(nullptr, 8)), 0);
            }
        }

        DeviceLock lock(m_device);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!lock.lock(20000));
        QVERIFY(clock.elapsed() < 5000);
        QVERIFY(!lock.isLocked());
        QVERIFY(!lock.tryLock());
        const QString problem = Cp1251::toUnicode(lock.problem());
        QVERIFY2(problem.contains(folder) && problem.contains(why), qPrintable(problem));
        // The planted folder is left as it was and holds no lock file of ours.
        if (planted == QLatin1String("link"))
            QCOMPARE(QDir(elsewhere).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden), QStringList());
        else if (planted != QLatin1String("file"))
            QCOMPARE(QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden), QStringList());

        // Once the folder is private again the device is as busy as its holder makes it.
        QVERIFY(QFile::remove(folder) || QDir(folder).removeRecursively());
        QVERIFY(QDir(folder).rename(folder + QStringLiteral(".real"), folder));
        QVERIFY(!lock.tryLock());
        QVERIFY(lock.problem().isEmpty());
        holder.unlock();
        QVERIFY(lock.tryLock());
    }

    // The lock of a process that ended without letting go is taken over at once.
    void staleLockOfADeadProcess()
    {
        QProcess gone;
        qint64 pid = 0;
        connect(&gone, &QProcess::started, [&] { pid = gone.processId(); });
        gone.start(QStringLiteral("true"));
        QVERIFY(gone.waitForFinished());
        QVERIFY(pid > 0);
        const QString path = DeviceLock::lockFilePathFor(m_device);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::number(pid) + "\ntrue\n" + QSysInfo::machineHostName().toUtf8() + "\n");
        file.close();
        DeviceLock lock(m_device);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(lock.lock(20000));
        QVERIFY(clock.elapsed() < 10000);
    }

    // A wait ends when the holder lets go, when it is cancelled, or when its time is up.
    void waits_data()
    {
        QTest::addColumn<QString>("event");
        QTest::addColumn<bool>("taken");
        QTest::newRow("holder lets go") << "unlock" << true;
        QTest::newRow("cancelled") << "cancel" << false;
        QTest::newRow("time up") << "" << false;
    }
    void waits()
    {
        QFETCH(QString, event);
        QFETCH(bool, taken);
        DeviceLock holder(m_device);
        QVERIFY(holder.tryLock());
        DeviceLock waiter(m_device);
        if (event == QLatin1String("unlock"))
            QTimer::singleShot(200, [&] { holder.unlock(); });
        else if (event == QLatin1String("cancel"))
            QTimer::singleShot(200, [&] { waiter.cancel(); });
        const int limit = event.isEmpty() ? 1500 : 30000;
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(waiter.lock(limit), taken);
        QCOMPARE(waiter.isLocked(), taken);
        QVERIFY(!waiter.isWaiting());
        if (event.isEmpty())
            QVERIFY(clock.elapsed() >= limit);
        else
            QVERIFY(clock.elapsed() < 15000);
    }
};

QTEST_GUILESS_MAIN(tst_link_device_lock)
#include "tst_link_device_lock.moc"
