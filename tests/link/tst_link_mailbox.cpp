// Table-level steps and mailbox operations of the device link against a scripted console on a
// pseudo-terminal: tries, the error dialogue and its texts, log-in, reading, writing,
// downloading and deleting messages.
#include "link/device_link.h"
#include "link/mailbox_operations.h"
#include "link/ymodem.h"
#include "tables/lx_table_mailaccess.h"
#include "model/cp1251.h"
#include "model/current_model.h"
#include "model/lx_table.h"
#include "model/window_mode.h"
#include "support/capture_notifier.h"
#include "support/pty_peer.h"
#include "support/recording_link_ui.h"
#include "support/scripted_channel.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

// The text sent to leave whatever state the console is in. The scripted peer answers it with the
// password prompt.
const QByteArray kQuit = "6\r quit\r";
const QByteArray kPrompt = "OK\r\nPassword: ";
// A single YMODEM ACK byte, used to build the receiver's replies that the rules match.
const QByteArray kAck(1, char(Ymodem::ACK));

// Installs itself as the window mode hook for its lifetime and puts the previous hook back when
// destroyed. It counts requests to mark the base unsaved, which tests expect to stay at 0.
class RecordingModeHook final : public WindowModeHook {
public:
    RecordingModeHook() { m_previous = WindowModeHook::install(this); }
    ~RecordingModeHook() override { WindowModeHook::install(m_previous); }
    WindowMode currentMode() const override { return WindowMode::Editing; }
    void requestUnsaved() override { ++unsavedRequests; }
    int unsavedRequests = 0;

private:
    WindowModeHook* m_previous = nullptr;
};

// Two message descriptors (slots 0 and 1) plus 498 empty braces make 500 slots, followed by the
// trailing " 1 0". The "2" before them matches the RTTotalMsgs of 2 checked in readMailbox.
QByteArray mailboxAnswer()
{
    QByteArray answer = "25 1234 10 40 7 0 {} 0 0 0 30 6 - 0 6 - 2 1 {1:77:8000:070815103000} "
                        "{1:78:4000:070816110000}";
    for (int i = 0; i < 498; ++i)
        answer += " {}";
    answer += " 1 0";
    return answer;
}

// The mailbox answer with message 78 moved up to slot 0 (the message above it deleted) and a
// new message 79 at slot 1.
QByteArray shiftedMailboxAnswer()
{
    // Still 500 slots (2 + 498). Message 78 now sits in slot 0 and a new message 79 in slot 1.
    QByteArray answer = "25 1234 10 40 7 0 {} 0 0 0 30 6 - 0 6 - 2 1 {0:78:4000:070816110000} "
                        "{1:79:4000:070817120000}";
    for (int i = 0; i < 498; ++i)
        answer += " {}";
    answer += " 1 1";
    return answer;
}

// The mailbox answer with message 78 alone, moved up to slot 0.
QByteArray onlyMessage78()
{
    // One descriptor plus 499 empty braces keeps the 500 slots, and the count before them drops to
    // 1.
    QByteArray answer = "25 1234 10 40 7 0 {} 0 0 0 30 6 - 0 6 - 1 1 {0:78:4000:070816110000}";
    for (int i = 0; i < 499; ++i)
        answer += " {}";
    answer += " 1 0";
    return answer;
}

// The descriptor that mailboxAnswer holds at slot 1.
const QByteArray kMessage78 = "1:78:4000:070816110000";

} // namespace

class TestLinkMailbox : public QObject {
    Q_OBJECT

private:
    // The pseudo-terminal whose slave path the link opens. Its rules answer the text the link
    // writes.
    std::unique_ptr<PtyPeer> m_peer;
    std::unique_ptr<DeviceLink> m_link;
    std::unique_ptr<MailboxOperations> m_mailbox;
    std::unique_ptr<LX_TABLE_MAILACCESS> m_table;
    RecordingLinkUi m_ui;
    QTemporaryDir m_temp;

