/*
 * Starts two "lirexctl check" runs at once against one emulated device that holds three new
 * messages. Both runs share one private HOME, config folder and data folder. The test prepares the
 * emulator state (mailbox 0 with owner 25), adds three recordings and writes a mailbox base that
 * saves and deletes without forwarding. It then launches both processes back to back and waits for
 * each. The outcome is judged over both outputs together: both runs exit 0, there are three
 * downloads in all and no error, three files appear in dl, and each message name occurs exactly
 * once in the shared delivery ledger.
 */
#include "support/lxdevice_process.h"
#include "support/test_wav.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

// Two `lirexctl check` runs started together on one device: the second waits for the first
// (one check per device), both succeed, and every message is saved exactly once.
class tst_ctl_check_together : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void twoChecksStartedTogether()
    {
        QTemporaryDir root;
        const QString state = root.filePath("state");
        QDir().mkpath(state);
        {
            QFile settings(state + "/settings.lxc");
            QVERIFY(settings.open(QIODevice::WriteOnly));
            // State file read by the emulator at start: mailbox 0 is visible, with owner 25 and
            // password 63.
            settings.write("[MAILBOX(0)]\r\nisVisible=1\r\nOwnerNum=25\r\nPwd=63\r\n");
        }
        LxDeviceProcess device;
        QString error;
        QVERIFY2(device.start({ "--state", state }, &error), qPrintable(error));
        for (int i = 1; i <= 3; ++i) {
            const QString wav = root.filePath(QStringLiteral("m%1.wav").arg(i));
            // Lengths 4000, 8000 and 12000, with i passed as the third argument, so the three
            // recordings differ.
            writeTestWav(wav, 4000 * i, quint32(i));
            QVERIFY(device.control("add-message 25 " + QFile::encodeName(wav) + " new").startsWith("OK"));
        }

        // One user: the settings, the data folder (Unsent, delivery ledger) and the lock folder
        // are shared by both runs.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", root.filePath("home"));
        env.insert("XDG_CONFIG_HOME", root.filePath("config"));
        env.insert("XDG_DATA_HOME", root.filePath("data"));
        // Without LIREX_PORT, only the --port argument chooses the device.
        env.remove("LIREX_PORT");
        {
            QSettings settings(root.filePath("config/Brask/Lirex.ini"), QSettings::IniFormat);
            settings.setValue("ConfigID", 29);
        }
        const QString dl = root.filePath("dl");
        const QString base = root.filePath("b.lmb");
        QFile file(base);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[25]\r\nOwnerNum=25\r\nPwd=63\r\nPCSaveLocally=1\r\nPCFwdToEmail=0\r\nPCDeleteAfterDownload=1\r\n"
                   "PCDownloadPath="
            + dl.toUtf8() + "\r\n");
        file.close();

        QProcess first;
        QProcess second;
        // Neither run is waited for before the other starts, so the two overlap.
        for (QProcess* run : { &first, &second }) {
            run->setProcessEnvironment(env);
            run->start(qEnvironmentVariable("LIREX_LIREXCTL"),
                { "check", base, "--port", QString::fromLocal8Bit(device.devicePath) });
        }
        for (QProcess* run : { &first, &second })
            QVERIFY(run->waitForFinished(180000));
        const QString out
            = QString::fromUtf8(first.readAllStandardOutput() + "\n---\n" + second.readAllStandardOutput());
        QCOMPARE(first.exitCode(), 0);
        QVERIFY2(second.exitCode() == 0, qPrintable(out));
        // Three downloads across both outputs means each message was fetched by only one of the
        // runs.
        QCOMPARE(out.count(QStringLiteral("Загрузка сообщения")), 3);
        QVERIFY2(!out.contains(QStringLiteral("Ошибка")), qPrintable(out));
        QCOMPARE(QDir(dl).entryList(QDir::Files).size(), 3);

        QFile ledger(root.filePath("data/Brask/Lirex/delivery-ledger.txt"));
        QVERIFY(ledger.open(QIODevice::ReadOnly));
        const QByteArray entries = ledger.readAll();
        // A count of exactly 1 for each name shows that no message was recorded twice.
        for (const char* name : { "M0001", "M0002", "M0003" })
            QCOMPARE(entries.count(name), 1);
    }
};

QTEST_GUILESS_MAIN(tst_ctl_check_together)
#include "tst_ctl_check_together.moc"
