// lirexctl probe, ymodem-receive and ymodem-send: exit statuses, the one error line, and the
// transfers against lrzsz and the device emulator.
#include "support/lxdevice_process.h"
#include "support/pty_peer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// Each slot launches the lirexctl binary named by LIREX_LIREXCTL as a child process and judges it
// only by its exit code, standard output and standard error. Slots that need a device start their
// own LxDeviceProcess as a local.
class TestCtlLink : public QObject {
    Q_OBJECT

private:
    // Path to the lirexctl under test. It is set once in initTestCase and used by run for every
    // launch.
    QString m_lirexctl;

    // Starts the process asynchronously and returns the same object, so the caller must still wait
    // on it. The working directory is changed only when dir is non-empty; otherwise the child
    // inherits the test's own.
    QProcess* run(QProcess& process, const QStringList& args, const QString& dir = QString())
    {
        if (!dir.isEmpty())
            process.setWorkingDirectory(dir);
        process.start(m_lirexctl, args);
        return &process;
    }

private slots:
    void initTestCase()
    {
        // An unset variable gives an empty string, which QFile::exists rejects, so the whole case
        // stops here instead of failing in every slot.
        m_lirexctl = qEnvironmentVariable("LIREX_LIREXCTL");
        QVERIFY2(QFile::exists(m_lirexctl), "LIREX_LIREXCTL does not name the built lirexctl");
    }

    void refusals_data()
    {
        // Rows expecting 2 are argument refusals, including a folder that does not exist. The two
        // rows expecting 1 get past their arguments, and their text carries a numbered error
        // instead of naming an argument.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("stderrHas");
        QTest::newRow("receive without a port") << QStringList { "ymodem-receive", "." } << 2 << "ymodem-receive";
        QTest::newRow("receive into a missing folder")
            << QStringList { "ymodem-receive", "--port", "/dev/null", "/nonexistent" } << 2 << "not a folder";
        QTest::newRow("send without a file") << QStringList { "ymodem-send", "--port", "/dev/null" } << 2 << "ymodem-send";
        QTest::newRow("send a missing file")
            << QStringList { "ymodem-send", "--port", "/dev/null", "/nonexistent/f" } << 1 << "Ошибка 103";
        QTest::newRow("probe, unknown option") << QStringList { "probe", "--fast" } << 2 << "unknown option";
        QTest::newRow("probe, bad model") << QStringList { "probe", "--model", "7" } << 2 << "--model";
        QTest::newRow("probe, bad code") << QStringList { "probe", "--code", "9;0" } << 2 << "--code";
        QTest::newRow("probe, no such port")
            << QStringList { "probe", "--port", "/nonexistent/tty", "--password", "1" } << 1 << "Ошибка 106";
    }
    void refusals()
    {
        QFETCH(QStringList, args);
        QProcess process;
        run(process, args);
        // The 60 s limit bounds a hung child: a false return fails the row instead of blocking the
        // run.
        QVERIFY(process.waitForFinished(60000));
        QTEST(process.exitCode(), "exitCode");
        const QString err = QString::fromUtf8(process.readAllStandardError());
        QFETCH(QString, stderrHas);
        QVERIFY2(err.contains(stderrHas), qPrintable(err));
        // Exactly one newline in standard error means the refusal is a single line, with no usage
        // text or second diagnostic after it.
        QCOMPARE(err.count('\n'), 1);
    }

