// The device emulator's console: log-in states, command framing and answers, bad input,
// planted errors, BUSY and silence, pacing, the state folder and a clean end.

#include "lxdevice_scenario.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QtTest>

// The slots run in declaration order against one emulator and one terminal client set up in
// initTestCase, so each slot starts in whatever log-in state the one before left. Slots that
// change shared values set them back before they end. The pacing, cleanEnd, models and demoState
// slots start their own device so they cannot disturb it.
class TestLxDeviceConsole : public QObject {
    Q_OBJECT

private:
    // The state folder the shared device reads at start and writes back to; QTemporaryDir removes
    // it when the test object is destroyed.
    QTemporaryDir m_dir;
    // The shared emulator process, started once in initTestCase and expected to exit with code 0
    // in cleanupTestCase.
    LxDeviceProcess m_device;
    // The terminal client on the device line; it is closed before the device is terminated.
    PtyClient m_pty;

    // Gives the answer's value text only when the status matches; otherwise it gives a marker such
    // as "<status 2>" or "<no answer>". A failing QCOMPARE then shows what came back rather than
    // an empty string.
    QByteArray value(const QByteArray& command, int expectStatus = 0)
    {
        const QByteArray answer = m_pty.command(command);
        QByteArray text;
        int status = -1;
        if (!PtyClient::parseAnswer(answer, text, status))
            return "<no answer>";
        if (status != expectStatus)
            return "<status " + QByteArray::number(status) + ">";
        return text;
    }
    // The value text is dropped; -1 stands for an answer that did not parse, so any comparison
    // against a real status fails.
    int status(const QByteArray& command)
    {
        QByteArray text;
        int s = -1;
        return PtyClient::parseAnswer(m_pty.command(command), text, s) ? s : -1;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The scenario's three messages are on disk before the device starts, which is why mailbox
        // 101 later reports a count of 3.
        Scenario::writeMailboxes(m_dir.path(), Scenario::threeMessages());
        QString error;
        QVERIFY2(m_device.start({ "--state", m_dir.path(), "--link", m_dir.filePath("ttyLX") }, &error),
            qPrintable(error));
        // devicePath is a QByteArray, so the link target is compared in the local 8-bit encoding;
        // this proves the link leads to the line the client opens next.
        QCOMPARE(QFileInfo(m_dir.filePath("ttyLX")).symLinkTarget().toLocal8Bit(), m_device.devicePath);
        QVERIFY(m_pty.open(m_device.devicePath));
    }

    // Accepted passwords end at the "#" command prompt, the service word ends at a menu, and every
    // refused form ends with ERROR and a fresh password prompt.
    void login_data()
    {
        QTest::addColumn<QByteArray>("password");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("settings password") << QByteArray("8261") << QByteArray("\r\n#");
        QTest::newRow("mailbox") << QByteArray("@101:1111") << QByteArray("\r\n#");
        QTest::newRow("second mailbox") << QByteArray("@102:2222") << QByteArray("\r\n#");
        QTest::newRow("service word") << QByteArray("zorb") << QByteArray("Your choice: ");
        QTest::newRow("wrong password") << QByteArray("1234") << QByteArray("ERROR\r\nPassword: ");
        QTest::newRow("mailbox, wrong password") << QByteArray("@101:2222") << QByteArray("ERROR\r\nPassword: ");
        QTest::newRow("free mailbox number") << QByteArray("@-:63") << QByteArray("ERROR\r\nPassword: ");
        QTest::newRow("no colon") << QByteArray("@1011111") << QByteArray("ERROR\r\nPassword: ");
    }
    // Every log-in starts from whatever state the one before left: the quit string returns to the
    // prompt from each of them, and the prompt is the last thing printed.
    void login()
    {
        QFETCH(QByteArray, password);
        QFETCH(QByteArray, expected);
        // Clearing the buffer first means received() holds only this row's bytes, so endsWith can
        // check the final prompt.
        m_pty.take();
        m_pty.send("6\r quit\r");
        // The fixed 400 ms collect lets every reply to the quit string arrive, whichever state the
        // row before left.
        m_pty.collect(400);
        QVERIFY2(m_pty.received().endsWith("Password: "), m_pty.received().constData());
        m_pty.take();
        m_pty.send(password + '\r');
        QVERIFY(m_pty.waitFor(expected));
        // waitFor returns as soon as the text appears; the extra 100 ms catches anything printed
        // after it, so endsWith proves the expected text really is last.
        m_pty.collect(100);
        QVERIFY(m_pty.received().endsWith(expected));
    }

