// lirexctl diag, firmware and reset against the device emulator: the log's lines until a
// signal and the menu left cleanly, the boot-loader dialogues driven by Enter, the reset's
// question, cancelling by a signal, and the refusals of bad arguments.
#include "support/lxdevice_process.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>

// Every slot starts lirexctl directly with QProcess. Device slots start an LxDeviceProcess, mostly
// with --state in a fresh temporary folder, and steer it through control().
class TestCtlMaintenance : public QObject {
    Q_OBJECT

    QString m_lirexctl;

    // Polls for text every 100 ms for at most ms milliseconds. peek copies up to 1 MiB of the
    // current read channel without consuming it, so prompts can be awaited repeatedly and
    // readAllStandardOutput still returns the whole output later.
    static bool waitForOutput(QProcess& process, const QString& text, int ms = 20000)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms) {
            if (QString::fromUtf8(process.peek(1 << 20)).contains(text))
                return true;
            process.waitForReadyRead(100);
        }
        return false;
    }

private slots:
    void initTestCase()
    {
        m_lirexctl = qEnvironmentVariable("LIREX_LIREXCTL");
        QVERIFY2(QFile::exists(m_lirexctl), "LIREX_LIREXCTL does not name the built lirexctl");
        // Children inherit this environment, so unsetting LIREX_PORT makes them see only a port
        // given on their own command line.
        qunsetenv("LIREX_PORT");
    }

    void refusals_data()
    {
        // Every row here expects exit 2, the no-such-port rows included; only the standard error
        // fragment differs.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("stderrHas");
        QTest::newRow("firmware without a file") << QStringList { "firmware" } << "firmware";
        QTest::newRow("firmware, missing file") << QStringList { "firmware", "/nonexistent/lx.bin" } << "Файл не найден.";
        // A missing path and a folder get the same file-not-found text.
        QTest::newRow("firmware, a folder") << QStringList { "firmware", "/" } << "Файл не найден.";
        QTest::newRow("reset, stray word") << QStringList { "reset", "now" } << "reset";
        QTest::newRow("diag, bad ports") << QStringList { "diag", "--ports", "0,x" } << "--ports";
        QTest::newRow("diag, no such port") << QStringList { "diag", "--port", "/nonexistent/tty" } << "Ошибка 106";
        QTest::newRow("clock, bad time") << QStringList { "clock", "--set", "2001-13-01 00:00:00" } << "--set";
        QTest::newRow("clock, no such port") << QStringList { "clock", "--port", "/nonexistent/tty", "--password", "1" }
                                             << "Не удалось открыть COM порт.";
        QTest::newRow("info, stray word") << QStringList { "info", "now" } << "info";
    }
    void refusals()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, stderrHas);
        QProcess process;
        process.start(m_lirexctl, args);
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitCode(), 2);
        const QString err = QString::fromUtf8(process.readAllStandardError());
        QVERIFY2(err.contains(stderrHas), qPrintable(err));
    }

    // Lines of the lines asked for and the system records, until SIGTERM; the menu is left.
    void diag()
    {
        QTemporaryDir dir;
        LxDeviceProcess device;
        QVERIFY(device.start({ "--state", dir.path() }));
        // Changing the emulator's stream period lets twenty lines arrive well inside the 30 s wait
        // below.
        QCOMPARE(device.control("stream-period 20"), QByteArray("OK"));
        QProcess process;
        process.start(m_lirexctl,
            { "diag", "--port", QString::fromLocal8Bit(device.devicePath), "--ports", "1,2", "--system" });
        QElapsedTimer clock;
        clock.start();
        // Counts newlines in the unread output without consuming it, until there are 20 or 30 s
        // have passed.
        while (process.peek(1 << 20).count('\n') < 20 && clock.elapsed() < 30000)
            process.waitForReadyRead(100);
        // terminate sends SIGTERM. A normal exit with code 0 afterwards shows lirexctl handles the
        // signal and quits by itself instead of being killed.
        process.terminate();
        QVERIFY(process.waitForFinished(20000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
        // Splitting at '\n' leaves the text after the final newline as the last element, which the
        // loop below skips by stopping at i + 1.
        const QList<QByteArray> lines = process.readAllStandardOutput().split('\n');
        QVERIFY(lines.size() > 20);
        const QRegularExpression format(
            QStringLiteral(R"(^([12*]) \| (<<<|>>>|INF) \| \d\d\.\d\d\.\d\d \d\d:\d\d:\d\d  \| .*\r$)"));
        for (qsizetype i = 0; i + 1 < lines.size(); ++i)
            QVERIFY2(format.match(QString::fromLatin1(lines.at(i))).hasMatch(), lines.at(i).constData());
        // The emulator being back in mode=password is how the test sees that the menu was left
        // after the signal.
        QVERIFY(device.control("status").contains("mode=password"));
    }

    // clock prints the device clock, sets it and reads it back; a garbage answer and a wrong
    // password are failures; info prints the model, the version and the free minutes.
    void clockAndInfo()
    {
        QTemporaryDir dir;
        LxDeviceProcess device;
        QVERIFY(device.start({ "--state", dir.path() }));
        const QString port = QString::fromLocal8Bit(device.devicePath);
        // Runs lirexctl with args plus --port. On an unexpected exit code it logs standard error
        // and returns "<exit>", which matches no expected value, so the comparing check fails with
        // the reason in the log.
        auto run = [&](const QStringList& args, int exitCode) {
            QProcess process;
            process.start(m_lirexctl, args + QStringList { "--port", port });
            process.waitForFinished(60000);
            if (process.exitCode() != exitCode)
                qWarning("%s", process.readAllStandardError().constData());
            return process.exitCode() == exitCode ? QString::fromUtf8(process.readAllStandardOutput()) : QString("<exit>");
        };
        // left(18) keeps "2001-01-01 00:00:0", so any second from 0 to 9 after the set is
        // accepted.
        QCOMPARE(run({ "clock", "--password", "8261", "--set", "2001-01-01 00:00:00" }, 0).left(18),
            QStringLiteral("2001-01-01 00:00:0"));
        const QString now = run({ "clock", "--password", "8261", "--set", "now" }, 0).trimmed();
        const QDateTime read = QDateTime::fromString(now, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        // After "now" is set, the time read back must be within 30 s of the test's own clock.
        QVERIFY2(read.isValid() && qAbs(read.secsTo(QDateTime::currentDateTime())) < 30, qPrintable(now));
        QVERIFY(QDateTime::fromString(run({ "clock", "--password", "8261" }, 0).trimmed(), "yyyy-MM-dd HH:mm:ss").isValid());
        QCOMPARE(device.control("clock-answer 311299 2359 59"), QByteArray("OK"));
        QCOMPARE(run({ "clock", "--password", "8261" }, 0), QStringLiteral("2099-12-31 23:59:59\n"));
        QCOMPARE(device.control("clock-answer garbage"), QByteArray("OK"));
        // A garbage answer and the wrong password 1234 both must give exit 1 with nothing on
        // standard output.
        QCOMPARE(run({ "clock", "--password", "8261" }, 1), QString());
        QCOMPARE(run({ "clock", "--password", "1234" }, 1), QString());
        // Returns the emulator to its own clock before the steps that follow.
        QCOMPARE(device.control("clock-answer off"), QByteArray("OK"));
        {
            // Unattended: the password from the environment, not the command line.
            QProcess process;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("LIREX_DEVICE_PASSWORD", "8261");
            process.setProcessEnvironment(env);
            // No --password is given, so exit 0 shows the password was taken from
            // LIREX_DEVICE_PASSWORD.
            process.start(m_lirexctl, { "clock", "--port", port });
            QVERIFY(process.waitForFinished(60000));
            QCOMPARE(process.exitCode(), 0);
        }
        const QString info = run({ "info", "--password", "8261" }, 0);
        QVERIFY2(info.contains(QStringLiteral("Тип устройства: LX3103")), qPrintable(info));
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Версия ПО: \\d\\.\\d\\d\\.\\d\\d"))), qPrintable(info));
        // The free-minutes line is checked against the figure this emulator reports, 6.
        QVERIFY2(info.contains(QStringLiteral("Объем свободного места в памяти, мин: 6")), qPrintable(info));
    }

    // Enter is "Далее"; the power cycle brings the loader; the image arrives.
    void firmware()
    {
        QTemporaryDir dir;
        LxDeviceProcess device;
        QVERIFY(device.start({ "--state", dir.path(), "--off-ms", "300" }));
        // The content is arbitrary; only the file's arrival in the emulator's state folder is
        // checked.
        const QByteArray image(30000, 'w');
        QFile file(dir.filePath("lx31e0500.bin"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(image);
        file.close();
        QProcess process;
        process.start(m_lirexctl, { "firmware", file.fileName(), "--port", QString::fromLocal8Bit(device.devicePath) });
        QVERIFY(waitForOutput(process, QStringLiteral("Нажмите Enter")));
        // One newline on standard input answers the Enter prompt. The test then waits for the
        // power-off prompt before power-cycling the emulator through control.
        process.write("\n");
        QVERIFY(waitForOutput(process, QStringLiteral("Выключите устройство")));
        QCOMPARE(device.control("power-cycle"), QByteArray("OK"));
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitCode(), 0);
        QVERIFY(QString::fromUtf8(process.readAllStandardOutput())
                    .contains(QStringLiteral("Прошивка загружена успешно. Устройство перезапущено.")));
        // QTRY retries for up to 10 s, so the image need not be in firmware/ of the state folder
        // at the moment lirexctl exits.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(dir.filePath("firmware/lx31e0500.bin")), 10000);
    }

    // The question: anything but "yes" cancels; "yes" and Enter reset the device; a signal
    // before Enter cancels.
    void reset_data()
    {
        // Each row gives the extra arguments, what is typed, whether SIGINT is sent, the exit code
        // and a phrase expected on standard output.
        QTest::addColumn<QStringList>("extra");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<bool>("signal");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("says");
        QTest::newRow("no") << QStringList() << QByteArray("no\n") << false << 1 << "Операция отменена.";
        // "yes" answers the question, and the second newline is the Enter that the following
        // prompt waits for.
        QTest::newRow("yes") << QStringList() << QByteArray("yes\n\n") << false << 0 << "Настройки сброшены.";
        // --yes skips the question, so nothing is typed; SIGINT at the Enter prompt must cancel
        // with exit 1.
        QTest::newRow("--yes, Ctrl+C before Enter") << QStringList { "--yes" } << QByteArray() << true << 1
                                                    << "Операция отменена.";
    }
    void reset()
    {
        QFETCH(QStringList, extra);
        QFETCH(QByteArray, input);
        QFETCH(bool, signal);
        QFETCH(int, exitCode);
        QFETCH(QString, says);
        QTemporaryDir dir;
        LxDeviceProcess device;
        QVERIFY(device.start({ "--state", dir.path(), "--off-ms", "300" }));
        QProcess process;
        process.start(m_lirexctl, QStringList { "reset", "--port", QString::fromLocal8Bit(device.devicePath) } + extra);
        QVERIFY(process.waitForStarted());
        // All input is written at once; the child reads the lines from its standard input as its
        // prompts come.
        process.write(input);
        if (signal) {
            // SIGINT goes to the child only after its Enter prompt is seen, so the cancel is
            // tested at that prompt and not during start-up.
            QVERIFY(waitForOutput(process, QStringLiteral("Нажмите Enter")));
            ::kill(static_cast<pid_t>(process.processId()), SIGINT);
        } else if (exitCode == 0) {
            // Only the row expected to succeed drives the power cycle; the "no" row ends on its
            // own after the answer.
            QVERIFY(waitForOutput(process, QStringLiteral("Выключите устройство")));
            QCOMPARE(device.control("power-cycle"), QByteArray("OK"));
        }
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitCode(), exitCode);
        const QString out = QString::fromUtf8(process.readAllStandardOutput());
        QVERIFY2(out.contains(says), qPrintable(out));
    }
};

QTEST_GUILESS_MAIN(TestCtlMaintenance)
#include "tst_ctl_maintenance.moc"