    void probeAgainstTheEmulator()
    {
        LxDeviceProcess device;
        QString error;
        QVERIFY2(device.start({ "--demo" }, &error), qPrintable(error));
        QProcess good;
        // The password "@101:1111" with --code 0 succeeds, and standard output then opens with the
        // password's two numbers split by spaces: "101 1111 ".
        run(good, { "probe", "--port", QString::fromLocal8Bit(device.devicePath), "--password", "@101:1111", "--code", "0" });
        QVERIFY(good.waitForFinished(60000));
        QCOMPARE(good.exitCode(), 0);
        QVERIFY(good.readAllStandardOutput().startsWith("101 1111 "));

        QProcess wrong;
        // The same first number with a different second one is refused. That gives exit 1 and
        // exactly one wrong-password line, prefixed by the program name.
        run(wrong, { "probe", "--port", QString::fromLocal8Bit(device.devicePath), "--password", "@101:9" });
        QVERIFY(wrong.waitForFinished(60000));
        QCOMPARE(wrong.exitCode(), 1);
        QCOMPARE(QString::fromUtf8(wrong.readAllStandardError()), QStringLiteral("lirexctl: Ошибка 102: Неправильный пароль\n"));
    }

    // The log-in goes on as soon as the console has answered; --strict-waits (or the stored
    // setting) makes it collect for its whole 3 s limit, as some devices need.
    void strictWaits_data()
    {
        QTest::addColumn<QStringList>("global");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<bool>("strict");
        QTest::newRow("default") << QStringList() << false << false;
        QTest::newRow("--strict-waits") << QStringList { "--strict-waits" } << false << true;
        QTest::newRow("stored setting") << QStringList() << true << true;
    }
    void strictWaits()
    {
        QFETCH(QStringList, global);
        QFETCH(bool, stored);
        QFETCH(bool, strict);
        // Every row gets a fresh, empty home, the default row too. A ConsoleStrictWaits in the
        // real user settings therefore cannot make the default row strict.
        QTemporaryDir home;
        QVERIFY(home.isValid());
        if (stored) {
            // With XDG_CONFIG_HOME at home, the settings lirexctl reads live in
            // home/Brask/Lirex.ini. The QFile is closed when this block ends, before the probe
            // starts.
            QDir(home.path()).mkpath("Brask");
            QFile ini(home.filePath("Brask/Lirex.ini"));
            QVERIFY(ini.open(QIODevice::WriteOnly));
            ini.write("[General]\nConsoleStrictWaits=1\n");
        }
        LxDeviceProcess device;
        QString error;
        QVERIFY2(device.start({ "--demo" }, &error), qPrintable(error));
        QProcess probe;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Only the child sees the changed XDG_CONFIG_HOME; the test's own environment is
        // untouched.
        env.insert("XDG_CONFIG_HOME", home.path());
        probe.setProcessEnvironment(env);
        QElapsedTimer clock;
        // Timing starts just before launch, so elapsed also includes process start-up and the
        // emulator's answers, not only the console wait.
        clock.start();
        run(probe,
            global + QStringList { "probe", "--port", QString::fromLocal8Bit(device.devicePath), "--password", "@101:1111", "--code", "0" });
        QVERIFY(probe.waitForFinished(60000));
        const qint64 elapsed = clock.elapsed();
        QCOMPARE(probe.exitCode(), 0);
        QVERIFY(!probe.readAllStandardOutput().isEmpty());
        // The limit is 3000 ms: a strict log-in spends it, the other ends long before.
        if (strict)
            QVERIFY(elapsed >= 3000);
        else
            QVERIFY2(elapsed < 2500, qPrintable(QString::number(elapsed)));
    }

