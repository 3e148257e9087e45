// The device emulator's diagnostic stream, boot loader (firmware upload and full reset, serial
// and USB models) and the dropped line.

#include "lxdevice_scenario.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>

class TestLxDeviceBoot : public QObject {
    Q_OBJECT

private:
    // Returns the status from the device's answer, or -1 when the answer cannot be parsed.
    static int status(PtyClient& pty, const QByteArray& command)
    {
        QByteArray text;
        int s = -1;
        return PtyClient::parseAnswer(pty.command(command), text, s) ? s : -1;
    }
    // Gives the answer text only when the status is 0; otherwise a marker string, so a comparison
    // fails with a readable value.
    static QByteArray value(PtyClient& pty, const QByteArray& command)
    {
        QByteArray text;
        int s = -1;
        if (!PtyClient::parseAnswer(pty.command(command), text, s) || s != 0)
            return "<failed>";
        return text;
    }

private slots:
    // "1" streams records in braces with other output between them, "3" stops the stream,
    // "6" leaves with its echo.
    void diagnosticStream()
    {
        QTemporaryDir dir;
        LxDeviceProcess device;
        QVERIFY(device.start({ "--state", dir.path() }));
        // A short stream period lets enough records arrive within the waiting time below.
        QCOMPARE(device.control("stream-period 40"), QByteArray("OK"));
        PtyClient pty;
        QVERIFY(pty.open(device.devicePath));
        // This login waits for the menu prompt in place of the default one.
        QVERIFY(pty.login("zorb", "Your choice: "));
        pty.take();
        pty.send("1\r");
        QVERIFY(pty.waitFor("Your choice: "));
        QVERIFY(pty.waitFor("}", 10000));
        QElapsedTimer timer;
        timer.start();
        // Collects until 12 closing braces have come in or 20 seconds have passed; the count of
        // full records is checked below.
        while (pty.received().count('}') < 12 && timer.elapsed() < 20000)
            pty.collect(100);
        const QByteArray stream = pty.take();
        const QRegularExpression record(
            QStringLiteral(R"(^([CEI]):(\d+|\*) (\d\d\.\d\d\.\d\d \d\d:\d\d:\d\d) [A-Z][A-Z0-9 #]*$)"));
        // Parsing starts after the first prompt, 13 characters long, so text printed before the
        // stream is left out.
        const QByteArray afterPrompt = stream.mid(stream.indexOf("Your choice: ") + 13);
        int records = 0;
        qsizetype from = 0;
        qsizetype open;
        while ((open = afterPrompt.indexOf('{', from)) >= 0) {
            const qsizetype close = afterPrompt.indexOf('}', open);
            // A record cut off at the end of the capture has no closing brace and ends the scan.
            if (close < 0)
                break;
            const QString text = QString::fromLatin1(afterPrompt.mid(open + 1, close - open - 1));
            const auto match = record.match(text);
            QVERIFY2(match.hasMatch(), qPrintable(text));
            // The timestamp is dd.dd.dd dd:dd:dd, 17 characters.
            QCOMPARE(match.captured(3).size(), 17);
            if (match.captured(2) != "*")
                QVERIFY(match.captured(2).toInt() < 6); // the serial model's six lines
            ++records;
            from = close + 1;
        }
        QVERIFY(records >= 10);

        pty.send("3\r");
        QVERIFY(pty.waitFor("3\r"));
        QVERIFY(pty.waitFor("Your choice: "));
        pty.collect(500);
        const QByteArray tail = pty.take();
        // Only the part after the last prompt is checked, so records sent before "3" took effect
        // do not count.
        QVERIFY2(!tail.mid(tail.lastIndexOf("Your choice: ")).contains('{'), tail.constData());

        pty.send("6\r");
        QVERIFY(pty.waitFor("6\r"));
        QVERIFY(pty.waitFor("Password: "));
        QVERIFY(pty.login("8261"));
    }

