// The settings-side commands of lirexctl hold the device's lock as the checks do: while another
// program holds it, each command says who uses the device, waits without touching it, and goes
// on when the device is let go; a signal during the wait ends the command with status 1.
#include "link/device_lock.h"
#include "support/lxdevice_process.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>

// One emulator and one working folder serve every row. initTestCase creates office.lxc and a
// 2000-byte image file there, and they are used by the settings write and firmware rows.
class TestCtlDeviceClaim : public QObject {
    Q_OBJECT

    QString m_lirexctl;
    QTemporaryDir m_dir;
    QTemporaryDir m_state;
    LxDeviceProcess m_device;

    // Collects standard error into seen, polling in 100 ms steps until text appears, the process
    // stops running, or ms runs out. A final read catches text written just before exit.
    static bool waitForError(QProcess& process, const QString& text, QString& seen, int ms = 20000)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms && process.state() == QProcess::Running) {
            seen += QString::fromUtf8(process.readAllStandardError());
            if (seen.contains(text))
                return true;
            process.waitForReadyRead(100);
        }
        seen += QString::fromUtf8(process.readAllStandardError());
        return seen.contains(text);
    }

private slots:
    void initTestCase()
    {
        m_lirexctl = qEnvironmentVariable("LIREX_LIREXCTL");
        QVERIFY2(QFile::exists(m_lirexctl), "LIREX_LIREXCTL does not name the built lirexctl");
        // Removed from this process's own environment, so every child started without an explicit
        // environment inherits the absence and only --port picks the device.
        qunsetenv("LIREX_PORT");
        QString error;
        QVERIFY2(m_device.start({ "--state", m_state.path() }, &error), qPrintable(error));
        QProcess base;
        // Makes the settings base office.lxc, which the "settings write" row sends to the device.
        base.start(m_lirexctl, { "base", "new", m_dir.filePath("office.lxc"), "--model", "29" });
        QVERIFY(base.waitForFinished(30000));
        QCOMPARE(base.exitCode(), 0);
        QFile image(m_dir.filePath("lx31e0001.bin"));
        QVERIFY(image.open(QIODevice::WriteOnly));
        image.write(QByteArray(2000, 'f'));
    }

    void waitsForTheDevice_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("released"); // else stopped by a signal while it waits
        QTest::addColumn<QString>("outputHas"); // after the release
        QTest::newRow("clock") << QStringList { "clock", "--password", "8261" } << true << "20";
        QTest::newRow("info") << QStringList { "info", "--password", "8261" } << true << "Версия ПО: ";
        QTest::newRow("settings read") << QStringList { "settings", "read", "read.lxc", "--tables", "SYSPARAM" } << true
                                       << "Настройки прочитаны успешно";
        QTest::newRow("settings write") << QStringList { "settings", "write", "office.lxc", "--tables", "SYSPARAM" }
                                        << false << "";
        QTest::newRow("diag") << QStringList { "diag" } << false << "";
        QTest::newRow("reset") << QStringList { "reset", "--yes" } << false << "";
        QTest::newRow("firmware") << QStringList { "firmware", "lx31e0001.bin" } << false << "";
    }
    void waitsForTheDevice()
    {
        QFETCH(QStringList, args);
        QFETCH(bool, released);
        QFETCH(QString, outputHas);
        const QString port = QString::fromLocal8Bit(m_device.devicePath);
        // This lock on the same port plays the other program. tryLock must succeed because nothing
        // else holds the lock at this point.
        DeviceLock other(port);
        QVERIFY(other.tryLock());

        QProcess process;
        process.setWorkingDirectory(m_dir.path());
        process.start(m_lirexctl, args + QStringList { "--port", port });
        QVERIFY(process.waitForStarted());
        // The expected text names this test executable's file name and process id, so the command
        // must report the lock holder's identity and not its own.
        const QString holder = QStringLiteral("Устройство занято другой программой: %1 (процесс %2)")
                                   .arg(QFileInfo(QCoreApplication::applicationFilePath()).fileName())
                                   .arg(QCoreApplication::applicationPid());
        QString err;
        QVERIFY2(waitForError(process, holder, err), qPrintable(err));
        // It waits and leaves the device alone meanwhile.
        QVERIFY(!process.waitForFinished(700));
        // The emulator is still in mode=password, so the waiting command has not logged in to it.
        QVERIFY(m_device.control("status").contains("mode=password"));

        if (released) {
            // Releasing the lock lets the command claim the device and finish with exit code 0.
            other.unlock();
            QVERIFY(process.waitForFinished(60000));
            const QString out = QString::fromUtf8(process.readAllStandardOutput());
            err += QString::fromUtf8(process.readAllStandardError());
            QCOMPARE(process.exitCode(), 0);
            QVERIFY2(out.contains(outputHas), qPrintable(out + err));
        } else {
            ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
            QVERIFY(process.waitForFinished(20000));
            err += QString::fromUtf8(process.readAllStandardError());
            QCOMPARE(process.exitStatus(), QProcess::NormalExit);
            // A normal exit with code 1 and "Операция отменена.", and the emulator still
            // untouched, show the command ended during its wait without reaching the device.
            QCOMPARE(process.exitCode(), 1);
            QVERIFY2(err.contains(QStringLiteral("Операция отменена.")), qPrintable(err));
            QVERIFY(m_device.control("status").contains("mode=password"));
        }
    }
};

QTEST_GUILESS_MAIN(TestCtlDeviceClaim)
#include "tst_ctl_device_claim.moc"