    // While busy is on, the settings password gets BUSY followed by a new password prompt, and a
    // mailbox log-in gets BUSY too. Once busy is off, a normal log-in must work again.
    void busy()
    {
        QCOMPARE(m_device.control("busy on"), QByteArray("OK"));
        QVERIFY(m_pty.login("8261", "BUSY\r\nPassword: "));
        QVERIFY(m_pty.login("@101:1111", "BUSY"));
        QCOMPARE(m_device.control("busy off"), QByteArray("OK"));
        QVERIFY(m_pty.login("8261"));
    }

    // A status of -2 is never sent by the device; it marks rows where dl must answer "-" with no
    // START. A value ending in "*" is checked only by its beginning.
    void answers_data()
    {
        QTest::addColumn<QByteArray>("password");
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("value");
        const QByteArray settings = "8261";
        const QByteArray box = "@101:1111";
        QTest::newRow("geto clock 91 has the clock form") << settings << QByteArray(" geto 91 ") << 0 << QByteArray("*");
        QTest::newRow("geto device info") << settings << QByteArray(" geto 90 ") << 0
                                          << QByteArray("31 3100417 '1.04.12' 29 0 *");
        QTest::newRow("geto free mailbox 602") << settings << QByteArray(" geto 602 ") << 0
                                               << QByteArray("- 63 10 40 7 0 {} 0 0 0 30 6 - 0 6 -");
        QTest::newRow("geto message file without file") << settings << QByteArray(" geto 2001 ") << 0 << QByteArray("{}");
        QTest::newRow("geto unknown object") << settings << QByteArray(" geto 77 ") << 2 << QByteArray();
        QTest::newRow("geto list table is no object") << settings << QByteArray(" geto 6XX ") << 2 << QByteArray();
        QTest::newRow("getp settings password") << settings << QByteArray(" getp 001 ") << 0 << QByteArray("8261");
        QTest::newRow("getp owner of mailbox 0") << settings << QByteArray(" getp 60001 ") << 0 << QByteArray("101");
        QTest::newRow("getp greeting without file") << settings << QByteArray(" getp 60010 ") << 0 << QByteArray("{}");
        QTest::newRow("getp message file by its table code") << settings << QByteArray(" getp 2001 ") << 0 << QByteArray("{}");
        QTest::newRow("a message file is no field of its table") << settings << QByteArray(" getp 20010 ") << 2 << QByteArray();
        QTest::newRow("dl of an empty message file") << settings << QByteArray(" dl 2005 ") << -2 << QByteArray();
        QTest::newRow("getp unknown field") << settings << QByteArray(" getp 60099 ") << 2 << QByteArray();
        QTest::newRow("unknown word") << settings << QByteArray(" hello ") << 4 << QByteArray();
        QTest::newRow("dl not a file field") << settings << QByteArray(" dl 60001 ") << 2 << QByteArray();
        QTest::newRow("del greeting that is not there") << settings << QByteArray(" del 60010 ") << 16 << QByteArray();
        QTest::newRow("setp a file field") << settings << QByteArray(" setp 60010 x ") << 2 << QByteArray();
        QTest::newRow("setp device info") << settings << QByteArray(" setp 903 28 ") << 3 << QByteArray();
        QTest::newRow("seto device info") << settings << QByteArray(" seto 90 1 2 '3' 4 5 6 ") << 3 << QByteArray();
        QTest::newRow("mailbox: object 0") << box << QByteArray(" geto 0 ") << 0 << QByteArray("101 1111 25 *");
        QTest::newRow("mailbox: other objects are not there") << box << QByteArray(" geto 600 ") << 2 << QByteArray();
        QTest::newRow("mailbox: message count") << box << QByteArray(" getp 40 ") << 0 << QByteArray("3");
        // The expected descriptor is built from the scenario's third message: slot 2, name M0003,
        // the byte size of its audio, then its stamp.
        QTest::newRow("mailbox: descriptor") << box << QByteArray(" getp 5002 ") << 0
                                             << "{2:M0003:" + QByteArray::number(Scenario::threeMessages().at(2).audio.size()) + ":261203113015}";
        QTest::newRow("mailbox: flag") << box << QByteArray(" getp 6001 ") << 0 << QByteArray("0");
        QTest::newRow("mailbox: no such slot") << box << QByteArray(" getp 5003 ") << 2 << QByteArray();
        QTest::newRow("mailbox: flag must be 0 or 1") << box << QByteArray(" setp 6000 7 ") << 3 << QByteArray();
        QTest::newRow("mailbox: a message is not set") << box << QByteArray(" setp 5000 1 ") << 2 << QByteArray();
        QTest::newRow("mailbox: dl of an empty slot") << box << QByteArray(" dl 5009 ") << -2 << QByteArray();
    }
    // The answer is the value text, a blank and the status word before the prompt; an
    // expected value ending in "*" is compared by its beginning.
    void answers()
    {
        QFETCH(QByteArray, password);
        QFETCH(QByteArray, command);
        QFETCH(int, status);
        QFETCH(QByteArray, value);
        // Each row logs in again because the rows switch between the settings password and a
        // mailbox.
        QVERIFY(m_pty.login(password));
        const QByteArray answer = m_pty.command(command);
        if (status == -2) {
            // "-" instead of START: nothing to download.
            QVERIFY2(answer.contains("-") && !answer.contains("START"), answer.constData());
            return;
        }
        QByteArray text;
        int s = -1;
        QVERIFY2(PtyClient::parseAnswer(answer, text, s), answer.constData());
        QCOMPARE(s, status);
        if (value.endsWith('*'))
            QVERIFY2(text.startsWith(value.chopped(1)), text.constData());
        else
            QCOMPARE(text, value);
        if (status == 0)
            QVERIFY2(answer.endsWith(" OK\r\n#") || answer.endsWith("\nOK\r\n#"), answer.constData());
    }

