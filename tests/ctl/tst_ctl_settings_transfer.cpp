// lirexctl settings read and settings write against the device emulator: a new base for the
// device's model, --tables, the file written only after a complete read, a refused object, the
// device files kept or replaced by --files, --password, and the exit statuses.
#include "link/audio_codec.h"
#include "model/ini_file.h"
#include "support/lxdevice_process.h"
#include "support/wav_builder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Outcome of one lirexctl run; exitCode stays -1 when the process does not finish within the wait,
// so a hung run fails every exit-status comparison instead of passing as success.
struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

// Creates the parent folders first, so paths such as files/2001/OLD.lxm in an emulator state
// folder can be written before the emulator starts; a failed open makes QVERIFY return from this
// helper only, marking the test failed while the caller goes on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

class TestCtlSettingsTransfer : public QObject {
    Q_OBJECT

private:
    // Path of the built lirexctl, taken from LIREX_LIREXCTL in initTestCase; every run goes
    // through it.
    QString m_lirexctl;

    // Runs lirexctl with the given arguments and waits up to 120 s; stdout and stderr are read as
    // UTF-8 only after the process has exited.
    Run lirexctl(const QStringList& args)
    {
        QProcess process;
        process.start(m_lirexctl, args);
        Run run;
        if (!process.waitForFinished(120000))
            return run;
        run.exitCode = process.exitCode();
        run.out = QString::fromUtf8(process.readAllStandardOutput());
        run.err = QString::fromUtf8(process.readAllStandardError());
        return run;
    }

    // The state folder is declared before the process, so the process is destroyed first and the
    // emulator stops before its temporary state folder is removed.
    struct Device {
        QTemporaryDir state;
        LxDeviceProcess process;
        QString port() const { return QString::fromLocal8Bit(process.devicePath); }
    };
    // Starts the emulator for the given model (29 unless told otherwise) on its own state folder;
    // on failure the error is logged and false returned for the caller's QVERIFY.
    bool startDevice(Device& device, int model = 29)
    {
        QString error;
        const bool ok = device.process.start(
            { "--model", QString::number(model), "--state", device.state.path() }, &error);
        if (!ok)
            qWarning("%s", qPrintable(error));
        return ok;
    }

private slots:
    // Every test runs the program named here, so a missing binary stops the whole case at once.
    void initTestCase()
    {
        m_lirexctl = qEnvironmentVariable("LIREX_LIREXCTL");
        QVERIFY2(QFile::exists(m_lirexctl), "LIREX_LIREXCTL does not name the built lirexctl");
    }

