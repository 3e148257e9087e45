// The program's device link against the device emulator: the mailbox road (read, download
// with the new flag cleared, delete) and a settings table with its file, at the wire rate.

#include "lxdevice_scenario.h"

#include "link/device_link.h"
#include "link/mailbox_operations.h"
#include "tables/lx_table_mailaccess.h"
#include "model/current_model.h"
#include "model/lx_record.h"
#include "support/recording_link_ui.h"

#include <QtTest>

// QtTest runs these slots in declaration order against one emulator process and one link, so each
// test starts from the device state the previous one left (the mailbox test deletes two messages
// and turns BUSY off again before finishing).
class TestLxDeviceProgram : public QObject {
    Q_OBJECT

private:
    // The emulator's state folder: mailboxes and files are written here before start, and the
    // upload test reads the stored file back from files/2001.
    QTemporaryDir m_dir;
    // Handed to the link as its temp folder, with a trailing '/' appended.
    QTemporaryDir m_temp;
    // Started in initTestCase and stopped in cleanupTestCase, where its exit code must be 0.
    LxDeviceProcess m_device;
    // Collects the link's error reports; the mailbox test requires it to stay empty.
    RecordingLinkUi m_ui;
    // Held by pointer so it is built only after the emulator has a device path, and destroyed
    // before the emulator stops.
    std::unique_ptr<DeviceLink> m_link;
    // Kept so a downloaded message can be compared with the audio it was made from.
    QList<Scenario::Message> m_messages;

private slots:
    void initTestCase()
    {
        // Cleared so a LIREX_PORT value left in the environment plays no part in the run.
        qunsetenv("LIREX_PORT");
        QVERIFY(SelectModel(29));
        m_messages = Scenario::threeMessages();
        Scenario::writeMailboxes(m_dir.path(), m_messages);
        // The same deviceAudio(3000, 350) arguments are used to build the expected WAV in
        // settingsObjects.
        Scenario::writeFile(m_dir.filePath("files/2003/GREETING.lxm"), Scenario::deviceAudio(3000, 350));
        QString error;
        // On failure `error` is filled and printed as the failure message.
        QVERIFY2(m_device.start({ "--state", m_dir.path(), "--baud", "38400" }, &error), qPrintable(error));
        m_link = std::make_unique<DeviceLink>();
        m_link->setUi(&m_ui);
        m_link->setTempFolder(m_temp.path() + '/');
        m_link->setPortSettings(0, QString::fromLocal8Bit(m_device.devicePath));
    }

    void mailboxRoad()
    {
        MailboxOperations operations(*m_link);
        LX_TABLE_MAILACCESS table("101", "101", "0", nullptr);
        QVERIFY(table.FindRecord("OwnerNum")->SetValue("101"));
        QVERIFY(table.FindRecord("Pwd")->SetValue("1111"));
        // Three messages were written, so RTTotalMsgs reads "3"; RTIsNew[2] is "1" because the
        // third message has not been downloaded yet.
        QCOMPARE(operations.ReadMailbox(table), LinkResult(0));
        QCOMPARE(table.FindRecord("RTTotalMsgs")->GetValue(), QByteArray("3"));
        QCOMPARE(table.FindRecord("RTIsNew[2]")->GetValue(), QByteArray("1"));

        QTemporaryDir into;
        // "5002" is checked against the third message's audio, and its RTIsNew[2] flag reads "0"
        // afterwards.
        QCOMPARE(operations.DownloadMailboxMessage(table, "5002", into.path(), "third.wav", true), LinkResult(0));
        QByteArray expected;
        QCOMPARE(adpcmToWavData(m_messages.at(2).audio, expected), AudioResult::Ok);
        QCOMPARE(Scenario::readFile(into.filePath("third.wav")), expected);
        QCOMPARE(table.FindRecord("RTIsNew[2]")->GetValue(), QByteArray("0"));

        // After deleting two of the three, a fresh read counts one message.
        QCOMPARE(operations.DeleteMailboxMessages(table, { "5000", "5002" }), LinkResult(0));
        QCOMPARE(operations.ReadMailbox(table), LinkResult(0));
        QCOMPARE(table.FindRecord("RTTotalMsgs")->GetValue(), QByteArray("1"));
        QVERIFY(table.FindRecord("RTMessages[0]")->GetValue().startsWith("0:M0002:"));

        // Wrong password and BUSY.
        QVERIFY(table.FindRecord("Pwd")->SetValue("9999"));
        // Quiet is set before the two expected failures; the check at the end requires m_ui.errors
        // to stay empty through them.
        operations.setQuiet(true);
        // Password 9999 gives result 102; with the emulator set busy the same read gives 105.
        QCOMPARE(operations.ReadMailbox(table), LinkResult(102));
        QCOMPARE(m_device.control("busy on"), QByteArray("OK"));
        QCOMPARE(operations.ReadMailbox(table), LinkResult(105));
        // BUSY is turned off again so the later tests can connect.
        QCOMPARE(m_device.control("busy off"), QByteArray("OK"));
        m_link->ClosePort();
        QVERIFY2(m_ui.errors.isEmpty(), m_ui.errors.join('|').constData());
    }

