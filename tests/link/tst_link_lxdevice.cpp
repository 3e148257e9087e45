// The mailbox operations of the device link against the device emulator: reading, downloading
// with the new flag cleared, deleting in one log-in, the busy and wrong-password answers, and
// downloads through line noise, a damaged block, a cancel and a dropped line.
#include "link/audio_codec.h"
#include "link/device_link.h"
#include "link/mailbox_operations.h"
#include "tables/lx_table_mailaccess.h"
#include "model/cp1251.h"
#include "model/current_model.h"
#include "support/recording_link_ui.h"
#include "tools/lxdevice_scenario.h"

#include <QElapsedTimer>
#include <QtTest>

namespace {

// Runs a callback at the first progress line of a mail download.
class ProgressHookUi final : public LinkUi {
public:
    // Runs once, at the first progress line of a download, and is then cleared.
    std::function<void()> onFirstProgress;
    // Every call is passed on to this recorder, so the tests check errors and progress lines as
    // with a plain recording UI.
    RecordingLinkUi recorded;
    void showError(const QByteArray& text) override { recorded.showError(text); }
    void showInfo(const QByteArray& text) override { recorded.showInfo(text); }
    StepResult errorDialogue(const QByteArray& text, bool skip) override { return recorded.errorDialogue(text, skip); }
    void setStatusText(const QByteArray& text) override { recorded.setStatusText(text); }
    void beginMailDownload() override { recorded.beginMailDownload(); }
    void setMailProgressLine(const QByteArray& line) override
    {
        recorded.setMailProgressLine(line);
        if (onFirstProgress) {
            // The hook is moved out and emptied before it runs. A progress line that the hook
            // itself causes then finds no hook, so the hook runs at most once.
            auto hook = std::move(onFirstProgress);
            onFirstProgress = nullptr;
            hook();
        }
    }
    void endMailDownload() override { recorded.endMailDownload(); }
};

} // namespace

class TestLinkLxDevice : public QObject {
    Q_OBJECT

private:
    // m_state holds the mailboxes written before the emulator starts. m_work is the link's
    // temporary folder, which must be empty after each download.
    QTemporaryDir m_state;
    QTemporaryDir m_work;
    LxDeviceProcess m_device;
    // Kept so that downloaded files can be compared with the audio the emulator was given.
    QList<Scenario::Message> m_messages;
    std::unique_ptr<DeviceLink> m_link;
    std::unique_ptr<MailboxOperations> m_mailbox;
    ProgressHookUi m_ui;

    // Builds a new table for mailbox 101 with password 1111 on each call, so no flag read by an
    // earlier test carries over.
    std::unique_ptr<LX_TABLE_MAILACCESS> mailbox101()
    {
        auto table = std::make_unique<LX_TABLE_MAILACCESS>("101", "101", "0", nullptr, 0);
        table->FindRecord("OwnerNum")->SetValue("101");
        table->FindRecord("Pwd")->SetValue("1111");
        return table;
    }
    // The expected file contents: the ADPCM data as the codec turns it into WAV.
    QByteArray wavOf(const QByteArray& adpcm)
    {
        QByteArray wav;
        adpcmToWavData(adpcm, wav);
        return wav;
    }

private slots:
    void initTestCase()
    {
        qunsetenv("LIREX_PORT");
        QVERIFY(SelectModel(29));
        QVERIFY(m_state.isValid() && m_work.isValid());
        m_messages = Scenario::threeMessages();
        // The mailboxes are written before the emulator starts, so it begins with the three
        // messages.
        Scenario::writeMailboxes(m_state.path(), m_messages);
        QString error;
        QVERIFY2(m_device.start({ "--state", m_state.path() }, &error), qPrintable(error));
        m_link = std::make_unique<DeviceLink>();
        m_link->setUi(&m_ui);
        m_link->setPortSettings(0, QString::fromLocal8Bit(m_device.devicePath));
        m_link->setTempFolder(m_work.path());
        m_mailbox = std::make_unique<MailboxOperations>(*m_link);
    }
    // A fresh recorder for each test, so errors from an earlier test do not count.
    void init() { m_ui.recorded = RecordingLinkUi(); }

