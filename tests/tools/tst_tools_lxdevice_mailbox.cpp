// The device emulator's mailboxes and files: the mailbox text read by the mailbox table, the
// new flags, deletion and how the list closes up, and both YMODEM directions against lrzsz,
// with the transfer faults.

#include "lxdevice_scenario.h"

#include "tables/lx_table_mailaccess.h"
#include "model/lx_message.h"
#include "model/lx_record.h"

#include <QDirIterator>
#include <QStandardPaths>
#include <QtTest>

namespace {

// Runs an lrzsz tool with its standard input and output on the device line.
struct Lrzsz {
    QProcess process;
    bool start(const QString& tool, const QStringList& args, const QByteArray& devicePath, const QString& workDir)
    {
        const QString program = QStandardPaths::findExecutable(tool);
        if (program.isEmpty())
            return false;
        process.setWorkingDirectory(workDir);
        process.setStandardInputFile(QString::fromLocal8Bit(devicePath));
        process.setStandardOutputFile(QString::fromLocal8Bit(devicePath));
        process.start(program, args);
        return process.waitForStarted(10000);
    }
    int finish()
    {
        if (!process.waitForFinished(120000)) {
            process.kill();
            process.waitForFinished(5000);
            return -1;
        }
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }
};

// The one file in `dir`, or an empty path.
QString onlyFile(const QString& dir)
{
    const QStringList files = QDir(dir).entryList(QDir::Files);
    return files.size() == 1 ? QDir(dir).filePath(files.first()) : QString();
}

} // namespace

class TestLxDeviceMailbox : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    LxDeviceProcess m_device;
    PtyClient m_pty;
    QList<Scenario::Message> m_messages;

    int status(const QByteArray& command)
    {
        QByteArray text;
        int s = -1;
        return PtyClient::parseAnswer(m_pty.command(command), text, s) ? s : -1;
    }
    QByteArray value(const QByteArray& command)
    {
        QByteArray text;
        int s = -1;
        if (!PtyClient::parseAnswer(m_pty.command(command), text, s) || s != 0)
            return "<failed>";
        return text;
    }
    // Reads object 0 of mailbox 101 into a mailbox table as the program does.
    std::unique_ptr<LX_TABLE_MAILACCESS> readMailbox()
    {
        auto table = std::make_unique<LX_TABLE_MAILACCESS>("101", "101", "0", nullptr);
        if (!m_pty.login("@101:1111"))
            return nullptr;
        const QByteArray text = value(" geto 0 ");
        table->SetDeviceText(text);
        return table;
    }
    // " dl code " received by rb into `into`; the device's final status.
    int downloadWithRb(const QByteArray& code, const QString& into)
    {
        m_pty.take();
        m_pty.send(" dl " + code + ' ');
        if (!m_pty.waitFor("START"))
            return -100;
        m_pty.take();
        Lrzsz rb;
        if (!rb.start("rb", { "--ymodem", "-y", "-q" }, m_device.devicePath, into))
            return -101;
        const int rbStatus = rb.finish();
        if (!m_pty.waitFor("#", 20000))
            return -102 - rbStatus;
        QByteArray text;
        int s = -1;
        PtyClient::parseAnswer(m_pty.take(), text, s);
        return s;
    }
    int uploadWithSb(const QByteArray& code, const QString& file)
    {
        m_pty.take();
        m_pty.send(" ul " + code + ' ');
        Lrzsz sb;
        if (!sb.start("sb", { "--ymodem", "-k", "-q", file }, m_device.devicePath, QFileInfo(file).absolutePath()))
            return -101;
        sb.finish();
        if (!m_pty.waitFor("#", 30000))
            return -102;
        QByteArray text;
        int s = -1;
        PtyClient::parseAnswer(m_pty.take(), text, s);
        return s;
    }