    // A settings connection: objects and fields read and written, a file downloaded as WAV.
    void settingsObjects()
    {
        QCOMPARE(m_link->OpenPort(DeviceLink::Opener::Connect), DeviceLink::OpenResult::Opened);
        // The timeout is set again after Login, and raised to 5000 only around the file transfers.
        m_link->SetTimeout(3000);
        QCOMPARE(m_link->Login("8261"), LinkResult(0));
        m_link->SetTimeout(3000);
        QByteArray value;
        QCOMPARE(m_link->ReadObject("601", value), LinkResult(0));
        QVERIFY(value.startsWith("102 2222 10 "));
        QCOMPARE(m_link->WriteParam("60103", "33"), LinkResult(0));
        QCOMPARE(m_link->ReadParam("60103", value), LinkResult(0));
        QCOMPARE(value, QByteArray("33"));

        QTemporaryDir into;
        QString wavName;
        m_link->SetTimeout(5000);
        // wavName is filled from the stored file: GREETING.lxm comes back as GREETING.wav.
        QCOMPARE(m_link->DownloadMessageFile("2003", into.path(), wavName), LinkResult(0));
        QCOMPARE(wavName, QStringLiteral("GREETING.wav"));
        QByteArray expected;
        QCOMPARE(adpcmToWavData(Scenario::deviceAudio(3000, 350), expected), AudioResult::Ok);
        QCOMPARE(Scenario::readFile(into.filePath(wavName)), expected);
        m_link->SetTimeout(3000);
        // No file was written under 2002, so this download returns 103.
        QCOMPARE(m_link->DownloadMessageFile("2002", into.path(), wavName), LinkResult(103));
        m_link->CloseLink();
    }

    // A WAV file uploaded into a file field arrives converted under its cleaned name.
    void uploadFromWav()
    {
        QCOMPARE(m_link->OpenPort(DeviceLink::Opener::Connect), DeviceLink::OpenResult::Opened);
        m_link->SetTimeout(3000);
        QCOMPARE(m_link->Login("8261"), LinkResult(0));
        QTemporaryDir from;
        const QString wav = from.filePath("hello there.wav");
        // The space in "hello there.wav" becomes an underscore in the stored name, and the WAV
        // arrives in the same form as deviceAudio(7000, 500).
        Scenario::writeFile(wav, Scenario::toneWav(7000, 500));
        m_link->SetTimeout(5000);
        QCOMPARE(m_link->UploadMessageFile("2001", wav), LinkResult(0));
        m_link->SetTimeout(3000);
        QByteArray value;
        QCOMPARE(m_link->ReadParam("2001", value), LinkResult(0));
        const QByteArray stored = Scenario::readFile(m_dir.filePath("files/2001/hello_there.lxm"));
        QCOMPARE(stored, Scenario::deviceAudio(7000, 500));
        // The field reads as {1:name:size}, with the size of the stored file in bytes.
        QCOMPARE(value, "{1:hello_there.lxm:" + QByteArray::number(stored.size()) + '}');
        m_link->CloseLink();
    }

    void cleanupTestCase()
    {
        // The link is destroyed before the emulator is stopped.
        m_link.reset();
        QCOMPARE(m_device.terminate(), 0);
    }
};

// Runs without a GUI application object.
QTEST_GUILESS_MAIN(TestLxDeviceProgram)
#include "tst_tools_lxdevice_program.moc"