    void readAndDownload()
    {
        auto table = mailbox101();
        QCOMPARE(m_mailbox->ReadMailbox(*table), Link::kOk);
        QCOMPARE(table->FindRecord("RTTotalMsgs")->GetInt(), 3);
        QCOMPARE(table->FindRecord("RTIsNew[2]")->GetInt(), 1);
        QVERIFY(table->FindRecord("RTMessages[2]")->GetValue().contains("M0003"));

        QTemporaryDir folder;
        QString saved;
        // Message code 5002 matches slot index 2 (the third message, m_messages.at(2)). Passing
        // true asks for it to be marked read, which clears RTIsNew[2] below.
        QCOMPARE(m_mailbox->DownloadMailboxMessage(*table, "5002", folder.path(), "third.wav", true, &saved), Link::kOk);
        QCOMPARE(saved, QDir(folder.path()).filePath("third.wav"));
        QCOMPARE(Scenario::readFile(saved), wavOf(m_messages.at(2).audio));
        QCOMPARE(table->FindRecord("RTIsNew[2]")->GetInt(), 0);
        // The download logs out and closes the port when it is done.
        QVERIFY(!m_link->isOpen());

        // The device keeps the flag.
        auto again = mailbox101();
        QCOMPARE(m_mailbox->ReadMailbox(*again), Link::kOk);
        QCOMPARE(again->FindRecord("RTIsNew[2]")->GetInt(), 0);
        QCOMPARE(again->FindRecord("RTIsNew[0]")->GetInt(), 1);
        QVERIFY(m_ui.recorded.errors.isEmpty());
    }

    // A greeting goes up as device audio and comes back as the same sound.
    void greetingRoundTrip()
    {
        const QByteArray wav = Scenario::toneWav(3000, 500);
        QTemporaryDir folder;
        Scenario::writeFile(folder.filePath("Мой привет.wav"), wav);
        auto table = mailbox101();
        QCOMPARE(m_mailbox->MailboxLogin(*table), Link::kOk);
        m_link->SetTimeout(5000);
        // The same object code is used for the upload and the download, so the file read back is
        // the greeting just sent.
        QCOMPARE(m_link->UploadMessageFile("10", folder.filePath("Мой привет.wav")), Link::kOk);
        m_link->SetTimeout(5000);
        QString name;
        QCOMPARE(m_link->DownloadMessageFile("10", folder.filePath("back"), name), Link::kOk);
        m_mailbox->QuitAndClose();
        // The device keeps the name it was sent: blanks became underscores.
        QCOMPARE(name, QStringLiteral("Мой_привет.wav"));
        QByteArray adpcm;
        // The sound comes back as the device stores it, so the expected file is the WAV encoded to
        // ADPCM and turned back into WAV, not the WAV that was sent.
        QCOMPARE(wavToAdpcmData(wav, adpcm), AudioResult::Ok);
        QCOMPARE(Scenario::readFile(folder.filePath("back/" + name)), wavOf(adpcm));
    }