    // " seto " is complete when its last value and the closing blank have arrived, however the
    // bytes are cut; a quoted text is one value, blanks and all.
    void setoFraming()
    {
        QVERIFY(m_pty.login("8261"));
        // The original object is kept so the test can check later that writing the same values
        // back restores it exactly.
        const QByteArray before = value(" geto 601 ");
        QVERIFY(before.startsWith("102 2222 10"));
        m_pty.take();
        const QByteArray command = " seto 601 102 2222 30 41 8 1 1 1 2 45 7 555 1 9 777 ";
        // One byte per write, with a 5 ms pause after each blank, splits the command at every
        // value boundary and inside every value.
        for (char c : command) {
            m_pty.send(QByteArray(1, c));
            if (c == ' ')
                QTest::qWait(5);
        }
        QVERIFY(m_pty.waitFor("#"));
        QByteArray text;
        int s = -1;
        // take() hands over and clears the buffer, so the next value() call starts empty.
        QVERIFY(PtyClient::parseAnswer(m_pty.take(), text, s));
        QCOMPARE(s, 0);
        // The sixth position reads back as "{}" even though "1" was sent there; the rest of the
        // values come back as written.
        QCOMPARE(value(" geto 601 "), QByteArray("102 2222 30 41 8 1 {} 1 1 2 45 7 555 1 9 777"));
        // Line ends and repeated blanks separate values as blanks do.
        QCOMPARE(status(" seto 601\r\n102  2222 10 40 7 0 0 0 0 30 6 - 0 6 - \r"), 0);
        QCOMPARE(value(" geto 601 "), before);
        // A quoted text is one value, blanks included.
        const QByteArray timetable = value(" geto 300 ");
        // Object 300 starts with an empty quoted text and a blank; mid(3) keeps everything after
        // them, so only the quoted value changes.
        QVERIFY(timetable.startsWith("'' "));
        QCOMPARE(status(" seto 300 'day  shift 2' " + timetable.mid(3) + ' '), 0);
        QCOMPARE(value(" geto 300 "), "'day  shift 2' " + timetable.mid(3));
        // A message file's table takes no value at all.
        QCOMPARE(status(" seto 2001  "), 0);
    }