    // Power cycle of the serial model: silence while off, then the boot loader takes a firmware
    // image by YMODEM (sb) into the state folder and starts the program.
    void firmwareUpload()
    {
        // The upload uses the sb program from lrzsz; without it the test is skipped.
        if (QStandardPaths::findExecutable("sb").isEmpty())
            QSKIP("lrzsz is not installed (scripts/setup installs it)");
        QTemporaryDir dir;
        LxDeviceProcess device;
        QVERIFY(device.start({ "--state", dir.path(), "--off-ms", "1000" }));
        PtyClient pty;
        QVERIFY(pty.open(device.devicePath));
        QVERIFY(pty.login("8261"));
        QCOMPARE(device.control("power-cycle"), QByteArray("OK"));
        pty.take();
        // A command sent while the power is off must get no answer; the check that no "OK" came
        // follows once the boot loader is up.
        pty.send(" geto 90 ");
        QVERIFY(pty.waitFor("Press L to load new program", 20000));
        QVERIFY(!pty.received().contains("OK"));
        pty.take();
        pty.send("L");
        QVERIFY(pty.waitFor("Load new program(Y/N)?", 3000));
        pty.send("Y");
        QVERIFY(pty.waitFor("Start YModem upload", 3000));
        pty.take();

        QTemporaryDir from;
        QByteArray image(70000, '\0');
        for (int i = 0; i < image.size(); ++i)
            image[i] = static_cast<char>((i * 7919) >> 3);
        Scenario::writeFile(from.filePath("lx31e0412.bin"), image);
        QProcess sb;
        sb.setWorkingDirectory(from.path());
        // sb takes the device node as its standard input and output, so it talks to the boot
        // loader directly.
        sb.setStandardInputFile(QString::fromLocal8Bit(device.devicePath));
        sb.setStandardOutputFile(QString::fromLocal8Bit(device.devicePath));
        sb.start(QStandardPaths::findExecutable("sb"), { "--ymodem", "-k", "-q", "lx31e0412.bin" });
        QVERIFY(sb.waitForFinished(120000));
        QCOMPARE(sb.exitCode(), 0);
        QVERIFY(pty.waitFor("Launching program...", 10000));
        QCOMPARE(Scenario::readFile(dir.filePath("firmware/lx31e0412.bin")), image);
        QVERIFY(pty.waitFor("Press R in 3s for repairs menu"));
        QVERIFY(pty.waitFor("Ready", 10000));
        QVERIFY(pty.login("8261"));
    }

    // The full reset: "R", "RESET", six progress lines, and the device is back at its defaults.
    void fullReset()
    {
        QTemporaryDir dir;
        Scenario::writeMailboxes(dir.path(), Scenario::threeMessages());
        Scenario::writeFile(dir.filePath("files/2001/WELCOME.lxm"), Scenario::deviceAudio(800));
        LxDeviceProcess device;
        QVERIFY(device.start({ "--state", dir.path(), "--off-ms", "500" }));
        PtyClient pty;
        QVERIFY(pty.open(device.devicePath));
        QVERIFY(pty.login("8261"));
        // Sets a value that is reset later; after the reset the login with 4321 is refused while
        // 8261 works.
        QCOMPARE(status(pty, " setp 001 4321 "), 0);
        // The answer lists the file with its size, the length of the audio that was written.
        QCOMPARE(value(pty, " getp 2001 "), "{1:WELCOME.lxm:" + QByteArray::number(Scenario::deviceAudio(800).size()) + '}');

        QCOMPARE(device.control("power-cycle"), QByteArray("OK"));
        QVERIFY(pty.waitFor("Launching program...", 20000));
        QVERIFY(pty.waitFor("Press R in 3s for repairs menu", 5000));
        pty.send("R");
        QVERIFY(pty.waitFor("Enter RESET for full reset, REPAIR for file system repair", 3000));
        pty.take();
        pty.send("RESET\r");
        const char* const lines[] = { "Clearing timetables...", "Clearing profiles...", "Clearing menus...",
            "Clearing mailboxes...", "Deleting user files...", "All settings have been cleared." };
        qsizetype at = 0;
        // Each line must appear no earlier than the previous one, so the six steps are checked in
        // order.
        for (const char* line : lines) {
            QVERIFY2(pty.waitFor(line, 20000), line);
            const qsizetype found = pty.received().indexOf(line);
            QVERIFY(found >= at);
            at = found;
        }
        QVERIFY(pty.waitFor("Ready", 10000));
        QVERIFY(pty.login("4321", "ERROR"));
        QVERIFY(pty.login("8261"));
        QCOMPARE(value(pty, " getp 2001 "), QByteArray("{}"));
        QVERIFY(value(pty, " geto 600 ").startsWith("- 63 10 "));
        QVERIFY(pty.login("@101:1111", "ERROR"));
        QVERIFY(!QFile::exists(dir.filePath("files/2001/WELCOME.lxm")));
        const QByteArray settings = Scenario::readFile(dir.filePath("settings.lxc"));
        QVERIFY(!settings.contains("OwnerNum=101"));
        // readFile returns an empty array for a missing file too, so both a deleted and an emptied
        // index pass.
        QVERIFY(Scenario::readFile(dir.filePath("mailboxes/0/messages.ini")).isEmpty());
    }