private slots:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable("rb").isEmpty() || QStandardPaths::findExecutable("sb").isEmpty())
            QSKIP("lrzsz is not installed (scripts/setup installs it)");
        QVERIFY(m_dir.isValid());
        m_messages = Scenario::threeMessages();
        Scenario::writeMailboxes(m_dir.path(), m_messages);
        QString error;
        // sb and rb share the line with the console client and read on after their transfer.
        QVERIFY2(m_device.start({ "--state", m_dir.path(), "--quiet-after-transfer", "200" }, &error),
            qPrintable(error));
        QVERIFY(m_pty.open(m_device.devicePath));
    }

    // The mailbox object reads into the program's mailbox table field by field, and what the
    // table writes back is taken as a whole.
    void mailboxTextRoundTrip()
    {
        const auto table = readMailbox();
        QVERIFY(table);
        QCOMPARE(table->FindRecord("OwnerNum")->GetValue(), QByteArray("101"));
        QCOMPARE(table->FindRecord("Pwd")->GetValue(), QByteArray("1111"));
        QCOMPARE(table->FindRecord("MaxSizeMin")->GetValue(), QByteArray("25"));
        QCOMPARE(table->FindRecord("CallFwdNum")->GetValue(), QByteArray("-"));
        QCOMPARE(table->FindRecord("RTTotalMsgs")->GetValue(), QByteArray("3"));
        QCOMPARE(table->FindRecord("RTCurSizeMin")->GetValue(), QByteArray("1"));
        for (int i = 0; i < 3; ++i) {
            const Scenario::Message& m = m_messages.at(i);
            const QByteArray descriptor = QByteArray::number(i) + ':' + m.name + ':'
                + QByteArray::number(m.audio.size()) + ':' + m.stamp;
            QCOMPARE(table->FindRecord("RTMessages[" + QByteArray::number(i) + "]")->GetValue(), descriptor);
            QCOMPARE(table->FindRecord("RTIsNew[" + QByteArray::number(i) + "]")->GetValue(),
                QByteArray(m.isNew ? "1" : "0"));
            // One descriptor alone reads as the object lists it.
            QCOMPARE(value(" getp " + QByteArray::number(5000 + i) + ' '), '{' + descriptor + '}');
        }
        QCOMPARE(table->FindRecord("RTIsNew[3]")->GetValue(), QByteArray("0"));
        QCOMPARE(table->FindRecord("RTIsNew[499]")->GetValue(), QByteArray("0"));
        QByteArray name;
        QVERIFY(static_cast<LX_MESSAGE*>(table->FindRecord("RTMessages[2]")->Type.get())->MessageFileName(name));
        QCOMPARE(name, "261203113015-0m00s-M0003.wav");

        // Written back with one setting changed.
        QVERIFY(table->FindRecord("AnnounceMode")->SetValue("2"));
        QCOMPARE(status(" seto 0 " + table->GetDeviceText()), 0);
        QVERIFY(value(" geto 0 ").startsWith("101 1111 25 40 7 0 {} 0 0 2 30 "));
        QVERIFY(table->FindRecord("AnnounceMode")->SetValue("0"));
        QCOMPARE(status(" seto 0 " + table->GetDeviceText()), 0);
        // Flags in the written text are the device's own business.
        QCOMPARE(value(" getp 6000 "), QByteArray("1"));
    }

    // " dl 5nnn " sends the message file by YMODEM; rb receives it byte for byte, and it decodes
    // to the sound it was made from. The flag is cleared by " setp 6nnn 0 " only.
    void downloadWithLrzsz()
    {
        QVERIFY(m_pty.login("@101:1111"));
        QTemporaryDir into;
        QCOMPARE(downloadWithRb("5002", into.path()), 0);
        const QString file = onlyFile(into.path());
        QVERIFY2(QFileInfo(file).fileName().compare("M0003.lxm", Qt::CaseInsensitive) == 0, qPrintable(file));
        const QByteArray received = Scenario::readFile(file);
        QCOMPARE(received, m_messages.at(2).audio);
        QByteArray wav;
        QCOMPARE(adpcmToWavData(received, wav), AudioResult::Ok);
        QByteArray expectedWav;
        QCOMPARE(adpcmToWavData(Scenario::deviceAudio(6000, 880), expectedWav), AudioResult::Ok);
        QCOMPARE(wav, expectedWav);
        QCOMPARE(value(" getp 6002 "), QByteArray("1"));
        QCOMPARE(status(" setp 6002 0 "), 0);
        QCOMPARE(value(" getp 6002 "), QByteArray("0"));
        QCOMPARE(status(" setp 6002 1 "), 0);
    }

    void transferFaults_data()
    {
        QTest::addColumn<QByteArray>("fault");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("received");
        QTest::newRow("a damaged block is sent again") << QByteArray("corrupt-block 1") << 0 << true;
        QTest::newRow("line noise") << QByteArray("noise 0.0005") << 0 << true;
        // rb answers the cancel with its own, and may take the device's answer with it.
        QTest::newRow("cancelled by the device") << QByteArray("cancel-next") << -1 << false;
        QTest::newRow("planted error after the transfer") << QByteArray("err dl 12") << 12 << true;
    }
    void transferFaults()
    {
        QFETCH(QByteArray, fault);
        QFETCH(int, status);
        QFETCH(bool, received);
        QCOMPARE(m_device.control("seed 5"), QByteArray("OK"));
        QCOMPARE(m_device.control(fault), QByteArray("OK"));
        QVERIFY(m_pty.login("@101:1111"));
        QTemporaryDir into;
        const int got = downloadWithRb("5001", into.path());
        m_device.control("noise 0");
        if (status >= 0)
            QCOMPARE(got, status);
        else
            QVERIFY(got != 0);
        const QString file = onlyFile(into.path());
        if (received)
            QCOMPARE(Scenario::readFile(file), m_messages.at(1).audio);
        else
            QVERIFY(file.isEmpty() || Scenario::readFile(file) != m_messages.at(1).audio);
    }

    // " ul " receives from sb into a file field; getp, geto and the state folder show it, dl
    // gives it back, del removes it.
    void uploadWithLrzsz()
    {
        QTemporaryDir from;
        const QString path = from.filePath("hello.lxm");
        const QByteArray audio = Scenario::deviceAudio(5000, 300);
        Scenario::writeFile(path, audio);
        QVERIFY(m_pty.login("8261"));
        QCOMPARE(uploadWithSb("60010", path), 0);
        const QByteArray braces = "{1:hello.lxm:" + QByteArray::number(audio.size()) + '}';
        QCOMPARE(value(" getp 60010 "), braces);
        QVERIFY(value(" geto 600 ").contains(braces));
        QCOMPARE(Scenario::readFile(m_dir.filePath("files/60010/hello.lxm")), audio);

        // The mailbox console sees it as its greeting "10".
        QVERIFY(m_pty.login("@101:1111"));
        QCOMPARE(value(" getp 10 "), braces);
        const auto table = readMailbox();
        QCOMPARE(table->FindRecord("Greet")->GetValue(), QByteArray("hello.wav"));
        QTemporaryDir into;
        QCOMPARE(downloadWithRb("10", into.path()), 0);
        QCOMPARE(Scenario::readFile(onlyFile(into.path())), audio);

        QVERIFY(m_pty.login("8261"));
        QCOMPARE(status(" del 60010 "), 0);
        QCOMPARE(value(" getp 60010 "), QByteArray("{}"));
        QVERIFY(!QFile::exists(m_dir.filePath("files/60010/hello.lxm")));
        QCOMPARE(status(" del 60010 "), 16);
    }

    // With noise on the line the device's receiver asks again until each block is whole.
    void uploadThroughNoise()
    {
        QTemporaryDir from;
        const QString path = from.filePath("NOISY.LXM");
        const QByteArray audio = Scenario::deviceAudio(16000, 500);
        Scenario::writeFile(path, audio);
        QCOMPARE(m_device.control("seed 11"), QByteArray("OK"));
        QCOMPARE(m_device.control("noise 0.0003"), QByteArray("OK"));
        QVERIFY(m_pty.login("8261"));
        const int s = uploadWithSb("2001", path);
        m_device.control("noise 0");
        QCOMPARE(s, 0);
        QCOMPARE(Scenario::readFile(m_dir.filePath("files/2001/NOISY.LXM")), audio);
        // A planted error comes after the transfer and the file is not kept.
        QCOMPARE(m_device.control("err ul 15"), QByteArray("OK"));
        QCOMPARE(uploadWithSb("2002", path), 15);
        QCOMPARE(value(" getp 2002 "), QByteArray("{}"));
    }

    // Deleted messages keep their slots until the session ends; then the list closes up.
    void deleteAndCloseUp()
    {
        QVERIFY(m_pty.login("@101:1111"));
        QCOMPARE(status(" del 5000 "), 0);
        QCOMPARE(status(" del 5000 "), 16);
        // The others keep their numbers within the session.
        QVERIFY(value(" getp 5002 ").startsWith("{2:M0003:"));
        QCOMPARE(value(" getp 40 "), QByteArray("3"));
        m_pty.take();
        m_pty.send(" dl 5000 ");
        QVERIFY(m_pty.waitFor("-"));
        QVERIFY(m_pty.waitFor("#"));
        QVERIFY(!m_pty.received().contains("START"));
        QCOMPARE(status(" del 5002 "), 0);

        const auto table = readMailbox(); // a new log-in: the list has closed up
        QCOMPARE(table->FindRecord("RTTotalMsgs")->GetValue(), QByteArray("1"));
        QVERIFY(table->FindRecord("RTMessages[0]")->GetValue().startsWith("0:M0002:"));
        QCOMPARE(table->FindRecord("RTIsNew[0]")->GetValue(), QByteArray("0"));
        QCOMPARE(table->FindRecord("RTMessages[1]")->GetValue(), QByteArray("-"));
        const QByteArray index = Scenario::readFile(m_dir.filePath("mailboxes/0/messages.ini"));
        QVERIFY(index.contains("Name=M0002"));
        QVERIFY(!index.contains("Name=M0001"));
        QVERIFY(!index.contains("Name=M0003"));
        QVERIFY(!QFile::exists(m_dir.filePath("mailboxes/0/1.lxm")));
    }

    // A message recorded while the device runs comes at the end of the list.
    void addMessage()
    {
        QTemporaryDir from;
        const QString wav = from.filePath("call.wav");
        Scenario::writeFile(wav, Scenario::toneWav(8000, 700));
        QCOMPARE(m_device.control("add-message 101 " + QFile::encodeName(wav) + " new 4951112233"), QByteArray("OK 1"));
        const auto table = readMailbox();
        QCOMPARE(table->FindRecord("RTTotalMsgs")->GetValue(), QByteArray("2"));
        const QByteArray descriptor = table->FindRecord("RTMessages[1]")->GetValue();
        QVERIFY2(descriptor.endsWith(":4951112233"), descriptor.constData());
        QCOMPARE(descriptor.split(':').value(2), QByteArray::number(Scenario::deviceAudio(8000, 700).size()));
        QCOMPARE(table->FindRecord("RTIsNew[1]")->GetValue(), QByteArray("1"));
        QTemporaryDir into;
        QCOMPARE(downloadWithRb("5001", into.path()), 0);
        QCOMPARE(Scenario::readFile(onlyFile(into.path())), Scenario::deviceAudio(8000, 700));
    }

    void cleanupTestCase()
    {
        m_pty.close();
        if (m_device.process.state() != QProcess::NotRunning)
            QCOMPARE(m_device.terminate(), 0);
    }
};

QTEST_GUILESS_MAIN(TestLxDeviceMailbox)
#include "tst_tools_lxdevice_mailbox.moc"