    // Every row must be refused with status 3. The clock row writes another object, so for that
    // row the check on object 601 only shows that nothing moved.
    void setValueRefused_data()
    {
        QTest::addColumn<QByteArray>("command");
        QTest::newRow("number out of range") << QByteArray(" seto 601 102 2222 501 40 7 0 0 0 0 30 6 - 0 6 - ");
        QTest::newRow("letters in a number") << QByteArray(" seto 601 102 2222 1x 40 7 0 0 0 0 30 6 - 0 6 - ");
        QTest::newRow("one-digit password") << QByteArray(" seto 601 102 2 10 40 7 0 0 0 0 30 6 - 0 6 - ");
        QTest::newRow("setp out of range") << QByteArray(" setp 60103 0 ");
        QTest::newRow("clock, no such date") << QByteArray(" seto 91 310299 1200 00 ");
    }
    // A refused value is ERR3 and leaves the whole object as it was.
    void setValueRefused()
    {
        QFETCH(QByteArray, command);
        QVERIFY(m_pty.login("8261"));
        // Reading the object before the write lets the test prove the refused write changed none
        // of its values, not just the one that was bad.
        const QByteArray before = value(" geto 601 ");
        QCOMPARE(status(command), 3);
        QCOMPARE(value(" geto 601 "), before);
    }

    void setp()
    {
        QVERIFY(m_pty.login("8261"));
        // 60103 is the third value of object 601, as the geto check shows; it is set back to 10,
        // the value setoFraming found at the start.
        QCOMPARE(status(" setp 60103 55 "), 0);
        QCOMPARE(value(" getp 60103 "), QByteArray("55"));
        QVERIFY(value(" geto 601 ").startsWith("102 2222 55 "));
        QCOMPARE(status(" setp 60103 10 "), 0);
        // The settings password is a field like any other, and the next log-in needs the new one.
        QCOMPARE(status(" setp 001 4321 "), 0);
        // The old password now gets ERROR; the settings password is restored at the end because
        // every later slot logs in with 8261.
        QVERIFY(m_pty.login("8261", "ERROR"));
        QVERIFY(m_pty.login("4321"));
        QCOMPARE(status(" setp 001 8261 "), 0);
    }

    // The clock runs from the value last set.
    void clock()
    {
        QVERIFY(m_pty.login("8261"));
        // The clock is set two seconds short of the change to "010100 0000"; a read one or two
        // seconds later may land on 58, 59 or past the change, and all three are accepted.
        QCOMPARE(status(" seto 91 311299 2359 58 "), 0);
        const QByteArray text = value(" geto 91 ");
        QVERIFY2(text == "311299 2359 58" || text == "311299 2359 59" || text.startsWith("010100 0000 0"),
            text.constData());
        QCOMPARE(status(" seto 91 010126 1200 00 "), 0);
        // This is checked by its beginning only, since seconds may already have passed.
        QVERIFY(value(" geto 91 ").startsWith("010126 1200 0"));
    }

