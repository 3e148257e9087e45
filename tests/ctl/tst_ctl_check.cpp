/*
 * Runs the lirexctl program named by LIREX_LIREXCTL as a child process and checks its exit status,
 * standard output and standard error for the check and watch commands. The lirexctl helper runs
 * one command to completion and packs the result into a Run. writeAll and readAll make the mailbox
 * base files and read back the logs. addMessage puts a recording into mailbox 25 of an emulated
 * device through the device's control channel. Tests that need a device start an LxDeviceProcess,
 * and an SmtpTestServer where mail is forwarded, then point the program at them through
 * privateEnvironment and --port.
 */
#include "model/cp1251.h"
#include "support/lxdevice_process.h"
#include "support/private_user.h"
#include "support/smtp_test_server.h"
#include "support/test_wav.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Result of one lirexctl run. status stays -1 when the run did not finish in time and is -2 when
// the process did not exit normally, so neither case can pass for the exit codes 0, 1 or 2 that
// the tests expect.
struct Run {
    int status = -1;
    QString out;
    QString err;
};

// Starts the program under env and waits up to 120 s for it. On a timeout it returns the default
// Run (status -1, empty streams) without reading any output.
Run lirexctl(
    const QStringList& args, const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(qEnvironmentVariable("LIREX_LIREXCTL"), args);
    Run run;
    if (!process.waitForFinished(120000))
        return run;
    // A crash becomes -2 instead of whatever exitCode() reports for it.
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// QVERIFY in a void helper returns only from the helper; the failure is still recorded against the
// running test.
void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as "<missing>", so a comparison with expected contents
    // fails with a visible value instead of matching empty contents.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

bool addMessage(LxDeviceProcess& device, const QString& root, int seconds)
{
    const QString wav = root + "/m.wav";
    // The length argument is seconds times 16000, for example 16000 for 1 s and 64000 for 4 s.
    writeTestWav(wav, seconds * 16000);
    // The control command adds the file to mailbox 25 as a new message. Success is a reply
    // beginning with "OK"; encodeName gives the path in the local 8-bit encoding the command line
    // is built from.
    return device.control("add-message 25 " + QFile::encodeName(wav) + " new").startsWith("OK");
}

} // namespace