    // The console's log-in for mailbox 25 with password 1234.
    void scriptLogin()
    {
        // Each rule here is used once: the quit string gets the password prompt, then "@25:1234"
        // gets the "25#" prompt. These must match the table's owner and password set in init.
        m_peer->addRule(kQuit, kPrompt, 1);
        m_peer->addRule("@25:1234\r", "\r\n25#", 1);
    }
    // The closing quit gets a bare "OK", and the link then closes the port.
    void scriptQuit() { m_peer->addRule(kQuit, "OK\r\n", 1); }

private slots:
    void init()
    {
        qunsetenv("LIREX_PORT");
        QVERIFY(SelectModel(29));
        QVERIFY(m_temp.isValid());
        m_peer = std::make_unique<PtyPeer>();
        QVERIFY(m_peer->isValid());
        // Scripted mode is the default here. stepOutcomes switches it off to use rules that answer
        // every match.
        m_peer->setScripted(true);
        m_ui = RecordingLinkUi();
        m_link = std::make_unique<DeviceLink>();
        m_link->setUi(&m_ui);
        m_link->setPortSettings(0, m_peer->slavePath());
        m_link->setTempFolder(m_temp.path());
        m_mailbox = std::make_unique<MailboxOperations>(*m_link);
        // Mailbox 25 with password 1234, the pair that scriptLogin expects.
        m_table = std::make_unique<LX_TABLE_MAILACCESS>("25", "25", "0", nullptr, 0);
        QVERIFY(m_table->FindRecord("OwnerNum")->SetValue("25"));
        QVERIFY(m_table->FindRecord("Pwd")->SetValue("1234"));
    }
    void cleanup()
    {
        // Torn down in reverse order of use: the operations hold the link, and the link holds the
        // peer's terminal open.
        m_mailbox.reset();
        m_link.reset();
        m_peer.reset();
    }

    // ---- table-level steps