    // Garbage, half commands and huge values get error answers; the console keeps working.
    void badInput()
    {
        QVERIFY(m_pty.login("8261"));
        m_pty.take();
        // A word far longer than any value.
        m_pty.send(" seto 601 " + QByteArray(100000, '7') + ' ');
        QVERIFY(m_pty.waitFor("ERR", 20000));
        m_pty.collect(500);
        QVERIFY2(m_pty.received().contains("ERR3") || m_pty.received().contains("ERR2"), m_pty.received().constData());
        // Random bytes, then a clean log-in and command.
        QByteArray noise(20000, '\0');
        // A fixed seed makes the noise the same on every run, so a failure can be repeated.
        QRandomGenerator random(7);
        for (char& c : noise)
            c = static_cast<char>(random.bounded(256));
        m_pty.send(noise);
        // The replies to the noise are drained before the next log-in is checked.
        m_pty.collect(1000);
        QVERIFY(m_pty.login("8261"));
        QVERIFY(value(" geto 601 ").startsWith("102 2222"));
        // In the password prompt too.
        m_pty.send(" quit\r");
        m_pty.send(noise + "\r");
        m_pty.collect(500);
        QVERIFY(m_pty.login("@101:1111"));
        QCOMPARE(value(" getp 40 "), QByteArray("3"));
        // A seto for an unknown object: ERR2 once its values have passed.
        m_pty.take();
        m_pty.send(" seto 999 1 2 3 4 5 6 ");
        QVERIFY(m_pty.waitFor("#", 10000));
        m_pty.collect(600);
        // Exactly one ERR shows that the six values did not draw answers of their own before the
        // unknown object was reported.
        QCOMPARE(m_pty.take().count("ERR"), 1);
    }

    // A command left half-typed ends in ERR1 (time-out inside the device); "quit" ends it at once.
    void halfCommand()
    {
        QVERIFY(m_pty.login("8261"));
        m_pty.take();
        m_pty.send(" seto 601 102 2222 ");
        // Nothing more is sent, so only the device's own time-out can produce ERR1; 20 s are
        // allowed for it.
        QVERIFY(m_pty.waitFor("ERR1", 20000));
        m_pty.take();
        m_pty.send(" seto 601 102 ");
        m_pty.send(" quit\r");
        QVERIFY(m_pty.waitFor("Password: "));
        // quit cut the half command short without the time-out answer.
        QVERIFY(!m_pty.received().contains("ERR"));
    }

    void plantedErrors_data()
    {
        QTest::addColumn<QByteArray>("kind");
        QTest::addColumn<QByteArray>("command");
        QTest::newRow("geto") << QByteArray("geto") << QByteArray(" geto 601 ");
        QTest::newRow("seto") << QByteArray("seto") << QByteArray(" seto 2001 ");
        QTest::newRow("getp") << QByteArray("getp") << QByteArray(" getp 60101 ");
        QTest::newRow("setp") << QByteArray("setp") << QByteArray(" setp 60103 10 ");
        QTest::newRow("del") << QByteArray("del") << QByteArray(" del 60010 ");
    }
    // "err KIND n" answers ERR n to the next command of that kind only, which then does nothing.
    void plantedErrors()
    {
        QFETCH(QByteArray, kind);
        QFETCH(QByteArray, command);
        QVERIFY(m_pty.login("8261"));
        // The planted error is 13, a status no command here would give on its own.
        QCOMPARE(m_device.control("err " + kind + " 13"), QByteArray("OK"));
        // geto 90 is itself a geto, so it takes the planted error only in the geto row. In every
        // other row it must pass, which shows the error waits for its own kind.
        QCOMPARE(status(" geto 90 "), kind == "geto" ? 13 : 0);
        if (kind != "geto")
            QCOMPARE(status(command), 13);
        // A repeat never gets 13; in the geto row, geto 90 has already used the error up.
        QVERIFY(status(command) != 13);
    }

    // Silent: no answer at all, nothing taken in; then it answers again.
    void silence()
    {
        QVERIFY(m_pty.login("8261"));
        QCOMPARE(m_device.control("silence on"), QByteArray("OK"));
        m_pty.take();
        m_pty.send(" geto 90 ");
        // For 1.5 s nothing may arrive, not even an echo of the command.
        m_pty.collect(1500);
        QCOMPARE(m_pty.take(), QByteArray());
        QCOMPARE(m_device.control("silence off"), QByteArray("OK"));
        // The bytes sent while silent were not taken in, so a new log-in is needed before the
        // device answers again.
        QVERIFY(m_pty.login("8261"));
        QCOMPARE(status(" geto 90 "), 0);
    }