    // A USB model's device node disappears while the power is off and comes back (the link
    // follows it); its boot loader's banner ends in "2\r\n".
    void usbPowerCycle()
    {
        QTemporaryDir dir;
        const QString link = dir.filePath("ttyUSB-LX");
        LxDeviceProcess device;
        QVERIFY(device.start({ "--model", "28", "--state", dir.path(), "--link", link, "--off-ms", "1500" }));
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(device.control("power-cycle"), QByteArray("OK"));
        QElapsedTimer timer;
        timer.start();
        // The link first has to vanish within 10 seconds, then come back before 20 seconds in
        // total.
        while (QFileInfo(link).isSymLink() && timer.elapsed() < 10000)
            QTest::qWait(10);
        QVERIFY(!QFileInfo(link).isSymLink());
        while (!QFileInfo(link).exists() && timer.elapsed() < 20000)
            QTest::qWait(10);
        QVERIFY(QFileInfo(link).exists());
        // The emulator prints the new device path, and the restored link must point to it.
        const QByteArray path = device.nextOutputLine();
        QCOMPARE(QFileInfo(link).symLinkTarget().toLocal8Bit(), path);
        PtyClient pty;
        QVERIFY(pty.open(path));
        QVERIFY(pty.waitFor("2\r\n", 10000));
        QVERIFY(pty.waitFor("Launching program...", 10000));
        QVERIFY(pty.waitFor("Ready", 10000));
        QVERIFY(pty.login("8261"));
        // The device reports 28, the model it was started with.
        QCOMPARE(value(pty, " getp 903 "), QByteArray("28"));
    }

    // "drop" ends what the device was doing at once (here a download waiting for its receiver).
    void dropLine()
    {
        QTemporaryDir dir;
        Scenario::writeMailboxes(dir.path(), Scenario::threeMessages());
        LxDeviceProcess device;
        QVERIFY(device.start({ "--state", dir.path() }));
        PtyClient pty;
        QVERIFY(pty.open(device.devicePath));
        QVERIFY(pty.login("@101:1111"));
        pty.take();
        // The download waits for its receiver after "START", which is the state "drop" breaks off.
        pty.send(" dl 5000 ");
        QVERIFY(pty.waitFor("START"));
        QCOMPARE(device.control("drop"), QByteArray("OK"));
        pty.take();
        pty.send("\r");
        // After the drop the line is back at the password prompt, and a new login works.
        QVERIFY(pty.waitFor("Password: ", 5000));
        QVERIFY(pty.login("@101:1111"));
        QCOMPARE(value(pty, " getp 40 "), QByteArray("3"));
    }
};

QTEST_GUILESS_MAIN(TestLxDeviceBoot)
#include "tst_tools_lxdevice_boot.moc"
