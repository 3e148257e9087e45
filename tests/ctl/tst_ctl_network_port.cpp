/*
 * Drives the lirexctl program as a child process against an emulated device reached over TCP. The
 * device is reached either through a ser2net process relaying the emulator's pseudo-terminal or
 * through the emulator's own listening console. Each test starts a LxDeviceProcess, optionally a
 * Ser2NetProcess and an SmtpTestServer, builds a private environment pointing at them, writes a
 * small mailbox base, and runs lirexctl with --port set to the network URL. Results are judged by
 * exit status, the Russian progress lines on standard output, the files in the download directory
 * and the mails the SMTP server counted. Some slots instead use NetworkPort, NetworkTransport and
 * probeNetworkPort in-process to inspect the line set-up and the probe text.
 */
#include "core/network_port.h"
#include "link/device_lock.h"
#include "link/network_probe.h"
#include "link/network_transport.h"
#include "model/cp1251.h"
#include "model/ini_file.h"
#include "support/lxdevice_process.h"
#include "support/private_user.h"
#include "support/ser2net_process.h"
#include "support/smtp_test_server.h"
#include "support/test_wav.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

// The device behind a device server: ser2net on loopback serving the emulator's
// pseudo-terminal, raw and as Telnet with the com port option; and the emulator's own TCP
// console.

namespace {

// Outcome of one lirexctl run; status stays -1 when the process did not finish in time, and -2
// marks a crash.
struct Run {
    int status = -1;
    QString out;
    QString err;
};

// Runs the binary named by LIREX_LIREXCTL and waits up to 120 s; output is read only after the
// process ends, so a timed-out run returns empty text with status -1.
Run lirexctl(const QStringList& args, const QProcessEnvironment& env)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(qEnvironmentVariable("LIREX_LIREXCTL"), args);
    Run run;
    if (!process.waitForFinished(120000))
        return run;
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// True only if the file opened and every byte was written, so callers can wrap it in QVERIFY.
bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// An unreadable file yields the marker "<missing>", so comparing two missing files or a missing
// file with an empty one still shows up in the failure text.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Device audio full of the byte 255, which Telnet doubles on the wire.
QByteArray audioWithIac()
{
    // Sixteen rounds of a 0..255 ramp plus 300 bytes of 0xFF give 16 × 556 = 8896 bytes, of which
    // 16 × 301 = 4816 are 255.
    QByteArray audio;
    for (int round = 0; round < 16; ++round) {
        for (int i = 0; i < 256; ++i)
            audio += char(i);
        audio += QByteArray(300, char(0xFF));
    }
    return audio;
}

// Mailbox 25 with password 63, saving locally into `dl` and deleting after download; with `email`
// it also forwards each message to a fixed address, which the tests count on the SMTP test server.
QByteArray base(const QString& dl, bool email)
{
    return "[25]\r\nOwnerNum=25\r\nPwd=63\r\nPCSaveLocally=1\r\nPCDeleteAfterDownload=1\r\nPCDownloadPath="
        + dl.toUtf8() + "\r\n"
        + (email ? QByteArray("PCFwdToEmail=1\r\nPCFwdEmail=owner@example.org\r\n") : QByteArray());
}

} // namespace