    // The state folder follows every change: settings objects in the settings-file form.
    void stateFolder()
    {
        QVERIFY(m_pty.login("8261"));
        QCOMPARE(status(" setp 60131 12 "), 0);
        const QByteArray settings = Scenario::readFile(m_dir.filePath("settings.lxc"));
        QVERIFY(settings.contains("[MAILBOX(1)]"));
        const qsizetype section = settings.indexOf("[MAILBOX(1)]");
        // Searching from the section header means the key must appear inside or after
        // [MAILBOX(1)], not in an earlier section.
        QVERIFY(settings.indexOf("CallFwdWaitRings=12", section) > section);
        // The field is left at 6 when the slot ends.
        QCOMPARE(status(" setp 60131 6 "), 0);
    }

    void controlCommands_data()
    {
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("unknown") << QByteArray("fly away") << QByteArray("ERR unknown command: fly");
        // Rows ending in "*" only need the ERR prefix, because the wording of the error text is
        // not fixed by the test.
        QTest::newRow("noise out of range") << QByteArray("noise 2") << QByteArray("ERR*");
        QTest::newRow("err of no command") << QByteArray("err login 3") << QByteArray("ERR*");
        QTest::newRow("busy needs on or off") << QByteArray("busy maybe") << QByteArray("ERR*");
        QTest::newRow("message for no mailbox") << QByteArray("add-message 999 /dev/null") << QByteArray("ERR*");
        QTest::newRow("status") << QByteArray("status") << QByteArray("OK model=29 *");
    }
    void controlCommands()
    {
        QFETCH(QByteArray, command);
        QFETCH(QByteArray, answer);
        const QByteArray got = m_device.control(command);
        if (answer.endsWith('*'))
            QVERIFY2(got.startsWith(answer.chopped(1)), got.constData());
        else
            QCOMPARE(got, answer);
    }

    // Paced at 38400 baud (3490.9 bytes a second each way), an answer of n bytes cannot arrive
    // sooner than n byte times after the command.
    void pacing()
    {
        QTemporaryDir dir;
        Scenario::writeMailboxes(dir.path(), Scenario::threeMessages());
        LxDeviceProcess device;
        // A separate folder and device keep the slow baud rate away from the shared device.
        QVERIFY(device.start({ "--state", dir.path(), "--baud", "38400" }));
        PtyClient pty;
        QVERIFY(pty.open(device.devicePath));
        QVERIFY(pty.login("@101:1111"));
        QElapsedTimer timer;
        timer.start();
        // 30 s are allowed because the paced answer arrives slowly.
        const QByteArray answer = pty.command(" geto 0 ", 30000);
        const qint64 elapsed = timer.elapsed();
        // Over 2500 bytes, the lower bound is 2500*1000/3491 - 50 = 666 ms, far above any timer
        // jitter.
        QVERIFY(answer.size() > 2500);
        // For example, a 3000-byte answer gives 3000000/3491 = 859 ms in integer arithmetic; with
        // 50 ms of slack it must have taken at least 809 ms.
        QVERIFY2(elapsed >= answer.size() * 1000 / 3491 - 50, QByteArray::number(elapsed).constData());
    }

    // SIGTERM ends it cleanly: exit code 0, the link removed, the state saved.
    void cleanEnd()
    {
        QTemporaryDir dir;
        LxDeviceProcess device;
        // No mailboxes are written here, so the state files checked after exit come from the
        // device alone.
        QVERIFY(device.start({ "--state", dir.path(), "--link", dir.filePath("tty") }));
        QVERIFY(QFileInfo(dir.filePath("tty")).isSymLink());
        // terminate() returns the exit code, and it must be 0.
        QCOMPARE(device.terminate(), 0);
        QVERIFY(!QFileInfo(dir.filePath("tty")).isSymLink());
        QVERIFY(QFile::exists(dir.filePath("settings.lxc")));
        QVERIFY(QFile::exists(dir.filePath("device.ini")));
    }