    void stepOutcomes_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QByteArray>("answer"); // to each try
        QTest::addColumn<int>("tries");
        QTest::addColumn<int>("result");
        QTest::addColumn<QByteArray>("dialogue");
        const QByteArray caption = CP("Сведения: ");
        // One good answer ends the step at the first try, with the value "1 2" and no dialogue.
        QTest::newRow("read, first try") << "read" << QByteArray("1 2 OK#") << 1 << 0 << QByteArray();
        // Every try gets the same error, so all three tries are used. The dialogue is then
        // answered with Skip, which is result 4, and the dialogue text is the table caption
        // followed by the error text.
        QTest::newRow("read, device time-out") << "read" << QByteArray("ERR 1#") << 3 << 4
                                               << caption + CP("Тайм-аут при чтении");
        QTest::newRow("write, device time-out") << "write" << QByteArray("ERR 1#") << 3 << 4
                                                << caption + CP("Тайм-аут при записи");
        QTest::newRow("parameter, bad code") << "param" << QByteArray("ERR 2#") << 3 << 4
                                             << caption + CP("Неверный код объекта");
        QTest::newRow("write, bad value") << "write" << QByteArray("ERR 3#") << 3 << 4
                                          << caption + CP("Неверное значение поля");
        // Error 12 has no text of its own in a plain read, so only its number is shown.
        QTest::newRow("read, file code outside file steps")
            << "read" << QByteArray("ERR 12#") << 3 << 4 << caption + CP("Ошибка 12");
        QTest::newRow("delete, file not found is a plain error")
            << "delete" << QByteArray("ERR 16#") << 3 << 4 << caption + CP("Ошибка 16");
        QTest::newRow("other device error") << "read" << QByteArray("ERR 42#") << 3 << 4 << caption + CP("Ошибка 42");
        QTest::newRow("no answer") << "read" << QByteArray() << 3 << 4 << caption + CP("Нет ответа от устройства");
        // The answer "-" is also sent to each of the three tries, yet the step ends with result 0,
        // no dialogue and the name emptied.
        QTest::newRow("download, no file on the device") << "download" << QByteArray("-") << 3 << 0 << QByteArray();
    }
    void stepOutcomes()
    {
        QFETCH(QString, step);
        QFETCH(QByteArray, answer);
        // Unscripted: a rule added without a count answers every match, so each try gets the same
        // answer.
        m_peer->setScripted(false);
        // Without a rule the peer stays silent, which gives the "no answer" row.
        if (!answer.isEmpty())
            m_peer->addRule(" 90", answer);
        QVERIFY(m_link->OpenPortAt(m_peer->slavePath()));
        // Object code "90" is what the rule matches in " 90", and the caption "Сведения" starts
        // the dialogue text.
        LX_TABLE table("Info", CP("Сведения"), "90", nullptr);
        // The only dialogue answer, so at most one dialogue is expected per row.
        m_ui.answers = { StepResult::Skip };
        QByteArray value;
        QString name = "x";
        StepResult r = StepResult::Done;
        if (step == "read")
            r = m_link->ReadTable(table, value);
        else if (step == "write")
            r = m_link->WriteTable(table, "1 2");
        else if (step == "param")
            r = m_link->ReadTableParam(table, "01", value);
        else if (step == "delete")
            r = m_link->DeleteTableFile(table, "10");
        else
            r = m_link->DownloadTableFile(table, "10", m_temp.path(), name);
        QTEST(int(r), "result");
        QFETCH(int, tries);
        // Tries are counted as the occurrences of " 90" in everything the link wrote.
        QCOMPARE(m_peer->all().count(" 90"), tries);
        QFETCH(QByteArray, dialogue);
        QCOMPARE(m_ui.dialogues, dialogue.isEmpty() ? QByteArrayList() : QByteArrayList { dialogue });
        if (step == "read" && r == StepResult::Done)
            QCOMPARE(value, QByteArray("1 2"));
        if (step == "download")
            QVERIFY(name.isEmpty());
    }

    // The dialogue's answer is the step's result; Stop during a step ends it with a message.
    void stepDialogueAnswers()
    {
        QVERIFY(m_link->OpenPortAt(m_peer->slavePath()));
        LX_TABLE table("Info", CP("Сведения"), "90", nullptr);
        // Answers are used in order: the first read's dialogue gets Retry, the second gets Stop,
        // and each answer becomes that read's result.
        m_ui.answers = { StepResult::Retry, StepResult::Stop };
        QByteArray value;
        // A short limit keeps the silent tries of these reads brief.
        m_link->SetTimeout(100);
        QCOMPARE(m_link->ReadTable(table, value), StepResult::Retry);
        QCOMPARE(m_link->ReadTable(table, value), StepResult::Stop);
        // Two reads of three tries each against the silent peer make six commands.
        QCOMPARE(m_peer->all().count(" geto 90 "), 6);
        // The dialogue is offered with Skip enabled.
        QVERIFY(m_ui.dialogueSkipEnabled.at(0));

        // stop() runs from the event loop while the third read is waiting. The read ends as
        // StoppedByUser after a single try, the seventh command in all.
        QTimer::singleShot(200, m_link.get(), [this] { m_link->stop(); });
        QCOMPARE(m_link->ReadTable(table, value), StepResult::StoppedByUser);
        QCOMPARE(m_ui.infos, QByteArrayList { CP("Передача прервана пользователем") });
        QCOMPARE(m_peer->all().count(" geto 90 "), 7);
    }

    void uploadNames_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("name");
        // The folder and the extension are dropped, and both the blank and the question mark
        // become underscores.
        QTest::newRow("blank and question mark") << "/x/my greeting?.wav" << QByteArray("my_greeting_");
        QTest::newRow("only the last extension goes") << "a.b.c.wav" << QByteArray("a.b.c");
        // Twenty letters are cut to the first twelve.
        QTest::newRow("cut to twelve") << "abcdefghijklmnopqrst.wav" << QByteArray("abcdefghijkl");
        // The dot in the folder name is not taken as an extension.
        QTest::newRow("no extension") << "dir.d/plain" << QByteArray("plain");
        // CP gives the cp1251 bytes the name is expected in.
        QTest::newRow("cyrillic stays") << QString::fromUtf8("Привет.wav") << CP("Привет");
    }
    void uploadNames()
    {
        QFETCH(QString, path);
        QTEST(DeviceLink::UploadName(path), "name");
    }

    // ---- mailbox operations

    void readMailbox()
    {
        RecordingModeHook window;
        // State 1 marks the table in the tree. The read must leave it unchanged.
        m_table->State = 1;
        scriptLogin();
        // The whole list is the answer to " geto 0 ", followed by OK and the "#" prompt.
        m_peer->addRule(" geto 0 ", mailboxAnswer() + " OK\r\n#", 1);
        scriptQuit();
        QCOMPARE(m_mailbox->ReadMailbox(*m_table), Link::kOk);
        QCOMPARE(m_table->FindRecord("RTTotalMsgs")->GetInt(), 2);
        QCOMPARE(m_table->FindRecord("RTMessages[1]")->GetValue(), QByteArray("1:78:4000:070816110000"));
        QCOMPARE(m_table->FindRecord("RTIsNew[0]")->GetInt(), 1);
        // Reading the device does not ask the window to mark the base unsaved.
        QCOMPARE(window.unsavedRequests, 0);
        // What the device reports is not a change of the base: the tree mark stays.
        QCOMPARE(m_table->State, qint8(1));
        // Every scripted answer was used, so the link sent exactly the expected commands.
        QCOMPARE(m_peer->pendingRules(), 0);
        QVERIFY(!m_link->isOpen());
        QVERIFY(m_ui.errors.isEmpty());
    }

    void writeMailbox()
    {
        scriptLogin();
        // The written text is the table's own device text after " seto 0 ".
        m_peer->addRule(" seto 0 " + m_table->GetDeviceText() + " ", "OK\r\n#", 1);
        scriptQuit();
        QCOMPARE(m_mailbox->WriteMailbox(*m_table), Link::kOk);
        QCOMPARE(m_peer->pendingRules(), 0);
    }

    void loginFailures_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("quiet");
        QTest::addColumn<int>("result");
        QTest::addColumn<QByteArrayList>("errors");
        // A plain error answer to the log-in means a wrong mailbox password (102). Quiet mode only
        // suppresses the error text.
        QTest::newRow("wrong password") << QByteArray("ERROR\r\n") << false << 102
                                        << QByteArrayList { CP("Неправильный пароль ящика") };
        QTest::newRow("wrong password, quiet") << QByteArray("ERROR\r\n") << true << 102 << QByteArrayList();
        QTest::newRow("busy") << QByteArray("BUSY\r\n") << false << 105
                              << QByteArrayList { CP("Ошибка связи с устройством") };
        QTest::newRow("silence") << QByteArray() << false << 100 << QByteArrayList { CP("Нет ответа от устройства") };
    }
    void loginFailures()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, quiet);
        m_mailbox->setQuiet(quiet);
        // Only the quit has an answer. The log-in gets the row's answer, or silence when it is
        // empty.
        m_peer->addRule(kQuit, kPrompt, 1);
        if (!answer.isEmpty())
            m_peer->addRule("@25:1234\r", answer, 1);
        QTEST(m_mailbox->DeleteMailboxMessage(*m_table, "5000"), "result");
        QTEST(m_ui.errors, "errors");
        // A failed log-in stops the operation before any " del " is sent.
        QVERIFY(!m_peer->all().contains(" del "));
    }

    void portMissing()
    {
        // A path that cannot be opened gives kNotConnected. The error text appears only when not
        // quiet.
        m_link->setPortSettings(0, "/nonexistent/tty");
        m_mailbox->setQuiet(true);
        QCOMPARE(m_mailbox->ReadMailbox(*m_table), Link::kNotConnected);
        QVERIFY(m_ui.errors.isEmpty());
        m_mailbox->setQuiet(false);
        QCOMPARE(m_mailbox->ReadMailbox(*m_table), Link::kNotConnected);
        QCOMPARE(m_ui.errors, QByteArrayList { CP("Не удалось подключиться к устройству") });
    }

    // Highest message first; the first failure ends the deletions.
    void deleteMessages()
    {
        // The codes are sorted highest first.
        QCOMPARE(MailboxOperations::deletionOrder({ "5001", "5010", "5002" }),
            (QList<QByteArray> { "5010", "5002", "5001" }));
        scriptLogin();
        m_peer->addRule(" del 5010 ", "OK\r\n#", 1);
        m_peer->addRule(" del 5002 ", "ERR 16\r\n#", 1);
        scriptQuit();
        // 5010 is deleted, then error 16 on 5002 becomes kFileNotFound and stops the deletions, so
        // 5001 is never sent.
        QCOMPARE(m_mailbox->DeleteMailboxMessages(*m_table, { "5001", "5010", "5002" }), Link::kFileNotFound);
        QCOMPARE(m_peer->pendingRules(), 0);
        QVERIFY(!m_peer->all().contains("5001"));
        QCOMPARE(m_ui.errors, QByteArrayList { CP("Ошибка при удалении сообщения") });
    }

    void clearMailbox_data()
    {
        QTest::addColumn<int>("total");
        QTest::newRow("empty mailbox") << 0;
        QTest::newRow("three messages, one failing") << 3;
    }
    void clearMailbox()
    {
        QFETCH(int, total);
        // ClearMailbox goes by the RTTotalMsgs already in the table without reading the list. With
        // 0, not a single " del " is sent.
        QVERIFY(m_table->FindRecord("RTTotalMsgs")->SetValue(QByteArray::number(total)));
        scriptLogin();
        // Codes 5002, 5001 and 5000 are deleted highest first. Error 16 on 5001 does not stop the
        // rest: the result stays kOk and one error text is shown.
        if (total == 3) {
            m_peer->addRule(" del 5002 ", "OK\r\n#", 1);
            m_peer->addRule(" del 5001 ", "ERR 16\r\n#", 1);
            m_peer->addRule(" del 5000 ", "OK\r\n#", 1);
        }
        scriptQuit();
        QCOMPARE(m_mailbox->ClearMailbox(*m_table), Link::kOk);
        QCOMPARE(m_peer->pendingRules(), 0);
        QCOMPARE(m_peer->all().count(" del "), total);
        QCOMPARE(m_ui.errors.size(), total == 3 ? 1 : 0);
    }

    // A message comes by YMODEM, becomes a WAV file under the wanted name and is marked read.
    void downloadMessage()
    {
        // 1500 bytes go in two YMODEM blocks: the first 1024 and the remaining 476.
        const QByteArray adpcm = QByteArray(1500, '\x17');
        QVERIFY(m_table->FindRecord("RTIsNew[12]")->SetValue("1"));
        m_table->State = 1;
        scriptLogin();
        // " dl 5012 " gets START, and the receiver's "C" is answered with header block 0 holding
        // the name and size.
        m_peer->addRule(" dl 5012 ", "START\r\n", 1);
        m_peer->addRule("C", ymodemHeader("msg12.lxm", adpcm.size()), 1);
        // ACK and "C" acknowledge the header and ask for data: block 1 carries the first 1024
        // bytes, and the next ACK gets block 2.
        m_peer->addRule(kAck + "C", ymodemBlock(1, adpcm.left(1024), true), 1);
        m_peer->addRule(kAck, ymodemBlock(2, adpcm.mid(1024), true), 1);
        // After the last block comes EOT. ACK and "C" then ask for the next file, an empty header
        // ends the batch, and the final ACK gets OK and the prompt.
        m_peer->addRule(kAck, QByteArray(1, char(Ymodem::EOT)), 1);
        m_peer->addRule(kAck + "C", ymodemHeader("", 0), 1);
        m_peer->addRule(kAck, "OK\r\n#", 1);
        // With marking asked for, the message is marked read through " setp " with code 6012, for
        // slot 12.
        m_peer->addRule(" setp 6012 0 ", "OK\r\n#", 1);
        scriptQuit();
        QTemporaryDir folder;
        RecordingModeHook window;
        QString saved;
        QCOMPARE(m_mailbox->DownloadMailboxMessage(*m_table, "5012", folder.path(), "from 25.wav", true, &saved), 0);
        QCOMPARE(m_peer->pendingRules(), 0);
        QCOMPARE(saved, QDir(folder.path()).filePath("from 25.wav"));
        // A 44-byte WAV header plus 4 bytes per ADPCM byte: 44 + 4 × 1500 = 6044.
        QCOMPARE(QFileInfo(saved).size(), 44 + 4 * adpcm.size());
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList { "from 25.wav" });
        // The file received in the link's temporary folder does not stay there once the WAV is
        // written.
        QCOMPARE(QDir(m_temp.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
        QCOMPARE(m_table->FindRecord("RTIsNew[12]")->GetInt(), 0);
        QCOMPARE(window.unsavedRequests, 0);
        QCOMPARE(m_table->State, qint8(1));
        QCOMPARE(m_ui.mailDownloadsBegun, 1);
        QCOMPARE(m_ui.mailDownloadsEnded, 1);
        // The last progress line shows the transfer complete.
        QCOMPARE(m_ui.mailLines.last(), CP("Загрузка файла: 100%"));
        QVERIFY(!m_link->isOpen());
    }

    // ---- finding a message by its own descriptor

    // Two closing log-ins that mark message 78 (read at slot 1) heard. The first one reads the
    // slot's descriptor alone and falls back to the whole list when the slot holds another
    // message, the answer is garbled or the device refuses single reads; a refusal holds for
    // the device, so the second log-in reads the whole list at once.
    void singleDescriptorReads_data()
    {
        QTest::addColumn<QByteArray>("answer"); // to the first " getp 5001 "
        QTest::addColumn<QByteArray>("list"); // to the first " geto 0 ", empty when not asked
        QTest::addColumn<QByteArray>("marked"); // the first " setp "
        QTest::addColumn<bool>("askedAgain"); // the second log-in reads the slot alone again

        // The list as first read, used where the slot still holds message 78.
        const QByteArray same = mailboxAnswer();
        // The slot still holds 78, so it is marked as slot 1 with no list read.
        QTest::newRow("answer matches") << QByteArray("{" + kMessage78 + "} OK\r\n#") << QByteArray()
                                        << QByteArray(" setp 6001 0 ") << true;
        // Slot 1 now holds 79. The whole list shows 78 at slot 0, so code 6000 is marked.
        QTest::newRow("slot shifted") << QByteArray("{1:79:4000:070817120000} OK\r\n#")
                                      << shiftedMailboxAnswer() << QByteArray(" setp 6000 0 ") << true;
        // The refusal is remembered while the list still shows 78 at slot 1, so the second log-in
        // goes straight to " geto 0 ".
        QTest::newRow("device refuses, then is not asked again")
            << QByteArray("ERR2\r\n#") << same << QByteArray(" setp 6001 0 ") << false;
        // The slot has emptied (the list closed up): no sign that single reads are not served.
        QTest::newRow("emptied slot refused") << QByteArray("ERR2\r\n#") << onlyMessage78()
                                              << QByteArray(" setp 6000 0 ") << true;
        // A descriptor cut short by stray bytes is treated like a mismatch: the list is read and
        // 78 is found at slot 1.
        QTest::newRow("garbled answer") << QByteArray("{1:78:40\x15\x02 OK\r\n#") << same
                                        << QByteArray(" setp 6001 0 ") << true;
    }
    void singleDescriptorReads()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QByteArray, list);
        QFETCH(QByteArray, marked);
        QFETCH(bool, askedAgain);

        scriptLogin();
        m_peer->addRule(" getp 5001 ", answer, 1);
        if (!list.isEmpty())
            m_peer->addRule(" geto 0 ", list + " OK\r\n#", 1);
        m_peer->addRule(marked, "OK\r\n#", 1);
        scriptQuit();
        scriptLogin();
        // The second log-in's script depends on whether the refusal was remembered.
        if (askedAgain)
            m_peer->addRule(" getp 5001 ", "{" + kMessage78 + "} OK\r\n#", 1);
        else
            m_peer->addRule(" geto 0 ", mailboxAnswer() + " OK\r\n#", 1);
        m_peer->addRule(" setp 6001 0 ", "OK\r\n#", 1);
        scriptQuit();

        // The same operations object serves both log-ins, so what the first one learns is kept for
        // the second.
        for (int logIn = 0; logIn < 2; ++logIn) {
            // Message 78 as read at slot 1.
            const MailboxMessage message { 1, kMessage78 };
            QList<MessageStep> steps { MessageStep { message, MessageStep::Action::MarkRead } };
            QCOMPARE(m_mailbox->FinishMessages(*m_table, steps), Link::kOk);
            QCOMPARE(steps.first().result, Link::kOk);
        }
        QCOMPARE(m_peer->pendingRules(), 0);
        // One " getp " when the refusal is remembered, otherwise one per log-in.
        QCOMPARE(m_peer->all().count(" getp "), askedAgain ? 2 : 1);
        QVERIFY(m_ui.errors.isEmpty());
    }

    // A download finds its message by the slot's descriptor before and after the transfer;
    // the whole list is never read while the slot holds it.
    void downloadBySingleReads()
    {
        const QByteArray adpcm = QByteArray(300, '\x42');
        // The slot still holds 78 both before the download and after the transfer, so each check
        // reads the slot alone.
        const QByteArray held = "{" + kMessage78 + "} OK\r\n#";
        scriptLogin();
        m_peer->addRule(" getp 5001 ", held, 1);
        m_peer->addRule(" dl 5001 ", "START\r\n", 1);
        m_peer->addRule("C", ymodemHeader("M78.lxm", adpcm.size()), 1);
        m_peer->addRule(kAck + "C", ymodemBlock(1, adpcm, true), 1);
        m_peer->addRule(kAck, QByteArray(1, char(Ymodem::EOT)), 1);
        m_peer->addRule(kAck + "C", ymodemHeader("", 0), 1);
        m_peer->addRule(kAck, "OK\r\n#", 1);
        m_peer->addRule(" getp 5001 ", held, 1);
        scriptQuit();
        QTemporaryDir folder;
        QString saved;
        const LinkResult r
            = m_mailbox->DownloadMessage(*m_table, { 1, kMessage78 }, folder.path(), "78.wav", false, &saved);
        QCOMPARE(r, Link::kOk);
        QCOMPARE(m_peer->pendingRules(), 0);
        // The slot matched both times, so the whole list was never asked for.
        QVERIFY(!m_peer->all().contains(" geto "));
        QCOMPARE(QFileInfo(saved).size(), 44 + 4 * adpcm.size());
    }

    void downloadMissingMessage()
    {
        scriptLogin();
        // "-" in place of START means the device has no such message. Nothing is transferred, and
        // the download gives kNoSuchFile.
        m_peer->addRule(" dl 5003 ", "-\r\n#", 1);
        scriptQuit();
        QTemporaryDir folder;
        QCOMPARE(m_mailbox->DownloadMailboxMessage(*m_table, "5003", folder.path(), "x.wav", true), Link::kNoSuchFile);
        QCOMPARE(m_ui.errors, QByteArrayList { CP("Ошибка при загрузке сообщения") });
        QCOMPARE(m_ui.mailDownloadsEnded, 1);
        // The download still ends its progress and shows one error, but asks for no read mark even
        // though true was passed.
        QVERIFY(!m_peer->all().contains("setp"));
    }
};

// Builds a main() that runs every slot under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestLinkMailbox)
#include "tst_link_mailbox.moc"