// Each slot starts its own device and servers in a fresh temporary directory, so rows share no
// state.
class tst_ctl_network_port : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A whole check with e-mail and a settings read through the device server (and through the
    // emulator's own TCP console): the message, 255 bytes and all, arrives as over the cable.
    void checkThroughTheNetwork_data()
    {
        // The row value picks the server: ser2net in raw TCP, ser2net with the Telnet com port
        // option, or the emulator's own listener.
        QTest::addColumn<QString>("server");
        QTest::newRow("ser2net raw") << "raw";
        QTest::newRow("ser2net rfc2217") << "rfc2217";
        QTest::newRow("lxdevice --listen") << "lxdevice";
    }

    void checkThroughTheNetwork()
    {
        QFETCH(QString, server);
        QTemporaryDir root;
        LxDeviceProcess device;
        QVERIFY(startDevice(
            device, root.path(), server == "lxdevice" ? QStringList { "--listen", "0" } : QStringList {}));
        QString url;
        Ser2NetProcess ser2net;
        // Only the emulator started with "--listen 0" serves the URL itself, reported as its next
        // output line; otherwise ser2net relays the pseudo-terminal.
        if (server == "lxdevice") {
            url = QString::fromLatin1(device.nextOutputLine());
        } else {
            QVERIFY2(ser2net.start(device.devicePath,
                         server == "raw" ? Ser2NetProcess::Protocol::Raw : Ser2NetProcess::Protocol::Rfc2217),
                qPrintable(ser2net.error()));
            url = ser2net.url();
        }
        // Each of the three URL forms must be recognised as network text before lirexctl is given
        // it.
        QVERIFY2(NetworkPort::isNetworkText(url), qPrintable(url));

        const QString audio = root.filePath("iac.lxm");
        QVERIFY(writeAll(audio, audioWithIac()));
        // The 255-heavy audio goes onto the device as a new message of mailbox 25, the section the
        // base describes.
        QVERIFY(device.control("add-message 25 " + QFile::encodeName(audio) + " new").startsWith("OK"));
        SmtpTestServer smtp;
        QVERIFY2(smtp.start(), qPrintable(smtp.error()));
        const QProcessEnvironment env = privateEnvironment(root.path(), smtp.port());
        const QString expected = root.filePath("expected.wav");
        // The reference WAV comes from lirexctl's own conversion of the same bytes, so any 255
        // lost or left doubled on the wire would make the final byte comparison fail.
        QCOMPARE(lirexctl({ "adpcm-to-wav", audio, expected }, env).status, 0);

        const QString dl = root.filePath("dl");
        const QString lmb = root.filePath("b.lmb");
        QVERIFY(writeAll(lmb, base(dl, true)));
        const Run run = lirexctl({ "check", lmb, "--port", url }, env);
        QVERIFY2(run.status == 0, qPrintable(run.err + run.out));
        QVERIFY2(run.out.contains(QStringLiteral("Загрузка сообщения 1/1... OK")), qPrintable(run.out));
        QVERIFY2(
            run.out.contains(QStringLiteral("Удаление сообщений из устройства... OK")), qPrintable(run.out));
        // Exactly one mail and one saved file show the message was fetched once.
        QCOMPARE(smtp.messages().size(), 1);
        const QStringList files = QDir(dl).entryList(QDir::Files);
        QCOMPARE(files.size(), 1);
        QVERIFY(readAll(dl + "/" + files.first()) == readAll(expected));

        const QString lxc = root.filePath("read.lxc");
        // A second run reads the SYSPARAM and MAILBOX(0) tables over the same URL into an .lxc
        // file.
        const Run read
            = lirexctl({ "settings", "read", lxc, "--port", url, "--tables", "SYSPARAM,MAILBOX(0)" }, env);
        QVERIFY2(read.status == 0, qPrintable(read.err + read.out));
        QCOMPARE(IniFile(lxc).readString("MAILBOX(0)", "OwnerNum", {}), QByteArray("25"));
    }

    // The com port set-up moves a line that the server opened at 9600 8N1 to 38400 8N2, as the
    // server reports and as the serial device itself then stands.
    void lineSetUpThroughRfc2217()
    {
        QTemporaryDir root;
        LxDeviceProcess device;
        QVERIFY(startDevice(device, root.path()));
        Ser2NetProcess ser2net;
        // The server opens the line at 9600 8N1, so the values checked below can only come from
        // the transport's own com port set-up.
        QVERIFY2(ser2net.start(device.devicePath, Ser2NetProcess::Protocol::Rfc2217, "9600n81"),
            qPrintable(ser2net.error()));
        NetworkPort port;
        QVERIFY(NetworkPort::parse(ser2net.url(), port));
        NetworkTransport transport(port);
        QByteArray problem;
        QVERIFY2(transport.open(problem), problem.constData());
        QCOMPARE(transport.session().reportedBaud(), quint32(38400));
        QCOMPARE(transport.session().reportedStopSize(), 2);
        QCOMPARE(transport.session().reportedDataSize(), 8);
        // In RFC 2217 parity value 1 is "none", which the PARENB check on the device agrees with.
        QCOMPARE(transport.session().reportedParity(), 1);

        // The pseudo-terminal is opened non-blocking and without becoming the controlling terminal
        // only to read its attributes, and closed before the compares so a failing QCOMPARE does
        // not leave it open.
        const int fd = ::open(device.devicePath.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        QVERIFY(fd >= 0);
        termios tio {};
        const int got = ::tcgetattr(fd, &tio);
        ::close(fd);
        QCOMPARE(got, 0);
        QCOMPARE(cfgetospeed(&tio), speed_t(B38400));
        QVERIFY(tio.c_cflag & CSTOPB);
        QCOMPARE(tio.c_cflag & CSIZE, tcflag_t(CS8));
        QVERIFY(!(tio.c_cflag & PARENB));
        QVERIFY(!(tio.c_cflag & CRTSCTS));
        transport.close();
    }

    // The port dialog's test: what it found; a device in use by a check is left alone.
    void probe()
    {
        QTemporaryDir root;
        LxDeviceProcess device;
        QVERIFY(startDevice(device, root.path()));
        Ser2NetProcess ser2net;
        QVERIFY2(
            ser2net.start(device.devicePath, Ser2NetProcess::Protocol::Rfc2217), qPrintable(ser2net.error()));
        // The probe text is code page 1251 and names the loopback address with the port ser2net
        // listens on.
        const NetworkProbe found = probeNetworkPort(ser2net.url());
        QVERIFY(found.connected);
        QVERIFY(found.answered);
        QCOMPARE(Cp1251::toUnicode(found.text),
            QStringLiteral(
                "Соединение с 127.0.0.1:%1 установлено, линия настроена: 38400 8N2. Устройство отвечает.")
                .arg(ser2net.port()));

        // Holding the DeviceLock for the same URL stands in for a running check; the probe then
        // does not connect at all.
        DeviceLock inUse(ser2net.url());
        QVERIFY(inUse.tryLock());
        const NetworkProbe busy = probeNetworkPort(ser2net.url());
        QVERIFY(!busy.connected);
        QCOMPARE(busy.text, CP("Устройство занято другой проверкой"));
    }

    // The server stopped in the middle of a download: the check reports the lost line, nothing
    // is kept or sent, the message stays on the device; the next check delivers it once.
    void serverStoppedMidTransfer()
    {
        QTemporaryDir root;
        LxDeviceProcess device;
        QVERIFY(startDevice(device, root.path(), { "--baud", "38400" }));
        const QString wav = root.filePath("m.wav");
        // 4 * 16000 is the length handed to writeTestWav; with the device at 38400 baud the
        // download lasts long enough to be cut off midway.
        writeTestWav(wav, 4 * 16000);
        QVERIFY(device.control("add-message 25 " + QFile::encodeName(wav) + " new").startsWith("OK"));
        Ser2NetProcess ser2net;
        QVERIFY2(
            ser2net.start(device.devicePath, Ser2NetProcess::Protocol::Rfc2217), qPrintable(ser2net.error()));
        SmtpTestServer smtp;
        QVERIFY2(smtp.start(), qPrintable(smtp.error()));
        const QProcessEnvironment env = privateEnvironment(root.path(), smtp.port());
        const QString dl = root.filePath("dl");
        const QString lmb = root.filePath("b.lmb");
        QVERIFY(writeAll(lmb, base(dl, true)));

        // The check runs as a live process rather than through lirexctl() so that ser2net can be
        // stopped while it is still downloading.
        QProcess check;
        check.setProcessEnvironment(env);
        check.start(qEnvironmentVariable("LIREX_LIREXCTL"), { "check", lmb, "--port", ser2net.url() });
        QVERIFY(check.waitForStarted(20000));
        QByteArray out;
        // This count line appears before the download starts, so the one-second wait below falls
        // inside the transfer.
        QVERIFY2(waitForOutput(check, out, QStringLiteral("Новых сообщений: 1, всего сообщений: 1")),
            out.constData());
        QTest::qWait(1000); // well into the transfer of about 8 s
        ser2net.stop();
        QVERIFY(check.waitForFinished(60000));
        out += check.readAllStandardOutput();
        const QString text = QString::fromUtf8(out);
        QVERIFY2(text.contains(QStringLiteral("Загрузка сообщения 1/1... Ошибка 100")), qPrintable(text));
        // Hidden files are listed too, so a partial or temporary download left behind would also
        // fail the test.
        QVERIFY(QDir(dl).entryList(QDir::Files | QDir::Hidden).isEmpty());
        QCOMPARE(smtp.messages().size(), 0);
        // The device gives its unanswered transfer up (after its own time limit, here at once).
        QCOMPARE(device.control("drop"), QByteArray("OK"));

        // ser2net comes back on the same port, so the same base and URL serve the retry.
        QVERIFY2(
            ser2net.start(device.devicePath, Ser2NetProcess::Protocol::Rfc2217, "38400n82", ser2net.port()),
            qPrintable(ser2net.error()));
        const Run again = lirexctl({ "check", lmb, "--port", ser2net.url() }, env);
        QVERIFY2(again.status == 0, qPrintable(again.out + again.err));
        QVERIFY(again.out.contains(QStringLiteral("Новых сообщений: 1, всего сообщений: 1")));
        QCOMPARE(QDir(dl).entryList(QDir::Files).size(), 1);
        QCOMPARE(smtp.messages().size(), 1);
        // A third check finds the mailbox empty and the mail count unchanged, so the retried
        // message was delivered exactly once.
        const Run third = lirexctl({ "check", lmb, "--port", ser2net.url() }, env);
        QVERIFY2(third.out.contains(QStringLiteral("Новых сообщений: 0, всего сообщений: 0")),
            qPrintable(third.out));
        QCOMPARE(smtp.messages().size(), 1);
    }

    // A port that cannot be reached: result 106 with the host, the port and the cause. The
    // unknown host is a name no resolver is asked about (a label longer than 63 characters).
    void unreachable_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("message");
        // closedPort() gives a local port expected to refuse connections, used for both the raw
        // and the RFC 2217 scheme.
        const QString closed = QStringLiteral("127.0.0.1:%1").arg(SmtpTestServer::closedPort());
        const QString unknown = QString(70, QLatin1Char('x')) + QStringLiteral(".invalid:2000");
        QTest::newRow("refused") << "tcp://" + closed
                                 << "Нет соединения с " + closed + ": соединение отклонено.";
        QTest::newRow("refused, rfc2217")
            << "rfc2217://" + closed << "Нет соединения с " + closed + ": соединение отклонено.";
        QTest::newRow("unknown host")
            << "rfc2217://" + unknown << "Нет соединения с " + unknown + ": узел не найден.";
        // A URL without a port number gets its own message naming the whole URL rather than a host
        // and port.
        QTest::newRow("no port number") << "tcp://127.0.0.1"
                                        << "Не указан номер порта: tcp://127.0.0.1";
    }

    void unreachable()
    {
        QFETCH(QString, url);
        QFETCH(QString, message);
        QTemporaryDir root;
        // The SMTP port handed to the environment is the closed one as well, since no mail step is
        // expected.
        const QProcessEnvironment env = privateEnvironment(root.path(), SmtpTestServer::closedPort());
        const QString lmb = root.filePath("b.lmb");
        // A base without any download settings suffices, because the check is expected to stop at
        // connecting.
        QVERIFY(writeAll(lmb, "[25]\r\nOwnerNum=25\r\nPwd=63\r\n"));
        const Run run = lirexctl({ "check", lmb, "--port", url }, env);
        // Only a non-zero status is required; the report line below carries the 106 code.
        QVERIFY(run.status != 0);
        QVERIFY2(run.out.contains(QStringLiteral("Подключение к ящику 25... Ошибка 106: ") + message),
            qPrintable(run.out));
    }
};

// QTEST_GUILESS_MAIN runs the slots under a QCoreApplication, without any GUI.
QTEST_GUILESS_MAIN(tst_ctl_network_port)
#include "tst_ctl_network_port.moc"