    void models_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QByteArray>("lastMailbox");
        QTest::addColumn<QByteArray>("firstMissing");
        // lastMailbox is the highest object that must answer 0, and firstMissing is the next one,
        // which must answer 2.
        QTest::newRow("LX31XX serial") << "29" << QByteArray("649") << QByteArray("650");
        QTest::newRow("LX31XX USB") << "28" << QByteArray("649") << QByteArray("650");
        QTest::newRow("LY55xUSB") << "58" << QByteArray("619") << QByteArray("620");
    }
    // The model decides the objects and what the device says about itself.
    void models()
    {
        QFETCH(QString, model);
        QFETCH(QByteArray, lastMailbox);
        QFETCH(QByteArray, firstMissing);
        QTemporaryDir dir;
        LxDeviceProcess device;
        QVERIFY(device.start({ "--model", model, "--state", dir.path() }));
        PtyClient pty;
        QVERIFY(pty.open(device.devicePath));
        QVERIFY(pty.login("8261"));
        QByteArray text;
        int s = -1;
        // Field 903 reports the model the device was started with.
        QVERIFY(PtyClient::parseAnswer(pty.command(" getp 903 "), text, s));
        QCOMPARE(text, model.toLatin1());
        QVERIFY(PtyClient::parseAnswer(pty.command(" geto " + lastMailbox + ' '), text, s));
        QCOMPARE(s, 0);
        QVERIFY(PtyClient::parseAnswer(pty.command(" geto " + firstMissing + ' '), text, s));
        QCOMPARE(s, 2);
        QCOMPARE(device.terminate(), 0);
        // device.ini, written on exit, records the model.
        QVERIFY(Scenario::readFile(dir.filePath("device.ini")).contains("Model=" + model.toLatin1()));
    }

    // Without a state folder: the demo in a temporary folder, removed at the end.
    void demoState()
    {
        LxDeviceProcess device;
        QVERIFY(device.start({}));
        // The state folder is taken as the folder holding the control path.
        const QString stateDir = QFileInfo(device.controlPath).absolutePath();
        QVERIFY(QFile::exists(stateDir + "/settings.lxc"));
        PtyClient pty;
        QVERIFY(pty.open(device.devicePath));
        // The demo's three mailboxes and the message count each must report.
        const QList<std::pair<QByteArray, QByteArray>> boxes { { "@101:1111", "3" }, { "@102:2222", "2" },
            { "@215:2150", "0" } };
        for (const auto& [password, count] : boxes) {
            QVERIFY(pty.login(password));
            QByteArray text;
            int s = -1;
            QVERIFY(PtyClient::parseAnswer(pty.command(" getp 40 "), text, s));
            QCOMPARE(text, count);
        }
        QVERIFY(pty.login("@101:1111"));
        QByteArray text;
        int s = -1;
        QVERIFY(PtyClient::parseAnswer(pty.command(" getp 5000 "), text, s));
        // Spoken or played, each message lasts a few seconds.
        const int size = text.split(':').value(2).toInt();
        QVERIFY2(size >= 4000 && size <= 200000, text.constData());
        pty.close();
        QCOMPARE(device.terminate(), 0);
        // Once the device ends, the demo folder must be gone.
        QVERIFY(!QFileInfo::exists(stateDir));
    }

    void cleanupTestCase()
    {
        // The client closes first so the device is not left writing to an open line while it shuts
        // down.
        m_pty.close();
        QCOMPARE(m_device.terminate(), 0);
    }
};

// This runs the slots under a QCoreApplication without a GUI; the moc include is needed because
// the Q_OBJECT class lives in this .cpp file.
QTEST_GUILESS_MAIN(TestLxDeviceConsole)
#include "tst_tools_lxdevice_console.moc"
