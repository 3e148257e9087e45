// The mailbox access window against the device emulator, through the real device link: reading,
// playing (downloads by YMODEM), saving, e-mail, deletion and the mailbox's device settings.

#include "link/device_link.h"
#include "link/mailbox_operations.h"
#include "ui/link/tfrm_read.h"
#include "tables/lx_table_mailaccess.h"
#include "mail/smtp_sender.h"
#include "ui/kit/progressive_player.h"
#include "ui/mail/ted_mailaccess.h"
#include "ui/mail/tfrm_email.h"
#include "ui/mail/tfrm_mailsettings.h"
#include "model/cp1251.h"
#include "model/lx_message.h"
#include "ui/shell/link_connection.h"
#include "ui/kit/modal_seam.h"
#include "support/capture_notifier.h"
#include "support/fake_pcm_output.h"
#include "support/modal_driver.h"
#include "support/scripted_wav_player.h"
#include "support/smtp_test_server.h"
#include "support/test_wav.h"
#include "tools/lxdevice_scenario.h"

#include <QButtonGroup>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

namespace {

QDate deviceToday()
{
    // Every date the window formats is measured against this fixed day, so "261203113015" falls on
    // the device's today and shows only its time, 11:30, while the two earlier stamps show their
    // full date, as in 01.12.2026 9:30.
    return QDate(2026, 12, 3);
}

// Mailbox 101 (password 1111) holds three messages of different lengths: new, heard, new.
// Mailbox 102 (2222) is empty.
QList<Scenario::Message> messages()
{
    // Each entry is a name, a stamp read as YYMMDDhhmmss, the new flag and the audio, and the
    // order here is the slot order on the device. Tests address messages by that index: 0 and 2
    // are new, 1 has been heard.
    return {
        { "M0001", "261201093000", true, Scenario::deviceAudio(16000, 440) },
        { "M0002", "261202100000", false, Scenario::deviceAudio(8000, 660) },
        { "M0003", "261203113015", true, Scenario::deviceAudio(24000, 880) },
    };
}

// Builds a table of its own for each caller, so a test can load another mailbox or read the device
// back without touching the table the window holds.
std::unique_ptr<LX_TABLE_MAILACCESS> mailbox(const QByteArray& owner, const QByteArray& password)
{
    auto table = std::make_unique<LX_TABLE_MAILACCESS>(owner, owner, "0", nullptr);
    table->FindRecord("OwnerNum")->SetValue(owner);
    table->FindRecord("Pwd")->SetValue(password);
    table->State = 1;
    return table;
}

// Puts a scripted chooser in place of the file dialog for as long as the object lives, and puts
// the previous chooser back on destruction, so a test that saves a file never opens a real dialog.
class FileChooserScope {
public:
    explicit FileChooserScope(FileDialogSeam::Chooser chooser)
        : m_previous(FileDialogSeam::install(std::move(chooser)))
    {
    }
    ~FileChooserScope() { FileDialogSeam::install(std::move(m_previous)); }

private:
    FileDialogSeam::Chooser m_previous;
};

} // namespace

// init starts a fresh emulator and link for each test, and cleanup tears them down in reverse
// order. The window reaches the device only through m_operations and asks m_connected whether the
// link is up.
class tst_mail_ui_access_device : public QObject {
    Q_OBJECT
private:
    // Holds the emulator's state folder, recreated by init, so each test starts from the three
    // messages in messages() whatever an earlier test deleted.
    std::unique_ptr<QTemporaryDir> m_state;
    // The window's temp folder where downloads land; init empties it, so the first play in a test
    // always downloads.
    QTemporaryDir m_temp;
    std::unique_ptr<LxDeviceProcess> m_device;
    std::unique_ptr<Tfrm_read> m_read;
    std::unique_ptr<ShellLinkUi> m_ui;
    std::unique_ptr<DeviceLink> m_link;
    std::unique_ptr<MailboxOperations> m_operations;
    std::unique_ptr<LX_TABLE_MAILACCESS> m_table;
    std::unique_ptr<Ted_mailaccess> m_window;
    // Owned by the window after init; this pointer only observes what the window opened and what
    // state its player is in.
    ScriptedWavPlayer* m_player = nullptr;
    // Read through the lambda given to setConnectedSource, so a test can make the window believe
    // the link is down without touching the device.
    bool m_connected = true;
    LX_MESSAGE::TodaySource m_previousToday = nullptr;