    void transfersAgainstLrzsz()
    {
        // There are three folders: out holds what sb sends, in receives from lirexctl, and back
        // receives what lirexctl sends to rb.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QDir(dir.path()).mkdir("out");
        QDir(dir.path()).mkdir("in");
        QDir(dir.path()).mkdir("back");
        QByteArray data;
        // char(i * 7) wraps modulo 256, so every byte value appears, zero and high bytes included.
        // For example, i = 37 gives 259, which is stored as 3.
        for (int i = 0; i < 5000; ++i)
            data.append(char(i * 7));
        QFile file(dir.filePath("out/m.lxm"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(data);
        file.close();
        // The lrzsz tools use the program end as both standard input and output, while lirexctl
        // opens the link end through --port, so each transfer runs across the pair.
        SocatPair pair(dir.path());
        QVERIFY(pair.isValid());

        QProcess sb;
        sb.setWorkingDirectory(dir.filePath("out"));
        sb.setStandardInputFile(pair.programEnd());
        sb.setStandardOutputFile(pair.programEnd());
        // The sender is started before lirexctl and is reaped only after lirexctl has finished.
        // The receive gets the longer 120 s limit.
        sb.start("sb", { "--ymodem", "-k", "m.lxm" });
        QProcess receive;
        run(receive, { "ymodem-receive", "--port", pair.linkEnd(), dir.filePath("in") });
        QVERIFY(receive.waitForFinished(120000));
        QCOMPARE(receive.exitCode(), 0);
        // Standard output holds only the stored name and a newline.
        QCOMPARE(receive.readAllStandardOutput(), QByteArray("m.lxm\n"));
        QVERIFY(sb.waitForFinished(60000));
        QFile in(dir.filePath("in/m.lxm"));
        QVERIFY(in.open(QIODevice::ReadOnly));
        QCOMPARE(in.readAll(), data);
        in.close();

        // The same name again: the first file stays, the second gets a name of its own, and
        // standard error says so.
        QFile changed(dir.filePath("out/m.lxm"));
        // Overwriting out/m.lxm with six bytes lets the two received copies be told apart.
        QVERIFY(changed.open(QIODevice::WriteOnly));
        changed.write("second");
        changed.close();
        QProcess sbAgain;
        sbAgain.setWorkingDirectory(dir.filePath("out"));
        sbAgain.setStandardInputFile(pair.programEnd());
        sbAgain.setStandardOutputFile(pair.programEnd());
        sbAgain.start("sb", { "--ymodem", "-k", "m.lxm" });
        QProcess again;
        run(again, { "ymodem-receive", "--port", pair.linkEnd(), dir.filePath("in") });
        QVERIFY(again.waitForFinished(120000));
        QCOMPARE(again.exitCode(), 0);
        // The clash is resolved by inserting " (2)" before the extension, and the new name is the
        // only output line.
        QCOMPARE(again.readAllStandardOutput(), QByteArray("m (2).lxm\n"));
        const QString said = QString::fromUtf8(again.readAllStandardError());
        QVERIFY2(said.contains(QStringLiteral("m.lxm is already in")) && said.contains(QStringLiteral("m (2).lxm")),
            qPrintable(said));
        QVERIFY(sbAgain.waitForFinished(60000));
        // The earlier QFile object is reopened, and the first copy must still hold the 5000
        // original bytes.
        QVERIFY(in.open(QIODevice::ReadOnly));
        QCOMPARE(in.readAll(), data);
        QFile second(dir.filePath("in/m (2).lxm"));
        QVERIFY(second.open(QIODevice::ReadOnly));
        QCOMPARE(second.readAll(), QByteArray("second"));

        QProcess rb;
        rb.setWorkingDirectory(dir.filePath("back"));
        rb.setStandardInputFile(pair.programEnd());
        rb.setStandardOutputFile(pair.programEnd());
        rb.start("rb", { "--ymodem", "-y" });
        QProcess send;
        // in/m.lxm still holds the original data, so rb's copy in back must equal data byte for
        // byte.
        run(send, { "ymodem-send", "--port", pair.linkEnd(), dir.filePath("in/m.lxm") });
        QVERIFY(send.waitForFinished(120000));
        QCOMPARE(send.exitCode(), 0);
        QVERIFY(rb.waitForFinished(60000));
        QFile back(dir.filePath("back/m.lxm"));
        QVERIFY(back.open(QIODevice::ReadOnly));
        QCOMPARE(back.readAll(), data);
    }
};

QTEST_GUILESS_MAIN(TestCtlLink)
#include "tst_ctl_link.moc"