    void downloadThroughFaults_data()
    {
        QTest::addColumn<QByteArray>("fault");
        QTest::addColumn<bool>("succeeds");
        QTest::newRow("damaged first block") << QByteArray("corrupt-block 1") << true;
        QTest::newRow("line noise") << QByteArray("noise 0.0005") << true;
        QTest::newRow("cancelled by the device") << QByteArray("cancel-next") << false;
        QTest::newRow("device error after the transfer") << QByteArray("err dl 12") << false;
    }
    void downloadThroughFaults()
    {
        QFETCH(QByteArray, fault);
        QFETCH(bool, succeeds);
        // The same seed is set before every row, so the emulator's faults repeat from run to run.
        QVERIFY(m_device.control("seed 5").startsWith("OK"));
        QVERIFY(m_device.control(fault).startsWith("OK"));
        auto table = mailbox101();
        QTemporaryDir folder;
        QString saved;
        const LinkResult r = m_mailbox->DownloadMailboxMessage(*table, "5001", folder.path(), "second.wav", false, &saved);
        // The noise is turned off before the checks, so it cannot reach the tests that follow.
        m_device.control("noise 0");
        if (succeeds) {
            QCOMPARE(r, Link::kOk);
            QCOMPARE(Scenario::readFile(saved), wavOf(m_messages.at(1).audio));
        } else {
            QVERIFY(r != Link::kOk);
            QCOMPARE(m_ui.recorded.errors.value(0), CP("Ошибка при загрузке сообщения"));
            // A failed download leaves nothing in the target folder, not even a hidden partial
            // file.
            QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
            // Only this row expects a particular code: device error 12 after the transfer maps to
            // kFileCrc.
            if (fault == "err dl 12")
                QCOMPARE(r, Link::kFileCrc);
        }
        // On success and on failure alike, the link's temporary folder is left empty.
        QCOMPARE(QDir(m_work.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    void droppedLine()
    {
        // The emulator drops the line as soon as the first progress line is shown, so the transfer
        // breaks partway.
        m_ui.onFirstProgress = [this] { m_device.control("drop"); };
        auto table = mailbox101();
        QTemporaryDir folder;
        QElapsedTimer clock;
        clock.start();
        const LinkResult r = m_mailbox->DownloadMailboxMessage(*table, "5000", folder.path(), "first.wav", true);
        QVERIFY(r != Link::kOk);
        // A broken line must end the download with a failure in under two minutes.
        QVERIFY(clock.elapsed() < 120000);
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
        QCOMPARE(table->FindRecord("RTIsNew[0]")->GetInt(), 0); // never read: the table's default
    }

    void loginRefusals()
    {
        auto table = mailbox101();
        table->FindRecord("Pwd")->SetValue("9999");
        // The wrong password yields kWrongPassword and exactly one error text.
        QCOMPARE(m_mailbox->ReadMailbox(*table), Link::kWrongPassword);
        QCOMPARE(m_ui.recorded.errors, QByteArrayList { CP("Неправильный пароль ящика") });

        QVERIFY(m_device.control("busy on").startsWith("OK"));
        // In quiet mode the busy answer is still returned as kBusy, but no error text is added, so
        // the count stays at 1.
        m_mailbox->setQuiet(true);
        QCOMPARE(m_mailbox->ReadMailbox(*mailbox101()), Link::kBusy);
        m_mailbox->setQuiet(false);
        QVERIFY(m_device.control("busy off").startsWith("OK"));
        QCOMPARE(m_ui.recorded.errors.size(), 1);
    }

    // Deleted in one log-in, highest first: the message left is the one not named.
    void deleteMessages()
    {
        auto table = mailbox101();
        // Codes 5000 and 5002 are deleted in one log-in. The only message left is M0002, which
        // moves up to slot 0.
        QCOMPARE(m_mailbox->DeleteMailboxMessages(*table, { "5000", "5002" }), Link::kOk);
        QCOMPARE(m_mailbox->ReadMailbox(*table), Link::kOk);
        QCOMPARE(table->FindRecord("RTTotalMsgs")->GetInt(), 1);
        QVERIFY(table->FindRecord("RTMessages[0]")->GetValue().contains("M0002"));

        // The table has just been read, so ClearMailbox works from its total of one message.
        QCOMPARE(m_mailbox->ClearMailbox(*table), Link::kOk);
        QCOMPARE(m_mailbox->ReadMailbox(*table), Link::kOk);
        QCOMPARE(table->FindRecord("RTTotalMsgs")->GetInt(), 0);
        QVERIFY(m_ui.recorded.errors.isEmpty());
    }

    void cleanupTestCase()
    {
        // The mailbox operations hold the link by reference, so they are destroyed before the
        // link.
        m_mailbox.reset();
        m_link.reset();
        m_device.terminate();
    }
};

QTEST_GUILESS_MAIN(TestLinkLxDevice)
#include "tst_link_lxdevice.moc"