    // Each row is a command line lirexctl must refuse with status 2, and a piece of text its
    // stderr must contain.
    void refusals_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("stderrHas");
        QTest::newRow("no sub-command") << QStringList { "settings" } << "read";
        QTest::newRow("read without a file") << QStringList { "settings", "read" } << "settings file";
        QTest::newRow("read, unknown option") << QStringList { "settings", "read", "x.lxc", "--files", "keep" } << "unknown option";
        QTest::newRow("read, bad table") << QStringList { "settings", "read", "x.lxc", "--tables", "MENU(0-2),NOPE" } << "NOPE";
        QTest::newRow("read, bad range") << QStringList { "settings", "read", "x.lxc", "--tables", "MENU(5-2)" } << "range";
        QTest::newRow("write, missing file") << QStringList { "settings", "write", "/nonexistent/x.lxc" } << "x.lxc";
        QTest::newRow("write, bad files mode") << QStringList { "settings", "write", "x.lxc", "--files", "all" } << "--files";
        QTest::newRow("read, no such port")
            << QStringList { "settings", "read", "x.lxc", "--port", "/nonexistent/tty" } << "COM";
    }
    // Runs each refusal in a fresh temporary folder made current, so the relative x.lxc would land
    // there and the last check can see that no file was made.
    void refusals()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, stderrHas);
        QTemporaryDir dir;
        QDir::setCurrent(dir.path());
        const Run run = lirexctl(args);
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(stderrHas), qPrintable(run.err));
        QVERIFY(!QFile::exists(dir.filePath("x.lxc")));
    }

    // A new file becomes a base of the device's model; --tables reads only the tables named.
    void readNewBaseOfTheDevicesModel()
    {
        Device device;
        QVERIFY(startDevice(device, 28));
        QTemporaryDir dir;
        const QString file = dir.filePath("office.lxc");
        const Run run = lirexctl({ "settings", "read", file, "--port", device.port(), "--tables", "SYSPARAM,MENU(0-2),MAILBOX(0)" });
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, QStringLiteral("Настройки прочитаны успешно\n"));
        // One stderr line per table: SYSPARAM, MENU(0-2) expanded to three tables, and MAILBOX(0)
        // make five, counted 1/5 to 5/5.
        QCOMPARE(run.err.count('\n'), 5);
        QVERIFY2(run.err.contains(QStringLiteral("1/5 ")) && run.err.contains(QStringLiteral("5/5 ")), qPrintable(run.err));
        QVERIFY(run.err.contains(QStringLiteral(": OK")));
        IniFile base(file);
        // The emulator runs as model 28, not the default 29, so ConfigID shows the new base took
        // the device's model.
        QCOMPARE(base.readString("DEVICEINFO", "ConfigID", {}), QByteArray("28"));
        // The message folder sits next to the base, named after it with .messages.
        QVERIFY(QFileInfo(dir.filePath("office.messages")).isDir());
    }

    // A table that fails leaves the file unwritten and gives status 1.
    void failedTableWritesNothing()
    {
        Device device;
        QVERIFY(startDevice(device));
        // The control reply must begin with OK; after it one of the two tables below fails, which
        // gives status 1 and an error count of 1.
        QVERIFY(device.process.control("refuse 1 on geto").startsWith("OK"));
        QTemporaryDir dir;
        const QString file = dir.filePath("office.lxc");
        const Run run = lirexctl({ "settings", "read", file, "--port", device.port(), "--tables", "SYSPARAM,EXTTABLE" });
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.out, QStringLiteral("Ошибок при чтении: 1\n"));
        QVERIFY2(run.err.contains(QStringLiteral("Неверный код объекта")), qPrintable(run.err));
        // SYSPARAM may have been read, but with one table failed nothing is written.
        QVERIFY(!QFile::exists(file));
    }

    void writeAndRefusedObject()
    {
        Device device;
        QVERIFY(startDevice(device));
        QTemporaryDir dir;
        const QString file = dir.filePath("office.lxc");
        QCOMPARE(lirexctl({ "settings", "read", file, "--port", device.port(), "--tables", "MAILBOX(1)" }).exitCode, 0);
        {
            IniFile base(file);
            base.writeString("MAILBOX(1)", "OwnerNum", "345");
            QVERIFY(base.updateFile());
        }
        Run run = lirexctl({ "settings", "write", file, "--port", device.port(), "--tables", "MAILBOX(1)" });
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, QStringLiteral("Настройки записаны успешно\n"));
        // "save" makes the emulator write its state to the state folder, where settings.lxc can
        // then be read; its reply is not checked.
        device.process.control("save");
        QCOMPARE(IniFile(device.state.filePath("settings.lxc")).readString("MAILBOX(1)", "OwnerNum", {}), QByteArray("345"));

        QVERIFY(device.process.control("refuse 601 on").startsWith("OK"));
        // Two mailboxes are written after the control command, and exactly one of them is counted
        // as an error.
        run = lirexctl({ "settings", "write", file, "--port", device.port(), "--tables", "MAILBOX(0-1)" });
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.out, QStringLiteral("Ошибок при записи: 1\n"));
        QVERIFY2(run.err.contains(QStringLiteral("Пропущено")), qPrintable(run.err));
    }

    // A file on the device stays unless --files replace.
    void deviceFilesKeptOrReplaced()
    {
        Device device;
        QByteArray old;
        // 400 samples at 1000 encoded to device audio; the AudioResult is not checked.
        wavToAdpcmData(WavBuilder::pcm16(QList<int>(400, 1000)), old);
        writeFile(device.state.filePath("files/2001/OLD.lxm"), old);
        QVERIFY(startDevice(device));
        QTemporaryDir dir;
        const QString file = dir.filePath("office.lxc");
        // --no-files keeps the read from downloading OLD.lxm, so only the new WAV is offered when
        // writing.
        QCOMPARE(lirexctl({ "settings", "read", file, "--port", device.port(), "--tables", "MsgTable(1)", "--no-files" }).exitCode, 0);
        {
            IniFile base(file);
            base.writeString("MsgTable(1)", "Desc", "new.wav");
            QVERIFY(base.updateFile());
        }
        // The WAV goes under the same address, 2001, as the device's existing file.
        writeFile(dir.filePath("office.messages/2001/new.wav"), WavBuilder::pcm16(QList<int>(800, -2000)));

        Run run = lirexctl({ "settings", "write", file, "--port", device.port(), "--tables", "MsgTable(1)" });
        QCOMPARE(run.exitCode, 0);
        device.process.control("save");
        // Without --files replace, the device keeps OLD.lxm and gets no new file.
        QCOMPARE(QDir(device.state.filePath("files/2001")).entryList(QDir::Files), QStringList { "OLD.lxm" });

        run = lirexctl({ "settings", "write", file, "--port", device.port(), "--tables", "MsgTable(1)", "--files", "replace" });
        QCOMPARE(run.exitCode, 0);
        device.process.control("save");
        // With replace, the old file is gone and the new one is stored under the Desc name with
        // .lxm.
        QCOMPARE(QDir(device.state.filePath("files/2001")).entryList(QDir::Files), QStringList { "new.lxm" });
    }

    // A message file that could not be loaded leaves its table read: the base is written with
    // every table, a line names the table whose file is missing, and the status is 1.
    void missingFileStillWritesTheBase_data()
    {
        QTest::addColumn<int>("failingDownloads"); // the first downloads refused on every try
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("summary");
        // Rows: no refused downloads, then the first or both of the two downloads refused on every
        // try.
        QTest::newRow("all files") << 0 << 0 << "Настройки прочитаны успешно";
        QTest::newRow("first file missing") << 1 << 1 << "Настройки прочитаны, не загружено файлов: 1";
        QTest::newRow("both files missing") << 2 << 1 << "Настройки прочитаны, не загружено файлов: 2";
    }
    void missingFileStillWritesTheBase()
    {
        QFETCH(int, failingDownloads);
        QFETCH(int, exitCode);
        QFETCH(QString, summary);
        Device device;
        QByteArray audio;
        wavToAdpcmData(WavBuilder::pcm16(QList<int>(400, 1000)), audio);
        // Two device files at addresses 2001 and 2002, one for each MsgTable row read below.
        writeFile(device.state.filePath("files/2001/ONE.lxm"), audio);
        writeFile(device.state.filePath("files/2002/TWO.lxm"), audio);
        QVERIFY(startDevice(device));
        // Three tries per download.
        if (failingDownloads > 0)
            QVERIFY(device.process.control("err dl 16 " + QByteArray::number(3 * failingDownloads)).startsWith("OK"));
        QTemporaryDir dir;
        const QString file = dir.filePath("office.lxc");
        const Run run = lirexctl({ "settings", "read", file, "--port", device.port(), "--tables", "SYSPARAM,MsgTable(1-2)" });
        QCOMPARE(run.exitCode, exitCode);
        QCOMPARE(run.out, summary + '\n');
        // One missing-file line per refused download.
        QCOMPARE(run.err.count(QStringLiteral(": файл не загружен")), failingDownloads);
        QVERIFY(QFile::exists(file));
        // SYSPARAM is in the written base whatever happened to the message files.
        QCOMPARE(IniFile(file).readString("SYSPARAM", "Password[1]", {}), QByteArray("8261"));
        // The row with one refused download loses ONE.wav only, so the refused downloads are the
        // first ones, at address 2001.
        QCOMPARE(QFile::exists(dir.filePath("office.messages/2001/ONE.wav")), failingDownloads < 1);
        QCOMPARE(QFile::exists(dir.filePath("office.messages/2002/TWO.wav")), failingDownloads < 2);
    }

    // A new base is read with the password of --password (the base's default is not tried).
    void passwordFromTheOption()
    {
        Device device;
        // The device's stored settings hold password 5555 from the start; lines end in CRLF.
        writeFile(device.state.filePath("settings.lxc"), "[SYSPARAM]\r\nPassword[1]=5555\r\n");
        QVERIFY(startDevice(device));
        QTemporaryDir dir;
        const QString file = dir.filePath("office.lxc");
        const Run run = lirexctl(
            { "settings", "read", file, "--port", device.port(), "--tables", "SYSPARAM", "--password", "5555" });
        QCOMPARE(run.exitCode, 0);
        // No wrong-password message means --password was the password sent.
        QVERIFY2(!run.err.contains(QStringLiteral("Неверный пароль")), qPrintable(run.err));
        // The base keeps the password the device holds, read with the rest of its table.
        QCOMPARE(IniFile(file).readString("SYSPARAM", "Password[1]", {}), QByteArray("5555"));
    }
};

// Builds main on a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestCtlSettingsTransfer)
#include "tst_ctl_settings_transfer.moc"