    LX_RECORD* record(const char* key) { return m_table->FindRecord(key); }

    // Collects the text of column c for every row, top to bottom, so a whole column can be
    // compared with one QStringList.
    QStringList column(int c) const
    {
        QStringList texts;
        for (int row = 0; row < m_window->grd_Messages->rowCount(); ++row)
            texts.append(m_window->grd_Messages->item(row, c)->text());
        return texts;
    }

    // What the device says of mailbox 101 now, read by a table of its own.
    std::unique_ptr<LX_TABLE_MAILACCESS> readBack()
    {
        auto table = mailbox("101", "1111");
        const LinkResult r = m_operations->ReadMailbox(*table);
        // Only a warning: the caller's comparisons on the returned table then fail and show which
        // value was wrong.
        if (r != Link::kOk)
            qWarning() << "read back failed" << r;
        return table;
    }

    // Builds the descriptor "x:name:size:stamp" the way the device lists a message and lets
    // LX_MESSAGE derive the file name from it. This gives the path the window's download of
    // message index should have in the temp folder. The name comes back in CP1251 and is converted
    // before it joins the path.
    QString tempPath(int index)
    {
        QByteArray name;
        LX_MESSAGE message;
        message.Value = "x:" + messages()[index].name + ':'
            + QByteArray::number(messages()[index].audio.size()) + ':' + messages()[index].stamp;
        message.MessageFileName(name);
        return QDir(m_temp.path()).filePath(Cp1251::toUnicode(name));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_temp.isValid());
        // The previous source is kept so cleanupTestCase can restore it after the last test.
        m_previousToday = LX_MESSAGE::installTodaySource(&deviceToday);
    }
    void cleanupTestCase() { LX_MESSAGE::installTodaySource(m_previousToday); }

    void init()
    {
        // Removing and recreating the folder deletes files earlier tests downloaded while keeping
        // the path m_temp owns.
        QDir(m_temp.path()).removeRecursively();
        QDir().mkpath(m_temp.path());
        m_state = std::make_unique<QTemporaryDir>();
        Scenario::writeMailboxes(m_state->path(), messages());
        m_device = std::make_unique<LxDeviceProcess>();
        QString error;
        // Without a running emulator every later step would fail on the link, so the test stops
        // here with the emulator's own error.
        QVERIFY2(m_device->start({ QStringLiteral("--state"), m_state->path() }, &error), qPrintable(error));

        m_read = std::make_unique<Tfrm_read>();
        m_ui = std::make_unique<ShellLinkUi>();
        m_link = std::make_unique<DeviceLink>();
        // Cancelling the progress window stops the link, and the link reports its progress and
        // errors through m_ui.
        m_ui->setProgress(m_read.get(), [link = m_link.get()] { link->stop(); });
        m_link->setUi(m_ui.get());
        // The emulator exposes a device path that the link opens like a serial port.
        m_link->setPortSettings(1, QString::fromLocal8Bit(m_device->devicePath));
        m_link->setTempFolder(m_temp.path());
        m_operations = std::make_unique<MailboxOperations>(*m_link);

        m_connected = true;
        m_table = mailbox("101", "1111");
        m_window = std::make_unique<Ted_mailaccess>();
        m_window->setDevice(m_operations.get());
        m_window->setConnectedSource([this] { return m_connected; });
        m_window->setTempFolder(m_temp.path());
        auto player = std::make_unique<ScriptedWavPlayer>();
        m_player = player.get();
        m_window->setPlayer(std::move(player));
    }
    // Objects are destroyed in reverse order of use: the window points at the operations, the
    // operations use the link, and the link reports through m_ui to m_read. The emulator is
    // terminated before its state folder is removed.
    void cleanup()
    {
        m_window.reset();
        m_table.reset();
        m_operations.reset();
        m_link.reset();
        m_ui.reset();
        m_read.reset();
        if (m_device)
            m_device->terminate();
        m_device.reset();
        m_state.reset();
    }

    void connectedLoad()
    {
        // No modal is expected, so any dialog the load opens lands in driver.unexpected and fails
        // the test.
        ModalDriver driver;
        m_window->LoadTable(m_table.get());
        QVERIFY2(driver.unexpected.isEmpty(), qPrintable(driver.unexpected.join('\n')));
        QCOMPARE(m_window->grd_Messages->rowCount(), 3);
        QCOMPARE(column(0), (QStringList { QStringLiteral("Н"), QString(), QStringLiteral("Н") }));
        // The first two stamps lie before the device's today and get a full date. The third lies
        // on 3 December 2026 and shows only 11:30.
        QCOMPARE(column(1),
            (QStringList { QStringLiteral("01.12.2026 9:30"), QStringLiteral("02.12.2026 10:00"),
                QStringLiteral("11:30") }));
        QStringList durations; // the device tells the size of the audio: 4000 bytes a second
        for (const Scenario::Message& message : messages())
            durations.append(
                QStringLiteral("0:%1").arg(message.audio.size() / 4000, 2, 10, QLatin1Char('0')));
        QCOMPARE(column(2), durations);
        QCOMPARE(m_window->lbl_TotalMessages->text(), QStringLiteral("Всего сообщений: 3"));
        QCOMPARE(m_window->lbl_NewMessages->text(), QStringLiteral("Новых сообщений: 2"));
        QCOMPARE(m_window->selectedIndex(), 0);
        QVERIFY(m_window->bt_MailboxSettings->isEnabled());
        // The load has also read the mailbox's settings from the device into m_table.
        QCOMPARE(record("MaxSizeMin")->GetText(), QByteArray("25"));
    }

    void notConnectedLoad()
    {
        m_connected = false;
        m_device->terminate(); // nothing may talk to the device
        m_window->LoadTable(m_table.get());
        QCOMPARE(m_window->lbl_TotalMessages->text(), QStringLiteral("Всего сообщений: ???"));
        QCOMPARE(m_window->lbl_NewMessages->text(), QStringLiteral("Новых сообщений: ???"));
        QVERIFY(!m_window->grd_Messages->isEnabled());
        QVERIFY(!m_window->bt_MailboxSettings->isEnabled());
        QCOMPARE(m_window->me_Pwd->text(), QStringLiteral("1111"));
    }

    void emptyMailbox()
    {
        auto empty = mailbox("102", "2222");
        m_window->LoadTable(empty.get());
        QCOMPARE(m_window->lbl_TotalMessages->text(), QStringLiteral("Нет сообщений"));
        QCOMPARE(m_window->lbl_NewMessages->text(), QString());
        QVERIFY(!m_window->bt_MessageDelete->isEnabled());
        QVERIFY(!m_window->bt_MessageClearBox->isEnabled());
    }

    void freeMailbox()
    {
        // Only checks that the mail page is hidden for this owner and password.
        auto free = mailbox("-", "63");
        m_window->LoadTable(free.get());
        QVERIFY(m_window->pc_Mail->isHidden());
    }

    // A wrong password: the link's error box, the message page stays reset and the settings
    // page shows this mailbox's own settings.
    void wrongPassword()
    {
        // The first load fills the page, so the checks after the wrong password show that the page
        // was reset rather than never filled.
        m_window->LoadTable(m_table.get());
        auto wrong = mailbox("101", "9999");
        ModalDriver driver;
        driver.expect([](QWidget* window) { window->close(); });
        m_window->LoadTable(wrong.get());
        QVERIFY(driver.done());
        // Exactly one modal, the link's error box, closed by the driver.
        QCOMPARE(driver.seen.size(), 1);
        QCOMPARE(m_window->lbl_TotalMessages->text(), QStringLiteral("Всего сообщений: ???"));
        QCOMPARE(m_window->grd_Messages->rowCount(), 0);
        QCOMPARE(m_window->me_Pwd->text(), QStringLiteral("9999"));
    }

    // Playing a new message downloads it (with the progress window), marks it heard on the
    // device, clears its mark and lowers the count; playing it again downloads nothing.
    void playMarksHeard()
    {
        m_window->LoadTable(m_table.get());
        m_window->selectMessage(2);
        // The click returns only when the download has finished and playback has started.
        m_window->mp_MailPlay->click();
        QVERIFY(QFileInfo::exists(tempPath(2)));
        QCOMPARE(m_player->opened, QStringList { tempPath(2) });
        QCOMPARE(m_player->state(), WavPlayer::State::Playing);
        QCOMPARE(column(0), (QStringList { QStringLiteral("Н"), QString(), QString() }));
        QCOMPARE(m_window->lbl_NewMessages->text(), QStringLiteral("Новых сообщений: 1"));
        QCOMPARE(m_read->mem_DLMail->toPlainText(), QStringLiteral("Загрузка файла: 100%"));
        // The progress window showed the download at 100% and is closed again by the time the
        // click returns.
        QVERIFY(!m_read->isVisible());

        auto device = readBack();
        // Only slot 2 changed on the device; slot 0, new as well, keeps its mark.
        QCOMPARE(device->FindRecord("RTIsNew[2]")->GetInt(), 0);
        QCOMPARE(device->FindRecord("RTIsNew[0]")->GetInt(), 1);

        // The same message again: the file in the temp folder is played, nothing is downloaded.
        m_read->mem_DLMail->clear();
        // Stopping first makes the second click start playback again, and m_player records a
        // second open of the same file.
        m_window->mp_MailStop->click();
        m_window->mp_MailPlay->click();
        QCOMPARE(m_player->opened.size(), 2);
        QCOMPARE(m_read->mem_DLMail->toPlainText(), QString());
    }

    // Played while it downloads, the message leaves in the temp folder the very file a plain
    // download makes, and the player heard the samples of that file.
    void playedWhileDownloadingKeepsThePlainFile()
    {
        qint64 clock = 0;
        // The fake output and the player share the local clock, which the test controls, instead
        // of real time.
        auto stream = std::make_unique<ProgressivePlayer>(std::make_unique<FakePcmOutput>(&clock), [&clock] { return clock; });
        ProgressivePlayer* player = stream.get();
        m_window->setStreamPlayer(std::move(stream));
        m_window->LoadTable(m_table.get());
        m_window->selectMessage(2);
        m_window->mp_MailPlay->click();
        QVERIFY(player->audio().complete());
        QCOMPARE(player->state(), WavPlayer::State::Playing);
        // With a stream player set, the scripted player is never used.
        QVERIFY(m_player->opened.isEmpty());
        QFile streamed(tempPath(2));
        QVERIFY(streamed.open(QIODevice::ReadOnly));
        const QByteArray file = streamed.readAll();
        // The stream player's samples must equal the file after its 44-byte WAV header.
        QVERIFY(player->audio().pcm() == file.mid(44));

        QTemporaryDir plain;
        auto table = mailbox("101", "1111");
        QCOMPARE(m_operations->ReadMailbox(*table), Link::kOk);
        const QByteArray descriptor = table->FindRecord("RTMessages[2]")->GetValue();
        const QString name = QFileInfo(tempPath(2)).fileName();
        // A second, plain download of the same slot into another folder under the same name must
        // give identical bytes to the file the stream left.
        QCOMPARE(m_operations->DownloadMessage(*table, { 2, descriptor }, plain.path(), name, false), Link::kOk);
        QFile downloaded(QDir(plain.path()).filePath(name));
        QVERIFY(downloaded.open(QIODevice::ReadOnly));
        QVERIFY(downloaded.readAll() == file);
        // The window owns the stream player, whose clock lambda refers to the local clock.
        // Destroying the window here keeps it from outliving that variable when cleanup runs.
        m_window.reset();
    }

    void saveCopiesTheFile()
    {
        QTemporaryDir target;
        m_window->LoadTable(m_table.get());
        m_window->selectMessage(1);
        const QString chosen = QDir(target.path()).filePath(QStringLiteral("message.wav"));
        // Every file dialog the save opens returns this path until chooser goes out of scope.
        const FileChooserScope chooser([&](const FileDialogRequest&) { return chosen; });
        m_window->bt_MessageSave->click();
        QFile saved(chosen);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QByteArray wav = saved.readAll();
        QVERIFY(wav.startsWith("RIFF"));
        QFile original(tempPath(1));
        QVERIFY(original.open(QIODevice::ReadOnly));
        // The saved file is byte for byte the message downloaded into the temp folder.
        QCOMPARE(wav, original.readAll());
    }

    void emailReachesTheServer()
    {
        SmtpTestServer server;
        QVERIFY2(server.start(), qPrintable(server.error()));
        SmtpSender sender(server.config());
        // The window takes its sender from this source when it sends, and this one points at the
        // local SmtpSender connected to the test server.
        m_window->setSenderSource([&sender]() -> MessageSender* { return &sender; });
        m_window->LoadTable(m_table.get());
        m_window->selectMessage(2);
        ModalDriver driver;
        driver.expect([](QWidget* window) {
            auto* dialog = qobject_cast<Tfrm_Email*>(window);
            QVERIFY(dialog);
            dialog->me_01->setText(QStringLiteral("owner@example.com"));
            dialog->bt_OK->click();
        });
        CaptureNotifier notifier;
        m_window->bt_MessageEmail->click();
        QVERIFY(driver.done());
        // Any notice the window raised while sending is printed as the failure text.
        QVERIFY2(notifier.messages.isEmpty(), notifier.messages.join('\n').constData());
        const QList<SmtpTestServer::Mail> mails = server.messages();
        QCOMPARE(mails.size(), 1);
        QCOMPARE(mails[0].summary[QStringLiteral("subject")].toString(),
            QStringLiteral("Голосовое сообщение на ящик 101 в 11:30"));
        QCOMPARE(mails[0].summary[QStringLiteral("to")].toArray().at(0).toString(),
            QStringLiteral("owner@example.com"));
        QFile original(tempPath(2));
        QVERIFY(original.open(QIODevice::ReadOnly));
        // One MIME part of the mail must be the downloaded WAV file itself.
        QVERIFY(mails[0].parts.contains(original.readAll()));
    }

    // Deleting the last message selects the one before it; the device lists two.
    void deleteLast()
    {
        m_window->LoadTable(m_table.get());
        m_window->selectMessage(2);
        m_window->bt_MessageDelete->click();
        QCOMPARE(m_window->grd_Messages->rowCount(), 2);
        QCOMPARE(m_window->selectedIndex(), 1);
        QCOMPARE(m_window->lbl_TotalMessages->text(), QStringLiteral("Всего сообщений: 2"));
        QCOMPARE(column(1),
            (QStringList { QStringLiteral("01.12.2026 9:30"), QStringLiteral("02.12.2026 10:00") }));
        // The device itself now lists two messages, read back by a separate table.
        QCOMPARE(readBack()->FindRecord("RTTotalMsgs")->GetInt(), 2);
    }

    void deleteAll()
    {
        m_window->LoadTable(m_table.get());
        ModalDriver driver;
        driver.expect([](QWidget* window) {
            auto* box = qobject_cast<QMessageBox*>(window);
            QVERIFY(box);
            QCOMPARE(box->text(), QStringLiteral("Удалить все сообщения из ящика?"));
            // Only OK on the confirmation goes on to delete.
            box->button(QMessageBox::Ok)->click();
        });
        m_window->bt_MessageClearBox->click();
        QVERIFY(driver.done());
        QVERIFY2(driver.unexpected.isEmpty(), qPrintable(driver.unexpected.join('\n')));
        QCOMPARE(m_window->lbl_TotalMessages->text(), QStringLiteral("Нет сообщений"));
        QCOMPARE(readBack()->FindRecord("RTTotalMsgs")->GetInt(), 0);
    }

    // "Удалить все" deletes the messages the list showed, each found by its descriptor: the owner
    // deleting one by telephone (the slots move up) and a caller leaving one since the list was
    // read never make it delete a message that was not listed, and the new message stays, said
    // beside the count.
    void deleteAllDeletesWhatWasListed_data()
    {
        // Each row lists emulator control commands run after the list was read, the number of
        // messages the device must keep and the total label the window must show.
        QTest::addColumn<QByteArrayList>("changes");
        QTest::addColumn<int>("remaining");
        QTest::addColumn<QString>("total");
        QTest::newRow("unchanged") << QByteArrayList {} << 0 << QStringLiteral("Нет сообщений");
        QTest::newRow("one deleted by telephone")
            << QByteArrayList { "phone-delete 101 M0001" } << 0 << QStringLiteral("Нет сообщений");
        QTest::newRow("one left since") << QByteArrayList { "add-message 101 WAV new" } << 1
                                        << QStringLiteral("Всего сообщений: 1 (пришли после чтения списка и не удалены: 1)");
        QTest::newRow("one deleted, one left since")
            << QByteArrayList { "phone-delete 101 M0001", "add-message 101 WAV new" } << 1
            << QStringLiteral("Всего сообщений: 1 (пришли после чтения списка и не удалены: 1)");
    }
    void deleteAllDeletesWhatWasListed()
    {
        QFETCH(QByteArrayList, changes);
        QFETCH(int, remaining);
        QFETCH(QString, total);
        m_window->LoadTable(m_table.get());
        QCOMPARE(m_window->grd_Messages->rowCount(), 3);
        const QString wav = m_temp.filePath(QStringLiteral("caller.wav"));
        writeTestWav(wav, 8000, 7);
        // Each change is copied so the WAV placeholder can be replaced with the path of the
        // caller's test recording before it goes to the emulator's control channel.
        for (QByteArray change : changes) {
            change.replace("WAV", QFile::encodeName(wav));
            // The emulator answers OK on success; any other answer fails the row and prints the
            // command.
            QVERIFY2(m_device->control(change).startsWith("OK"), change.constData());
        }
        ModalDriver driver;
        driver.expect([](QWidget* window) {
            auto* box = qobject_cast<QMessageBox*>(window);
            QVERIFY(box);
            box->button(QMessageBox::Ok)->click();
        });
        m_window->bt_MessageClearBox->click();
        QVERIFY(driver.done());
        QVERIFY2(driver.unexpected.isEmpty(), qPrintable(driver.unexpected.join('\n')));
        QCOMPARE(m_window->lbl_TotalMessages->text(), total);
        const auto device = readBack();
        QCOMPARE(device->FindRecord("RTTotalMsgs")->GetInt(), remaining);
        // What stays is never a message that was listed.
        for (int i = 0; i < remaining; ++i) {
            // The second field of a descriptor is the message name, as in "x:M0001:...".
            const QByteArray name = device->FindRecord("RTMessages[" + QByteArray::number(i) + "]")->GetValue().split(':').value(1);
            QVERIFY2(name != "M0001" && name != "M0002" && name != "M0003", name.constData());
        }
    }

    // 99 days is refused with the error box; 14 is written to the device.
    void deviceSettings()
    {
        m_window->LoadTable(m_table.get());
        ModalDriver driver;
        // The expectations run in order. The dialog first opens with the device's 25 and gets the
        // refused 99.
        driver.expect([](QWidget* window) {
            auto* dialog = qobject_cast<Tfrm_mailsettings*>(window);
            QVERIFY(dialog);
            QCOMPARE(dialog->me_MaxSizeMin->text(), QStringLiteral("25"));
            dialog->me_DaysToKeep->setText(QStringLiteral("99"));
            dialog->bt_OK->click();
        });
        // The error box for 99 comes next, and closing it brings the dialog back.
        driver.expect([](QWidget* window) {
            auto* box = qobject_cast<QMessageBox*>(window);
            QVERIFY(box);
            box->button(QMessageBox::Ok)->click();
        });
        // The reopened dialog gets an accepted 14, a forwarding number and the second forwarding
        // mode.
        driver.expect([](QWidget* window) {
            auto* dialog = qobject_cast<Tfrm_mailsettings*>(window);
            QVERIFY(dialog);
            dialog->me_DaysToKeep->setText(QStringLiteral("14"));
            dialog->me_CallFwdNum->setText(QStringLiteral("2345"));
            dialog->choiceGroup("CallFwdMode")->button(1)->setChecked(true);
            dialog->bt_OK->click();
        });
        m_window->bt_MailboxSettings->click();
        QVERIFY(driver.done());
        QVERIFY2(driver.unexpected.isEmpty(), qPrintable(driver.unexpected.join('\n')));
        // The driver records each modal's text in order, so index 1 is the error box that came
        // between the two dialogs.
        QCOMPARE(driver.seen.at(1),
            QStringLiteral("Недопустимое значение поля <Количество дней хранения сообщения>"));
        auto device = readBack();
        QCOMPARE(device->FindRecord("DaysToKeep")->GetText(), QByteArray("14"));
        QCOMPARE(device->FindRecord("CallFwdNum")->GetText(), QByteArray("2345"));
        QCOMPARE(device->FindRecord("CallFwdMode")->GetText(), QByteArray("1"));
        // Fields not edited in the dialog keep the device's values.
        QCOMPARE(device->FindRecord("MaxSizeMin")->GetText(), QByteArray("25"));
    }
};

QTEST_MAIN(tst_mail_ui_access_device)
#include "tst_mail_ui_access_device.moc"
