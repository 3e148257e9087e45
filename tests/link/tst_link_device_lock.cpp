#include "link/device_lock.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

class tst_link_device_lock : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    QString m_device;

private Q_SLOTS:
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
        // Nobody else may put a lock file there.
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
            | QFile::WriteOther | QFile::ExeOther;
        QCOMPARE(QFileInfo(DeviceLock::lockFolder()).permissions() & others, QFile::Permissions());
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