class tst_ctl_check : public QObject {
    Q_OBJECT
private:
    // Shared by every refused row; each row rewrites bad.lmb inside it.
    QTemporaryDir m_dir;

private Q_SLOTS:
    // Wrong usage and bases that cannot be opened: status 2, one line on standard error.
    void refused_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::newRow("no base") << QStringList { "check" } << "check needs one mailbox base";
        QTest::newRow("two bases") << QStringList { "check", "a.lmb", "b.lmb" }
                                   << "check needs one mailbox base";
        QTest::newRow("watch without base") << QStringList { "watch" } << "watch needs one mailbox base";
        QTest::newRow("missing port value")
            << QStringList { "check", "a.lmb", "--port" } << "--port needs a value";
        // An empty message always passes the contains() check, so rows with "" are held only to
        // status 2, one stderr line and empty stdout.
        QTest::newRow("bad model") << QStringList { "check", "a.lmb", "--model", "7" } << "";
        QTest::newRow("unknown option") << QStringList { "check", "--fast", "a.lmb" } << "";
        QTest::newRow("missing base")
            << QStringList { "check", "/nonexistent/a.lmb" } << "no such mailbox base";
        QTest::newRow("refused value") << QStringList { "check", "BAD" } << "";
    }

    void refused()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        const QString bad = m_dir.filePath("bad.lmb");
        // PCSaveLocally=7 is the value the "refused value" row expects the program to reject with
        // status 2.
        writeAll(bad, "[25]\r\nOwnerNum=25\r\nPCSaveLocally=7\r\n");
        // Only the "refused value" row holds the word BAD; in every other row this replacement
        // changes nothing.
        args.replaceInStrings(QStringLiteral("BAD"), bad);
        const Run run = lirexctl(args);
        QCOMPARE(run.status, 2);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        // Exactly one newline on standard error means exactly one line of error text.
        QCOMPARE(run.err.count(QLatin1Char('\n')), 1);
        QVERIFY(run.out.isEmpty());
    }

    // One check with the stored settings: report lines on standard output as they are
    // finished, the log file in cp1251, status 0; a busy device makes it 1.
    void checkAgainstTheDevice()
    {
        QTemporaryDir root;
        LxDeviceProcess device;
        QVERIFY(startDevice(device, root.path()));
        QVERIFY(addMessage(device, root.path(), 1));
        SmtpTestServer server;
        QVERIFY2(server.start(), qPrintable(server.error()));
        const QProcessEnvironment env = privateEnvironment(root.path(), server.port());
        const QString base = root.filePath("b.lmb");
        const QString dl = root.filePath("dl");
        writeAll(base,
            "[25]\r\nOwnerNum=25\r\nPwd=63\r\nPCSaveLocally=1\r\nPCFwdToEmail=1\r\nPCDeleteAfterDownload="
            "1\r\n"
            "PCDownloadPath="
                + dl.toUtf8() + "\r\nPCFwdEmail=owner@example.org\r\n");
        const QString log = root.filePath("log.txt");
        const QString port = QString::fromLocal8Bit(device.devicePath);

        const Run run = lirexctl({ "check", base, "--port", port, "--log", log }, env);
        QVERIFY2(run.status == 0, qPrintable(run.err + run.out));
        const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // The first line is compared only by its ending, because whatever is printed before "
        // Проверка, база: " is not fixed here.
        QVERIFY2(lines.value(0).endsWith(QStringLiteral(" Проверка, база: ") + base), qPrintable(run.out));
        // The remaining lines must match exactly and in this order: connection, count, download,
        // saved folder, mail sent, deletion.
        QCOMPARE(lines.mid(1),
            QStringList({ "Подключение к ящику 25... OK", "Новых сообщений: 1, всего сообщений: 1",
                "Загрузка сообщения 1/1... OK", "Cообщение помещено в папку " + dl,
                "Отправка сообщения на owner@example.org... OK", "Удаление сообщений из устройства... OK" }));
        // The log carries the same lines as standard output, each ended by CRLF including the
        // last, and encoded in cp1251 rather than the UTF-8 of standard output.
        QCOMPARE(
            readAll(log), Cp1251::fromUnicode(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
        // The single message forwarded above arrived at the test SMTP server.
        QCOMPARE(server.messages().size(), 1);

        // With the emulator set busy, the next check fails at the connection step with Ошибка 105
        // and exits with status 1 instead of 0.
        QCOMPARE(device.control("busy on"), QByteArray("OK"));
        const Run busy = lirexctl({ "check", base, "--port", port }, env);
        QCOMPARE(busy.status, 1);
        QVERIFY2(
            busy.out.contains(QStringLiteral("Подключение к ящику 25... Ошибка 105")), qPrintable(busy.out));
    }

    // Automatic mode without a window: the first check 3 s after the start; SIGTERM while it
    // waits for the next one ends it with status 0.
    void watchEndsOnSigterm()
    {
        QTemporaryDir root;
        LxDeviceProcess device;
        QVERIFY(startDevice(device, root.path()));
        const QString base = root.filePath("b.lmb");
        writeAll(base, "[25]\r\nOwnerNum=25\r\nPwd=63\r\n");
        QProcess watch;
        // This base forwards nothing, so the mail port can be SmtpTestServer::closedPort(); only
        // the device has to be reachable.
        watch.setProcessEnvironment(privateEnvironment(root.path(), SmtpTestServer::closedPort()));
        watch.start(qEnvironmentVariable("LIREX_LIREXCTL"),
            { "watch", base, "--port", QString::fromLocal8Bit(device.devicePath) });
        QVERIFY(watch.waitForStarted(20000));
        QByteArray out;
        // The zero-count line shows that the first check has finished and the watch is now waiting
        // for its next one.
        QVERIFY2(waitForOutput(watch, out, QStringLiteral("Новых сообщений: 0, всего сообщений: 0")),
            out.constData());
        // On Unix, terminate() sends SIGTERM.
        watch.terminate();
        QVERIFY(watch.waitForFinished(60000));
        // A normal exit with code 0 shows the signal was handled by the program and did not kill
        // it.
        QCOMPARE(watch.exitStatus(), QProcess::NormalExit);
        QCOMPARE(watch.exitCode(), 0);
    }

    // SIGTERM during a download ends the check at its next wait: the message stays new on the
    // device, nothing of it is left in the download folder, and a later check takes it whole.
    void sigtermDuringDownload()
    {
        QTemporaryDir root;
        LxDeviceProcess device;
        // The lower baud rate and the 4-second message make the download take long enough for
        // terminate() to arrive while it is still running.
        QVERIFY(startDevice(device, root.path(), { "--baud", "38400" }));
        QVERIFY(addMessage(device, root.path(), 4));
        const QProcessEnvironment env = privateEnvironment(root.path(), SmtpTestServer::closedPort());
        const QString base = root.filePath("b.lmb");
        const QString dl = root.filePath("dl");
        writeAll(base, "[25]\r\nOwnerNum=25\r\nPwd=63\r\nPCDownloadPath=" + dl.toUtf8() + "\r\n");
        const QString port = QString::fromLocal8Bit(device.devicePath);

        QProcess watch;
        watch.setProcessEnvironment(env);
        watch.start(qEnvironmentVariable("LIREX_LIREXCTL"), { "watch", base, "--port", port });
        QVERIFY(watch.waitForStarted(20000));
        QByteArray out;
        // The count line is printed just before the download starts, so terminating right after it
        // lands inside the download.
        QVERIFY2(waitForOutput(watch, out, QStringLiteral("Новых сообщений: 1, всего сообщений: 1")),
            out.constData());
        watch.terminate();
        QVERIFY(watch.waitForFinished(60000));
        // Appends whatever was printed after waitForOutput returned, including the interruption
        // lines.
        out += watch.readAllStandardOutput();
        QCOMPARE(watch.exitStatus(), QProcess::NormalExit);
        QCOMPARE(watch.exitCode(), 0);
        const QString text = QString::fromUtf8(out);
        // The download line ends with Ошибка 101 and is followed directly by "Проверка прервана".
        QVERIFY2(text.contains(QStringLiteral("Загрузка сообщения 1/1... Ошибка 101\nПроверка прервана\n")),
            qPrintable(text));
        // Hidden files are counted too, so a partial file under a hidden name would also fail this
        // check.
        QVERIFY(QDir(dl).entryList(QDir::Files | QDir::Hidden).isEmpty());

        // A fresh check still counts the message as new, and it saves exactly one whole file.
        const Run again = lirexctl({ "check", base, "--port", port }, env);
        QVERIFY2(again.status == 0, qPrintable(again.out + again.err));
        QVERIFY(again.out.contains(QStringLiteral("Новых сообщений: 1, всего сообщений: 1")));
        QCOMPARE(QDir(dl).entryList(QDir::Files).size(), 1);
    }
};

// QTEST_GUILESS_MAIN builds main() around a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(tst_ctl_check)
#include "tst_ctl_check.moc"
