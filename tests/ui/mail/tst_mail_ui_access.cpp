/*
 * Drives the mailbox access window Ted_mailaccess through Qt Test against a ScriptedMailbox. The
 * tests check what the window lists, plays, saves, e-mails, deletes and writes, and which device
 * calls it makes in which order. init builds a fresh device, table, window and scripted player for
 * every test, and cleanup destroys the window before the table it shows. A pinned today date, a
 * file-dialog seam, ModalDriver callbacks for modal windows and CaptureNotifier for error texts
 * stand in for the clock and the user, so no real dialog waits for input. Most checks read widget
 * texts and enabled states right after a synchronous click; the few that need real focus or the
 * media framework wait with QTRY.
 */
#include "ui/kit/qt_wav_player.h"
#include "mail/delivery_ledger.h"
#include "tables/lx_table_mailaccess.h"
#include "mail/smtp_sender.h"
#include "ui/mail/ted_mailaccess.h"
#include "ui/mail/tfrm_dir.h"
#include "ui/mail/tfrm_email.h"
#include "ui/mail/tfrm_mailsettings.h"
#include "model/cp1251.h"
#include "model/lx_message.h"
#include "scripted_mailbox.h"
#include "ui/kit/modal_seam.h"
#include "ui/kit/operation_status.h"
#include "support/capture_notifier.h"
#include "support/fake_message_sender.h"
#include "support/modal_driver.h"
#include "support/scripted_wav_player.h"
#include "support/smtp_test_server.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>

namespace {

// Turns CP1251 bytes from records and notices into a QString, so they compare with the Unicode
// literals of the tests.
QString u(const QByteArray& cp1251)
{
    return Cp1251::toUnicode(cp1251);
}

// Answers the program's file dialogs while it lives.
class FileChooserScope {
public:
    // install hands back the chooser it replaces; the destructor puts that one back, so a test's
    // chooser ends with the scope even when a failed QCOMPARE returns early.
    explicit FileChooserScope(FileDialogSeam::Chooser chooser)
        : m_previous(FileDialogSeam::install(std::move(chooser)))
    {
    }
    ~FileChooserScope() { FileDialogSeam::install(std::move(m_previous)); }

private:
    FileDialogSeam::Chooser m_previous;
};

// Installed as the today source for the whole suite, so a message from that day lists only its
// time and one from the day before gets its full date, on whatever day the tests run.
QDate fixedToday()
{
    return QDate(2007, 8, 16);
}

// Three messages: 2 s new, 60 s heard, 75 s new.
QList<ScriptedMailbox::Message> threeMessages()
{
    // Tests address these by index, and the codes 5000 to 5002 reach the device as slots 0 to 2.
    return {
        { "1:77:8000:070815103000", true },
        { "2:78:240000:070816110500", false },
        { "3:79:300000:070816120000", true },
    };
}

std::unique_ptr<LX_TABLE_MAILACCESS> mailbox(const QByteArray& owner, const QByteArray& password)
{
    // State is set to 1 after the records are filled: the unchanged baseline the tests expect
    // after reads and cancels, while edits through the window move it to 4.
    auto table = std::make_unique<LX_TABLE_MAILACCESS>(owner, owner, "0", nullptr);
    table->FindRecord("OwnerNum")->SetValue(owner);
    table->FindRecord("Pwd")->SetValue(password);
    table->State = 1;
    return table;
}

} // namespace

class tst_mail_ui_access : public QObject {
    Q_OBJECT
private:
    // Doubles as the window's temp folder, where downloads land; init empties and recreates it so
    // no test finds another test's files.
    QTemporaryDir m_temp;
    // Reset by assignment in init, which clears calls, results, stops and the line settings
    // together with the messages.
    ScriptedMailbox m_device;
    // Asked by the window through setConnectedSource on each load, so a test sets it before
    // calling load.
    bool m_connected = true;
    std::unique_ptr<LX_TABLE_MAILACCESS> m_table;
    std::unique_ptr<Ted_mailaccess> m_window;
    // Points at the player the window owns; it names the window's player only until setPlayer
    // replaces it.
    ScriptedWavPlayer* m_player = nullptr;
    // The today source active before the suite, put back in cleanupTestCase.
    LX_MESSAGE::TodaySource m_previousToday = nullptr;

    LX_RECORD* record(const char* key) { return m_table->FindRecord(key); }

    void load() { m_window->LoadTable(m_table.get()); }

    // Needed only where real focus matters; qWaitForWindowActive fails the test if the window
    // never becomes active.
    void showWindow()
    {
        m_window->show();
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    }

    // Reads one column's texts top to bottom; every row must have an item in that column.
    QStringList column(int c) const
    {
        QStringList texts;
        for (int row = 0; row < m_window->grd_Messages->rowCount(); ++row)
            texts.append(m_window->grd_Messages->item(row, c)->text());
        return texts;
    }

    // True only when all four message buttons are on, while anyMessageButtonEnabled is false only
    // when all four are off.
    bool messageButtonsEnabled() const
    {
        return m_window->bt_MessageSave->isEnabled() && m_window->bt_MessageEmail->isEnabled()
            && m_window->bt_MessageDelete->isEnabled() && m_window->bt_MessageClearBox->isEnabled();
    }
    bool anyMessageButtonEnabled() const
    {
        return m_window->bt_MessageSave->isEnabled() || m_window->bt_MessageEmail->isEnabled()
            || m_window->bt_MessageDelete->isEnabled() || m_window->bt_MessageClearBox->isEnabled();
    }

    // Builds the file name the window gives message index from the same descriptor, in the temp
    // folder, so tests can find that download.
    QString tempFile(int index) const
    {
        QByteArray name;
        LX_MESSAGE message;
        message.Value = threeMessages()[index].descriptor;
        message.MessageFileName(name);
        return QDir(m_temp.path()).filePath(u(name));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_temp.isValid());
        m_previousToday = LX_MESSAGE::installTodaySource(&fixedToday);
    }
    void cleanupTestCase() { LX_MESSAGE::installTodaySource(m_previousToday); }

    void init()
    {
        // Removing and recreating the folder empties it without changing its path, which m_temp
        // still owns.
        QDir(m_temp.path()).removeRecursively();
        QDir().mkpath(m_temp.path());
        m_device = ScriptedMailbox();
        m_device.messages = threeMessages();
        m_connected = true;
        m_table = mailbox("25", "1234");
        // The window is built anew per test and wired before any load: device, connection source,
        // temp folder and then the scripted player, whose ownership moves to the window.
        m_window = std::make_unique<Ted_mailaccess>();
        m_window->setDevice(&m_device);
        m_window->setConnectedSource([this] { return m_connected; });
        m_window->setTempFolder(m_temp.path());
        auto player = std::make_unique<ScriptedWavPlayer>();
        m_player = player.get();
        m_window->setPlayer(std::move(player));
    }
    void cleanup()
    {
        // The window goes first because it still refers to the table it loaded.
        m_window.reset();
        m_table.reset();
    }

    // Not connected: the counts are unknown, only the settings page works, the device is not asked.
    void notConnectedLoad()
    {
        // With the source false, load must not touch the device at all, which the empty calls list
        // checks.
        m_connected = false;
        // Set before load so both the settings field and saveFolder show it.
        record("PCDownloadPath")->SetValue("/srv/mail");
        load();
        QVERIFY(m_device.calls.isEmpty());
        QCOMPARE(m_window->stCaption->text(), QStringLiteral("25"));
        QVERIFY(!m_window->pc_Mail->isHidden());
        QVERIFY(!m_window->grd_Messages->isEnabled());
        QCOMPARE(m_window->grd_Messages->rowCount(), 0);
        QCOMPARE(m_window->lbl_TotalMessages->text(), QStringLiteral("Всего сообщений: ???"));
        QCOMPARE(m_window->lbl_NewMessages->text(), QStringLiteral("Новых сообщений: ???"));
        QVERIFY(!anyMessageButtonEnabled());
        QVERIFY(!m_window->mp_Mail->isEnabled());
        QVERIFY(!m_window->tb_Mail->isEnabled());
        QVERIFY(!m_window->bt_MailboxSettings->isEnabled());
        QCOMPARE(m_window->me_Pwd->text(), QStringLiteral("1234"));
        QCOMPARE(m_window->me_DownloadPath->text(), QStringLiteral("/srv/mail"));
        // A fresh table gives saving locally and deleting after download on, and forwarding off.
        QVERIFY(m_window->ch_SaveLocally->isChecked());
        QVERIFY(!m_window->ch_FwdToEmail->isChecked());
        QVERIFY(m_window->ch_DeleteAfterDownload->isChecked());
        // The tooltip is the record's hint, converted from CP1251.
        QCOMPARE(m_window->me_Pwd->toolTip(), u(record("Pwd")->GetHint()));
        QCOMPARE(m_window->saveFolder(), QStringLiteral("/srv/mail"));
    }

    void connectedLoadListsMessages()
    {
        load();
        // One read only: the whole list must come from it.
        QCOMPARE(m_device.calls, QStringList { QStringLiteral("read") });
        QVERIFY(m_window->grd_Messages->isEnabled());
        QCOMPARE(m_window->grd_Messages->columnCount(), 3);
        QCOMPARE(m_window->grd_Messages->horizontalHeaderItem(1)->text(), QStringLiteral("Время"));
        QCOMPARE(
            m_window->grd_Messages->horizontalHeaderItem(2)->text(), QStringLiteral("Продолжительность"));
        // Column 0 marks new messages: slots 0 and 2 are new, slot 1 is heard.
        QCOMPARE(column(0), (QStringList { QStringLiteral("Н"), QString(), QStringLiteral("Н") }));
        // The first message is from the day before the pinned today and shows its date; the other
        // two are from that day and show only the time.
        QCOMPARE(column(1),
            (QStringList {
                QStringLiteral("15.08.2007 10:30"), QStringLiteral("11:05"), QStringLiteral("12:00") }));
        QCOMPARE(column(2),
            (QStringList { QStringLiteral("0:02"), QStringLiteral("1:00"), QStringLiteral("1:15") }));
        QCOMPARE(m_window->lbl_TotalMessages->text(), QStringLiteral("Всего сообщений: 3"));
        QCOMPARE(m_window->lbl_NewMessages->text(), QStringLiteral("Новых сообщений: 2"));
        // The first message is selected after load, so its time and a zero position fill the
        // labels.
        QCOMPARE(m_window->selectedIndex(), 0);
        QCOMPARE(m_window->grd_Messages->currentRow(), 0);
        QCOMPARE(m_window->lbl_MessageData->text(), QStringLiteral("15.08.2007 10:30"));
        QCOMPARE(m_window->lbl_TimeTrack->text(), QStringLiteral("0:00/0:02"));
        // Only play is on at first: pause and stop wait for a message to play.
        QVERIFY(messageButtonsEnabled());
        QVERIFY(m_window->mp_Mail->isEnabled());
        QVERIFY(m_window->mp_MailPlay->isEnabled());
        QVERIFY(!m_window->mp_MailPause->isEnabled());
        QVERIFY(!m_window->mp_MailStop->isEnabled());
        QVERIFY(m_window->bt_MailboxSettings->isEnabled());
        QCOMPARE(m_table->State, qint8(1)); // reading is no change
    }

    void emptyMailbox()
    {
        // An empty list reads fine: the total label switches to its no-messages text, nothing is
        // selected, yet mailbox settings stay available since the read worked.
        m_device.messages.clear();
        load();
        QCOMPARE(m_window->grd_Messages->rowCount(), 0);
        QCOMPARE(m_window->lbl_TotalMessages->text(), QStringLiteral("Нет сообщений"));
        QCOMPARE(m_window->lbl_NewMessages->text(), QString());
        QCOMPARE(m_window->selectedIndex(), -1);
        QVERIFY(!anyMessageButtonEnabled());
        QVERIFY(m_window->bt_MailboxSettings->isEnabled());
    }

    // A mailbox without an owner number shows no pages and is not read.
    void freeMailboxShowsNoPages_data()
    {
        // Both a dash and an empty owner number count as a mailbox without owner.
        QTest::addColumn<QByteArray>("owner");
        QTest::newRow("dash") << QByteArray("-");
        QTest::newRow("empty") << QByteArray("");
    }
    void freeMailboxShowsNoPages()
    {
        QFETCH(QByteArray, owner);
        load();
        // A real mailbox is loaded first and its calls cleared, so any later call would come from
        // the free mailbox.
        m_device.calls.clear();
        auto free = mailbox(owner, "63");
        m_window->LoadTable(free.get());
        QVERIFY(m_window->pc_Mail->isHidden());
        QVERIFY(!m_window->pc_Mail->isEnabled());
        QVERIFY(m_device.calls.isEmpty());
        QCOMPARE(m_window->stCaption->text(), QStringLiteral("-"));
        // Loading a real mailbox again brings the pages back.
        m_window->LoadTable(m_table.get());
        QVERIFY(!m_window->pc_Mail->isHidden());
    }

    // A mailbox the device could not be read for still shows its own stored settings, never
    // those of the mailbox shown before.
    void failedReadShowsOwnSettings()
    {
        // The window shows the first mailbox's settings before the failing one arrives.
        load();
        auto other = mailbox("31", "5555");
        other->FindRecord("PCFwdEmail")->SetValue("box31@example.com");
        // Only the read of the second mailbox fails.
        m_device.readResult = Link::kNoAnswer;
        m_window->LoadTable(other.get());
        QCOMPARE(m_window->lbl_TotalMessages->text(), QStringLiteral("Всего сообщений: ???"));
        QCOMPARE(m_window->grd_Messages->rowCount(), 0);
        QVERIFY(!anyMessageButtonEnabled());
        // The settings button stays off because the device values of this mailbox were never read.
        QVERIFY(!m_window->bt_MailboxSettings->isEnabled());
        QVERIFY(!m_window->pc_Mail->isHidden());
        QCOMPARE(m_window->me_Pwd->text(), QStringLiteral("5555"));
        QCOMPARE(m_window->me_FwdEmail->text(), QStringLiteral("box31@example.com"));
        // Typing goes into this mailbox, not the one shown before.
        m_window->me_Pwd->setText(QStringLiteral("777"));
        // Edits bind to the table just loaded; the first mailbox keeps its password.
        QCOMPARE(other->FindRecord("Pwd")->GetText(), QByteArray("777"));
        QCOMPARE(record("Pwd")->GetText(), QByteArray("1234"));
    }

    void selectingMessages()
    {
        load();
        // Setting the current cell selects the row the way a user's click would.
        m_window->grd_Messages->setCurrentCell(1, 1);
        QCOMPARE(m_window->selectedIndex(), 1);
        QCOMPARE(m_window->lbl_MessageData->text(), QStringLiteral("11:05"));
        QCOMPARE(m_window->lbl_TimeTrack->text(), QStringLiteral("0:00/1:00"));
        QCOMPARE(m_window->tb_Mail->value(), 0);
        QVERIFY(messageButtonsEnabled());

        // Moving the track bar of a message that is not playing shows the time it stands for.
        m_window->tb_Mail->setValue(500);
        QCOMPARE(m_window->lbl_TimeTrack->text(), QStringLiteral("0:30/1:00"));

        // Index 3 lies past the three messages, which clears the selection and everything that
        // depends on it.
        m_window->selectMessage(3);
        QCOMPARE(m_window->selectedIndex(), -1);
        QVERIFY(!anyMessageButtonEnabled());
        QVERIFY(!m_window->mp_Mail->isEnabled());
        QVERIFY(!m_window->tb_Mail->isEnabled());
        QCOMPARE(m_window->lbl_MessageData->text(), QString());
        QCOMPARE(m_window->lbl_TimeTrack->text(), QString());
    }

    // Playing a new message downloads it once, marks it heard and lowers the new count.
    void playMarksReadAndDownloadsOnce()
    {
        load();
        // Calls from the load are cleared so only the play's own calls remain.
        m_device.calls.clear();
        m_window->mp_MailPlay->click();
        // Code 5000 is slot 0, the selected new message.
        QCOMPARE(m_device.calls, QStringList { QStringLiteral("dl 5000") });
        QVERIFY(QFileInfo::exists(tempFile(0)));
        QCOMPARE(m_player->opened, QStringList { tempFile(0) });
        QCOMPARE(m_player->state(), WavPlayer::State::Playing);
        QCOMPARE(column(0), (QStringList { QString(), QString(), QStringLiteral("Н") }));
        QCOMPARE(m_window->lbl_NewMessages->text(), QStringLiteral("Новых сообщений: 1"));
        // The heard mark also reaches the table's RTIsNew[0] record.
        QCOMPARE(record("RTIsNew[0]")->GetInt(), 0);
        QVERIFY(!m_window->mp_MailPlay->isEnabled());
        QVERIFY(m_window->mp_MailPause->isEnabled());
        QVERIFY(m_window->mp_MailStop->isEnabled());
        QVERIFY(m_window->tmr_Mail->isActive());
        // The window polls the player every 200 ms while playing.
        QCOMPARE(m_window->tmr_Mail->interval(), 200);

        // The timer follows the player.
        m_player->advanceTo(10000);
        m_window->tmr_MailTimer();
        // Bar 500 at 10000 ms here and 5000 ms for bar 250 below show the bar mapping player time
        // linearly.
        QCOMPARE(m_window->tb_Mail->value(), 500);
        // Never past the message's duration.
        QCOMPARE(m_window->lbl_TimeTrack->text(), QStringLiteral("0:02/0:02"));

        // Pause and continue from the track bar's position.
        m_window->mp_MailPause->click();
        QCOMPARE(m_player->state(), WavPlayer::State::Paused);
        QVERIFY(m_window->mp_MailPlay->isEnabled());
        QVERIFY(!m_window->mp_MailPause->isEnabled());
        QVERIFY(!m_window->tmr_Mail->isActive());
        m_window->mp_MailPlay->click();
        QCOMPARE(m_player->state(), WavPlayer::State::Playing);
        // Play after pause starts from the time the bar stands for, 10000 ms for bar 500.
        QCOMPARE(m_player->playedFrom.last(), 10000);

        // Moving the track bar while playing jumps there.
        m_window->tb_Mail->setValue(250);
        QCOMPARE(m_player->playedFrom.last(), 5000);
        QCOMPARE(m_player->state(), WavPlayer::State::Playing);

        // The end of the message: the timer shows the stopped player.
        m_player->finish();
        // The handler sees the finished player, stops the timer and puts bar and label back to the
        // start.
        m_window->tmr_MailTimer();
        QVERIFY(!m_window->tmr_Mail->isActive());
        QVERIFY(m_window->mp_MailPlay->isEnabled());
        QVERIFY(!m_window->mp_MailPause->isEnabled());
        QVERIFY(!m_window->mp_MailStop->isEnabled());
        QCOMPARE(m_window->lbl_TimeTrack->text(), QStringLiteral("0:00/0:02"));
        QCOMPARE(m_window->tb_Mail->value(), 0);

        // Again: the file in the temp folder is used.
        m_window->mp_MailPlay->click();
        // The second play reuses the downloaded file: no new device call, a second open, and the
        // new count stays since the message is already heard.
        QCOMPARE(m_device.calls.size(), 1);
        QCOMPARE(m_player->opened.size(), 2);
        QCOMPARE(m_window->lbl_NewMessages->text(), QStringLiteral("Новых сообщений: 1"));

        // Stop selects the message again, which closes the player.
        m_window->mp_MailStop->click();
        // Stop reselects the current message, and reselecting closes the player.
        QCOMPARE(m_player->state(), WavPlayer::State::Closed);
        QVERIFY(m_window->mp_MailPlay->isEnabled());
        QVERIFY(!m_window->mp_MailStop->isEnabled());
        QCOMPARE(m_window->selectedIndex(), 0);
    }

    // While playing, the label keeps pace with the track bar: the played time to the nearest
    // second, never past the duration shown beside it (message 0 lasts 2 s).
    void trackLabelKeepsPace_data()
    {
        // The rows expect the bar at position × 1000 / length, rounded down: 499 of 2000 gives
        // 249.5, so 249. The label rounds to the second, 0.499 s to 0:00 and 0.5 s to 0:01. A 2900
        // ms sound at 2800 ms gives bar 965, and its 2.8 s rounds to 3 and is capped at the
        // message's 2 s.
        QTest::addColumn<int>("lengthMs");
        QTest::addColumn<int>("positionMs");
        QTest::addColumn<int>("bar");
        QTest::addColumn<QString>("label");
        QTest::newRow("start") << 2000 << 0 << 0 << "0:00/0:02";
        QTest::newRow("under half a second") << 2000 << 499 << 249 << "0:00/0:02";
        QTest::newRow("half a second") << 2000 << 500 << 250 << "0:01/0:02";
        QTest::newRow("near the end") << 2000 << 1600 << 800 << "0:02/0:02";
        QTest::newRow("at the end") << 2000 << 2000 << 1000 << "0:02/0:02";
        QTest::newRow("sound longer than the whole seconds") << 2900 << 2800 << 965 << "0:02/0:02";
    }
    void trackLabelKeepsPace()
    {
        QFETCH(int, lengthMs);
        QFETCH(int, positionMs);
        load();
        // Set before play so the bar maps onto this length.
        m_player->length = lengthMs;
        m_window->mp_MailPlay->click();
        QCOMPARE(m_player->state(), WavPlayer::State::Playing);
        m_player->advanceTo(positionMs);
        m_window->tmr_MailTimer();
        QTEST(m_window->tb_Mail->value(), "bar");
        QTEST(m_window->lbl_TimeTrack->text(), "label");
    }

    // Each device operation shows the wait cursor and says in the status panel what runs, until
    // it ends.
    void deviceOperationsShowWhatRuns_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QString>("text");
        QTest::newRow("load") << "load" << QStringList { "read" } << "Подключение к ящику...";
        QTest::newRow("play a new message") << "play" << QStringList { "dl 5000" } << "Загрузка сообщения...";
        // A delete is followed by a read that lists the mailbox again.
        QTest::newRow("delete") << "delete" << QStringList { "del 5000", "read" } << "Подключение к ящику...";
    }
    void deviceOperationsShowWhatRuns()
    {
        QFETCH(QString, action);
        QFETCH(QString, text);
        // For play and delete the mailbox is loaded before the hook goes in, so only the action's
        // own texts are recorded.
        if (action != "load")
            load();
        m_device.calls.clear();
        QStringList shown;
        QList<bool> waiting;
        // The hook records each status text and whether the wait cursor is up at that moment; the
        // display it replaces is put back below.
        const OperationStatus::Display previous = OperationStatus::install([&](const QString& t) {
            shown.append(t);
            waiting.append(QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor);
        });
        if (action == "load")
            load();
        else if (action == "play")
            m_window->mp_MailPlay->click();
        else
            m_window->bt_MessageDeleteClick();
        OperationStatus::install(previous);
        QTEST(m_device.calls, "calls");
        // Shown with the wait cursor when the operation starts, taken away when it ends.
        QVERIFY(shown.size() >= 2);
        QCOMPARE(shown.first(), text);
        QVERIFY(waiting.first());
        QCOMPARE(shown.last(), QString());
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(OperationStatus::current(), QString());
    }

    // With the media framework's player the message plays to its end; the timer then shows the
    // stopped player.
    void playToTheEndWithTheMediaPlayer()
    {
        m_window->setPlayer(std::make_unique<QtWavPlayer>());
        // The scripted player is replaced, so m_player no longer names the window's player.
        m_player = nullptr;
        load();
        m_window->mp_MailPlay->click();
        QVERIFY(m_window->tmr_Mail->isActive());
        QVERIFY(m_window->mp_MailPause->isEnabled());
        // Waits in real time, up to 30 s, for the 2 s file to play out and the timer to stop.
        QTRY_VERIFY_WITH_TIMEOUT(!m_window->tmr_Mail->isActive(), 30000);
        QVERIFY(m_window->mp_MailPlay->isEnabled());
        QVERIFY(!m_window->mp_MailPause->isEnabled());
        QCOMPARE(m_window->lbl_TimeTrack->text(), QStringLiteral("0:00/0:02"));
        QCOMPARE(m_window->tb_Mail->value(), 0);
    }

    // Leaving the mailbox stops a message that plays; its settings stay as committed.
    void leavingStopsPlaying()
    {
        load();
        m_window->mp_MailPlay->click();
        QCOMPARE(m_player->state(), WavPlayer::State::Playing);
        // Typed before leaving; the check below finds it committed to the record.
        m_window->me_FwdEmail->setText(QStringLiteral("a@example.com"));
        m_window->LeaveTable();
        QCOMPARE(m_player->state(), WavPlayer::State::Closed);
        QVERIFY(!m_window->tmr_Mail->isActive());
        QVERIFY(m_window->mp_MailPlay->isEnabled());
        QVERIFY(!m_window->mp_MailPause->isEnabled());
        QCOMPARE(record("PCFwdEmail")->GetText(), QByteArray("a@example.com"));
    }

    void playerErrorIsShown()
    {
        // Collects the texts the program reports while it lives.
        CaptureNotifier notifier;
        load();
        // The scripted player fails to open with this number and text, which the notice must show.
        m_player->failNumber = 2;
        m_player->failText = QStringLiteral("Неподдерживаемый формат файла");
        m_window->mp_MailPlay->click();
        QCOMPARE(notifier.messages, QByteArrayList { CP("Ошибка 2: Неподдерживаемый формат файла") });
        // After the error the player panel is off and no timer runs.
        QVERIFY(!m_window->mp_Mail->isEnabled());
        QVERIFY(!m_window->tmr_Mail->isActive());
    }

    // A failed download leaves the message new: its mark and the count stay.
    void failedDownloadKeepsTheMark()
    {
        CaptureNotifier notifier;
        load();
        // The download fails, so no file exists when the player tries to open it.
        m_device.downloadResult = Link::kNoAnswer;
        m_window->mp_MailPlay->click();
        QCOMPARE(column(0), (QStringList { QStringLiteral("Н"), QString(), QStringLiteral("Н") }));
        QCOMPARE(m_window->lbl_NewMessages->text(), QStringLiteral("Новых сообщений: 2"));
        QCOMPARE(notifier.messages.size(), 1); // the player could not open the missing file
        QVERIFY(notifier.messages[0].startsWith(CP("Ошибка 1: ")));
    }

    void saveCopiesTheFile()
    {
        QTemporaryDir target;
        // The download path is the folder the save dialog starts in.
        record("PCDownloadPath")->SetValue(Cp1251::fromUnicode(target.path()));
        load();
        m_window->selectMessage(1);
        const QString chosen = QDir(target.path()).filePath(QStringLiteral("saved.wav"));
        FileDialogRequest asked;
        // Records what the window asks for and answers with the chosen path.
        const FileChooserScope chooser([&](const FileDialogRequest& request) {
            asked = request;
            return chosen;
        });
        m_window->bt_MessageSave->click();
        QCOMPARE(asked.kind, FileDialogRequest::Save);
        // The dialog starts at the download path joined with the message's own file name.
        QCOMPARE(asked.directory, QDir(target.path()).filePath(QFileInfo(tempFile(1)).fileName()));
        QCOMPARE(asked.filter, QStringLiteral("Файлы сообщений (*.wav)"));
        QCOMPARE(asked.defaultSuffix, QStringLiteral("wav"));
        QFile saved(chosen);
        QFile original(tempFile(1));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QVERIFY(original.open(QIODevice::ReadOnly));
        // The saved file is a byte-for-byte copy of the downloaded one.
        QCOMPARE(saved.readAll(), original.readAll());
        // Saving downloads slot 1, code 5001.
        QCOMPARE(m_device.calls.last(), QStringLiteral("dl 5001"));
    }

    // Saving over an existing file replaces it; a cancelled dialog writes nothing.
    void saveReplacesOrCancels_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("replace") << false;
        QTest::newRow("cancel") << true;
    }
    void saveReplacesOrCancels()
    {
        QFETCH(bool, cancel);
        QTemporaryDir target;
        const QString chosen = QDir(target.path()).filePath(QStringLiteral("old.wav"));
        {
            QFile old(chosen);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old contents");
        }
        load();
        // An empty answer from the chooser stands for a cancelled dialog.
        const FileChooserScope chooser([&](const FileDialogRequest&) { return cancel ? QString() : chosen; });
        m_window->bt_MessageSave->click();
        QFile saved(chosen);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QByteArray contents = saved.readAll();
        if (cancel)
            QCOMPARE(contents, QByteArray("old contents"));
        else
            QVERIFY(contents.startsWith("RIFF"));
        // Only the chosen file exists: a save leaves no extra file in the folder.
        QCOMPARE(QDir(target.path()).entryList(QDir::Files), QStringList { QStringLiteral("old.wav") });
    }

    void emailReachesTheServer()
    {
        // A local SMTP server takes the mail; the real sender talks to it and reaches the window
        // through setSenderSource.
        SmtpTestServer server;
        QVERIFY2(server.start(), qPrintable(server.error()));
        SmtpSender sender(server.config());
        m_window->setSenderSource([&sender]() -> MessageSender* { return &sender; });
        // The stored forward address is what the address dialog shows first.
        record("PCFwdEmail")->SetValue("owner@example.com");
        load();
        m_window->selectMessage(2);
        ModalDriver driver;
        QString shownAddress;
        driver.expect([&](QWidget* window) {
            auto* dialog = qobject_cast<Tfrm_Email*>(window);
            QVERIFY(dialog);
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Введите адрес"));
            QCOMPARE(dialog->lb_00->text(), QStringLiteral("Адрес эл. почты:"));
            shownAddress = dialog->me_01->text();
            // Spaces around the typed address are removed before sending, as the recipient check
            // below shows.
            dialog->me_01->setText(QStringLiteral(" boss@example.com "));
            dialog->bt_OK->click();
        });
        CaptureNotifier notifier;
        m_window->bt_MessageEmail->click();
        QVERIFY(driver.done());
        QCOMPARE(shownAddress, QStringLiteral("owner@example.com"));
        QVERIFY2(notifier.messages.isEmpty(), notifier.messages.join('\n').constData());
        const QList<SmtpTestServer::Mail> mails = server.messages();
        QCOMPARE(mails.size(), 1);
        // The subject names mailbox 25 and slot 2's time.
        QCOMPARE(mails[0].summary[QStringLiteral("subject")].toString(),
            QStringLiteral("Голосовое сообщение на ящик 25 в 12:00"));
        QCOMPARE(mails[0].summary[QStringLiteral("to")].toArray().at(0).toString(),
            QStringLiteral("boss@example.com"));
        // E-mailing downloads slot 2 and marks it heard, so the new count drops to 1.
        QCOMPARE(m_device.calls.last(), QStringLiteral("dl 5002"));
        QCOMPARE(m_window->lbl_NewMessages->text(), QStringLiteral("Новых сообщений: 1"));
    }

    // The send is not quiet: a refused recipient is shown.
    void emailFailureIsShown()
    {
        SmtpTestServer::Options options;
        // The server refuses recipients, so the send fails.
        options.refuse = QStringList { QStringLiteral("rcpt") };
        SmtpTestServer server(options);
        QVERIFY2(server.start(), qPrintable(server.error()));
        SmtpSender sender(server.config());
        m_window->setSenderSource([&sender]() -> MessageSender* { return &sender; });
        load();
        ModalDriver driver;
        driver.expect([](QWidget* window) {
            auto* dialog = qobject_cast<Tfrm_Email*>(window);
            QVERIFY(dialog);
            dialog->me_01->setText(QStringLiteral("nobody@example.com"));
            dialog->bt_OK->click();
        });
        CaptureNotifier notifier;
        m_window->bt_MessageEmail->click();
        QCOMPARE(notifier.messages.size(), 1);
        // The single notice names the refused address.
        QVERIFY(u(notifier.messages[0]).contains(QStringLiteral("nobody@example.com")));
    }

    void emailCancelledSendsNothing()
    {
        load();
        ModalDriver driver;
        // Rejecting the address dialog must lead to no device call, not even a download.
        driver.expect([](QWidget* window) { qobject_cast<QDialog*>(window)->reject(); });
        m_device.calls.clear();
        m_window->bt_MessageEmail->click();
        QVERIFY(m_device.calls.isEmpty());
    }

    // A message that the ledger knows as e-mailed is e-mailed again only when the user says so;
    // every e-mail sent by hand goes into the ledger.
    void emailAgainAsksFirst_data()
    {
        QTest::addColumn<bool>("again");
        QTest::newRow("send again") << true;
        QTest::newRow("do not") << false;
    }
    void emailAgainAsksFirst()
    {
        QFETCH(bool, again);
        QTemporaryDir dir;
        DeliveryLedger ledger(dir.filePath("ledger.txt"));
        // A fixed clock makes the time in the question box known.
        ledger.setClock([] { return QDateTime(QDate(2026, 12, 12), QTime(10, 5)).toUTC(); });
        // The stored descriptor differs from slot 2's only in its leading field, and the ledger
        // must still recognize the message.
        QVERIFY(ledger.record(DeliveryLedger::Kind::Sent, "25", "7:79:300000:070816120000", "boss@example.com"));
        FakeMessageSender sender;
        m_window->setSenderSource([&sender]() -> MessageSender* { return &sender; });
        m_window->setLedger(&ledger);
        load();
        m_window->selectMessage(2); // the same message, in another slot now
        ModalDriver driver;
        // Two modal windows, in order: the address dialog, then the question about sending again.
        driver.expect([](QWidget* window) {
            auto* dialog = qobject_cast<Tfrm_Email*>(window);
            QVERIFY(dialog);
            dialog->me_01->setText(QStringLiteral("owner@example.com"));
            dialog->bt_OK->click();
        });
        driver.expect([again](QWidget* window) {
            auto* box = qobject_cast<QMessageBox*>(window);
            QVERIFY(box);
            QCOMPARE(box->text(),
                QStringLiteral("Сообщение уже отправлено на boss@example.com 12.12.2026 10:05. Отправить ещё раз?"));
            box->button(again ? QMessageBox::Ok : QMessageBox::Cancel)->click();
        });
        m_window->bt_MessageEmail->click();
        QVERIFY(driver.done());
        // Declining sends nothing and leaves the old entry last; sending adds an entry for the new
        // address.
        QCOMPARE(sender.sends.size(), again ? 1 : 0);
        QCOMPARE(ledger.entries().size(), again ? 2 : 1);
        QCOMPARE(ledger.entries().last().where, again ? QByteArray("owner@example.com") : QByteArray("boss@example.com"));
    }

    // A message e-mailed by hand to several addresses is noted in the ledger for those who
    // received it, not for an address the server refused.
    void emailLedgerNamesWhoReceivedIt_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("refused");
        QTest::addColumn<QByteArray>("noted");
        // Addresses may be split by "; " or ", "; a refusal matches whatever the case of the
        // address, and the noted addresses are joined with ", ".
        QTest::newRow("all taken") << "a@example.com; b@example.com" << QByteArray() << QByteArray("a@example.com, b@example.com");
        QTest::newRow("one refused") << "a@example.com; b@example.com" << QByteArray("b@example.com") << QByteArray("a@example.com");
        QTest::newRow("refused in other case") << "a@example.com, B@Example.com" << QByteArray("b@example.com") << QByteArray("a@example.com");
    }
    void emailLedgerNamesWhoReceivedIt()
    {
        QFETCH(QString, typed);
        QFETCH(QByteArray, refused);
        QFETCH(QByteArray, noted);
        QTemporaryDir dir;
        DeliveryLedger ledger(dir.filePath("ledger.txt"));
        FakeMessageSender sender;
        if (!refused.isEmpty())
            sender.refused.append({ refused, 550 });
        m_window->setSenderSource([&sender]() -> MessageSender* { return &sender; });
        m_window->setLedger(&ledger);
        load();
        m_window->selectMessage(0);
        ModalDriver driver;
        driver.expect([typed](QWidget* window) {
            auto* dialog = qobject_cast<Tfrm_Email*>(window);
            QVERIFY(dialog);
            dialog->me_01->setText(typed);
            dialog->bt_OK->click();
        });
        m_window->bt_MessageEmail->click();
        QVERIFY(driver.done());
        QCOMPARE(sender.sends.size(), 1);
        // One ledger entry per send, even when one recipient was refused.
        QCOMPARE(ledger.entries().size(), 1);
        QCOMPARE(ledger.entries().last().where, noted);
    }

    void deleteSelectsTheSameOrThePreviousMessage_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("selectedAfter");
        // Deleting slot 0 keeps row 0 selected, now the message that followed; deleting the last
        // slot selects the one before it.
        QTest::newRow("first") << 0 << 0;
        QTest::newRow("last") << 2 << 1;
    }
    void deleteSelectsTheSameOrThePreviousMessage()
    {
        QFETCH(int, index);
        QFETCH(int, selectedAfter);
        load();
        m_window->selectMessage(index);
        m_device.calls.clear();
        m_window->bt_MessageDelete->click();
        // "del 500" plus the index forms code 5000 or 5002; the read after it lists the mailbox
        // again.
        QCOMPARE(m_device.calls,
            (QStringList { QStringLiteral("del 500") + QString::number(index), QStringLiteral("read") }));
        QCOMPARE(m_window->grd_Messages->rowCount(), 2);
        QCOMPARE(m_window->lbl_TotalMessages->text(), QStringLiteral("Всего сообщений: 2"));
        QCOMPARE(m_window->selectedIndex(), selectedAfter);
        QCOMPARE(m_window->grd_Messages->currentRow(), selectedAfter);
    }

    void deleteAll_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::newRow("OK") << true;
        QTest::newRow("cancel") << false;
    }
    void deleteAll()
    {
        QFETCH(bool, ok);
        load();
        m_device.calls.clear();
        ModalDriver driver;
        driver.expect([ok](QWidget* window) {
            auto* box = qobject_cast<QMessageBox*>(window);
            QVERIFY(box);
            // The window must ask before clearing, with a warning icon and a cancel button.
            QCOMPARE(box->text(), QStringLiteral("Удалить все сообщения из ящика?"));
            QCOMPARE(box->icon(), QMessageBox::Warning);
            QCOMPARE(box->button(QMessageBox::Cancel)->text(), QStringLiteral("Отмена"));
            box->button(ok ? QMessageBox::Ok : QMessageBox::Cancel)->click();
        });
        m_window->bt_MessageClearBox->click();
        QVERIFY(driver.done());
        // A cancel sends nothing to the device and leaves all three rows.
        if (!ok) {
            QVERIFY(m_device.calls.isEmpty());
            QCOMPARE(m_window->grd_Messages->rowCount(), 3);
            return;
        }
        // The messages listed, highest slot first, in one closing log-in; then the list again.
        QCOMPARE(m_device.calls,
            (QStringList { QStringLiteral("del 5002"), QStringLiteral("del 5001"), QStringLiteral("del 5000"),
                QStringLiteral("read") }));
        QCOMPARE(m_window->lbl_TotalMessages->text(), QStringLiteral("Нет сообщений"));
        QVERIFY(!anyMessageButtonEnabled());
    }

    // The device settings dialog refuses 99 days with the error box and comes back with what
    // was typed; once corrected it sets the records and writes the mailbox.
    void deviceSettingsRefuseThenWrite()
    {
        load();
        m_device.calls.clear();
        // Three modal windows are expected in order: the settings dialog, the error box, then the
        // dialog again.
        ModalDriver driver;
        QString typedAfterLetter;
        driver.expect([&](QWidget* window) {
            auto* dialog = qobject_cast<Tfrm_mailsettings*>(window);
            QVERIFY(dialog);
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Настройки почтового ящика"));
            // The table's stored value fills the dialog.
            QCOMPARE(dialog->me_DaysToKeep->text(), QStringLiteral("7"));
            QCOMPARE(dialog->me_DaysToKeep->toolTip(), QStringLiteral("Количество дней хранения сообщения"));
            QVERIFY(dialog->me_MaxSizeMin->isReadOnly());
            QVERIFY(!dialog->mp_Greet->isEnabled());
            dialog->me_DaysToKeep->clear();
            // Typing "9x9" into the cleared field drops the letter and leaves 99.
            QTest::keyClicks(dialog->me_DaysToKeep, QStringLiteral("9x9"));
            typedAfterLetter = dialog->me_DaysToKeep->text();
            dialog->bt_OK->click();
        });
        driver.expect([](QWidget* window) {
            auto* box = qobject_cast<QMessageBox*>(window);
            QVERIFY(box);
            QCOMPARE(box->windowTitle(), QStringLiteral("Ошибка"));
            QCOMPARE(box->icon(), QMessageBox::Critical);
            box->button(QMessageBox::Ok)->click();
        });
        // The dialog comes back with the refused text still in it.
        driver.expect([](QWidget* window) {
            auto* dialog = qobject_cast<Tfrm_mailsettings*>(window);
            QVERIFY(dialog);
            QCOMPARE(dialog->me_DaysToKeep->text(), QStringLiteral("99"));
            dialog->me_DaysToKeep->setText(QStringLiteral("14"));
            dialog->ch_AutoRemoveOld->setChecked(true);
            // The third choice of the AnnounceMode group sets that record to "2".
            dialog->choiceGroup("AnnounceMode")->button(2)->setChecked(true);
            dialog->me_AnnouncePhone->setText(QStringLiteral("5551234"));
            dialog->me_Greet->setText(QStringLiteral("hello.wav"));
            dialog->bt_OK->click();
        });
        m_window->bt_MailboxSettings->click();
        QVERIFY(driver.done());
        QVERIFY(driver.unexpected.isEmpty());
        QCOMPARE(typedAfterLetter, QStringLiteral("99"));
        // seen.at(1) is the text of the second window shown, the error box.
        QCOMPARE(driver.seen.at(1),
            QStringLiteral("Недопустимое значение поля <Количество дней хранения сообщения>"));
        QCOMPARE(m_device.calls, QStringList { QStringLiteral("write") });
        QCOMPARE(record("DaysToKeep")->GetText(), QByteArray("14"));
        QCOMPARE(record("AutoRemoveOld")->GetText(), QByteArray("1"));
        QCOMPARE(record("AnnounceMode")->GetText(), QByteArray("2"));
        QCOMPARE(record("AnnouncePhone")->GetText(), QByteArray("5551234"));
        QCOMPARE(record("Greet")->GetText(), QByteArray("hello.wav"));
        // The device text carries the new days and auto-remove values side by side.
        QVERIFY(m_device.written.contains(" 14 1 "));
        // The write moves State to 4.
        QCOMPARE(m_table->State, qint8(4));
    }

    void deviceSettingsCancelChangesNothing()
    {
        load();
        m_device.calls.clear();
        ModalDriver driver;
        driver.expect([](QWidget* window) {
            auto* dialog = qobject_cast<Tfrm_mailsettings*>(window);
            QVERIFY(dialog);
            dialog->me_DaysToKeep->setText(QStringLiteral("3"));
            // Cancel drops the typed value: nothing written, the record keeps 7 and State stays 1.
            dialog->bt_Cancel->click();
        });
        m_window->bt_MailboxSettings->click();
        QVERIFY(m_device.calls.isEmpty());
        QCOMPARE(record("DaysToKeep")->GetText(), QByteArray("7"));
        QCOMPARE(m_table->State, qint8(1));
    }

    // Every refused field gets its own box, in order, before the dialog comes back.
    void deviceSettingsReportEachRefusedField()
    {
        load();
        ModalDriver driver;
        driver.expect([](QWidget* window) {
            auto* dialog = qobject_cast<Tfrm_mailsettings*>(window);
            // Two fields are refused at once: zero rings and an empty ring count.
            dialog->me_AnnounceWaitRings->setText(QStringLiteral("0"));
            dialog->me_CallFwdWaitRings->setText(QString());
            dialog->bt_OK->click();
        });
        // One OK per error box.
        for (int i = 0; i < 2; ++i)
            driver.expect([](QWidget* window) {
                qobject_cast<QMessageBox*>(window)->button(QMessageBox::Ok)->click();
            });
        // The dialog that comes back is cancelled, so nothing is stored.
        driver.expect([](QWidget* window) { qobject_cast<QDialog*>(window)->reject(); });
        m_window->bt_MailboxSettings->click();
        QVERIFY(driver.done());
        // The boxes come in field order, as the second and third windows seen.
        QCOMPARE(driver.seen.mid(1, 2),
            (QStringList { QStringLiteral("Недопустимое значение поля <Количество звонков при оповещении>"),
                QStringLiteral("Недопустимое значение поля <Количество звонков при переадресации>") }));
        // The record keeps its 6 because the dialog was cancelled.
        QCOMPARE(record("AnnounceWaitRings")->GetText(), QByteArray("6"));
    }

    void deviceSettingsTypingFilter_data()
    {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("after");
        // Each field drops what its record refuses while typing and stops at its length: letters
        // and signs vanish, extra digits are cut.
        QTest::newRow("days: digits only, two at most") << QByteArray("DaysToKeep") << "1a234"
                                                        << "12";
        QTest::newRow("period: three digits") << QByteArray("AnnouncePeriodMin") << "1234"
                                              << "123";
        QTest::newRow("rings: two digits") << QByteArray("AnnounceWaitRings") << "x99"
                                           << "99";
        QTest::newRow("phone: digits") << QByteArray("AnnouncePhone") << "12-3a4"
                                       << "1234";
        QTest::newRow("forward rings") << QByteArray("CallFwdWaitRings") << "7b"
                                       << "7";
        QTest::newRow("forward number") << QByteArray("CallFwdNum") << "*55"
                                        << "55";
    }
    void deviceSettingsTypingFilter()
    {
        QFETCH(QByteArray, key);
        QFETCH(QString, typed);
        QFETCH(QString, after);
        load();
        ModalDriver driver;
        QString result;
        driver.expect([&](QWidget* window) {
            auto* dialog = qobject_cast<Tfrm_mailsettings*>(window);
            // textBox finds the dialog field bound to the given record key.
            QLineEdit* box = dialog->textBox(key);
            box->clear();
            QTest::keyClicks(box, typed);
            result = box->text();
            dialog->reject();
        });
        m_window->bt_MailboxSettings->click();
        QCOMPARE(result, after);
    }

    // The settings fields: typing filtered by the record, the record set at every change, a
    // refused text reported on leaving with the focus back in the field.
    void settingsTypingFilter_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("after");
        // Password fields take digits only, up to ten; path and address fields drop the quote
        // sign.
        QTest::newRow("password: digits") << "me_Pwd"
                                          << "12a3"
                                          << "123";
        QTest::newRow("password: ten at most") << "me_Pwd"
                                               << "123456789012"
                                               << "1234567890";
        QTest::newRow("folder: no quote") << "me_DownloadPath"
                                          << "/srv/'mail"
                                          << "/srv/mail";
        QTest::newRow("address: no quote") << "me_FwdEmail"
                                           << "a'b@example.com"
                                           << "ab@example.com";
    }
    void settingsTypingFilter()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, after);
        load();
        auto* box = m_window->findChild<QLineEdit*>(field);
        QVERIFY(box);
        box->clear();
        QTest::keyClicks(box, typed);
        QCOMPARE(box->text(), after);
        // The record follows each keystroke, not only the end of typing.
        QCOMPARE(u(TLX_EDITOR::boundRecord(box)->GetText()), after);
        QCOMPARE(m_table->State, qint8(4));
    }

    void settingsRefusedOnLeaving()
    {
        CaptureNotifier notifier;
        load();
        // The check runs when focus leaves, so the window needs real focus.
        showWindow();
        m_window->pc_Mail->setCurrentWidget(m_window->ts_Settings);
        m_window->me_Pwd->setFocus();
        // Waits until focus really arrives in the password field.
        QTRY_COMPARE(QApplication::focusWidget(), m_window->me_Pwd);
        m_window->me_Pwd->clear();
        QTest::keyClicks(m_window->me_Pwd, QStringLiteral("5"));
        QVERIFY(notifier.messages.isEmpty()); // refusals are not shown while typing
        QCOMPARE(record("Pwd")->GetText(), QByteArray("63")); // the empty text stood for the default
        // Moving focus away triggers the check of the refused text.
        m_window->me_FwdEmail->setFocus(Qt::TabFocusReason);
        QCOMPARE(notifier.messages.size(), 1);
        // The notice begins with the record's key and its caption.
        QVERIFY(notifier.messages[0].startsWith("Pwd (" + CP("Пароль ящика") + ") : "));
        // Focus goes back to the refused field, which shows the record's value again.
        QTRY_COMPARE(QApplication::focusWidget(), m_window->me_Pwd);
        QCOMPARE(m_window->me_Pwd->text(), QStringLiteral("63"));
        QCOMPARE(m_window->stCaption->text(), QStringLiteral("25"));
    }

    void settingsCheckBoxesCommitOnClick()
    {
        load();
        m_window->ch_FwdToEmail->click();
        QCOMPARE(record("PCFwdToEmail")->GetText(), QByteArray("1"));
        m_window->ch_SaveLocally->click();
        QCOMPARE(record("PCSaveLocally")->GetText(), QByteArray("0"));
        m_window->ch_DeleteAfterDownload->click();
        QCOMPARE(record("PCDeleteAfterDownload")->GetText(), QByteArray("0"));
        QCOMPARE(m_table->State, qint8(4));
    }

    void folderDialogFillsTheDownloadPath()
    {
        QTemporaryDir chosen;
        record("PCDownloadPath")->SetValue(Cp1251::fromUnicode(m_temp.path()));
        // Without a connection the settings page still works, including the folder button.
        m_connected = false;
        load();
        ModalDriver driver;
        QString shown;
        driver.expect([&](QWidget* window) {
            auto* dialog = qobject_cast<Tfrm_dir*>(window);
            QVERIFY(dialog);
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Выберите папку"));
            QCOMPARE(dialog->lbl_Dir->text(), QStringLiteral("Папка для сохранения сообщений:"));
            // The dialog opens with the current download path.
            shown = dialog->ed_Dir->text();
            dialog->ed_Dir->setText(chosen.path());
            dialog->bt_OK->click();
        });
        m_window->btn_DownloadPath->click();
        QVERIFY(driver.done());
        QCOMPARE(shown, m_temp.path());
        QCOMPARE(m_window->me_DownloadPath->text(), chosen.path());
        // Both the field and the record take the chosen folder.
        QCOMPARE(u(record("PCDownloadPath")->GetText()), chosen.path());
    }

    // The tree of the folder dialog: an existing folder given is selected in it, and choosing a
    // folder in the tree puts its path into the field.
    void folderDialogTree()
    {
        QTemporaryDir root;
        QVERIFY(QDir(root.path()).mkpath(QStringLiteral("a/b")));
        const QString a = QDir(root.path()).filePath(QStringLiteral("a"));
        const QString b = QDir(a).filePath(QStringLiteral("b"));
        Tfrm_dir dialog;
        auto* model = qobject_cast<QFileSystemModel*>(dialog.tv_Dirs->model());
        QVERIFY(model);
        // An existing folder is selected in the tree and returned by path.
        dialog.setPath(a);
        QCOMPARE(model->filePath(dialog.tv_Dirs->currentIndex()), a);
        QCOMPARE(dialog.path(), a);
        // Choosing a folder in the tree puts its path into the field.
        dialog.tv_Dirs->setCurrentIndex(model->index(b));
        QCOMPARE(dialog.path(), b);
        dialog.setPath(QDir(root.path()).filePath(QStringLiteral("missing")));
        QCOMPARE(model->filePath(dialog.tv_Dirs->currentIndex()), b); // a missing folder selects nothing new
        QCOMPARE(dialog.path(), QDir(root.path()).filePath(QStringLiteral("missing")));
    }

    // A mailbox selected while a device operation waits is loaded once the operation returned.
    void loadDuringAReadIsDeferred()
    {
        auto other = mailbox("31", "5555");
        bool reentered = false;
        // The read of the first mailbox lets the main window select another one.
        class ReentrantDevice final : public MailboxDevice {
        public:
            ScriptedMailbox* inner = nullptr;
            std::function<void()> duringRead;
            bool quiet() const override { return false; }
            void setQuiet(bool) override { }
            // duringRead is moved out and cleared before it runs, so the nested load's own read
            // does not run it again.
            LinkResult ReadMailbox(LX_TABLE_MAILACCESS& t) override
            {
                if (duringRead) {
                    auto call = std::move(duringRead);
                    duringRead = nullptr;
                    call();
                }
                return inner->ReadMailbox(t);
            }
            LinkResult WriteMailbox(LX_TABLE_MAILACCESS& t) override { return inner->WriteMailbox(t); }
            LinkResult DownloadMailboxMessage(LX_TABLE_MAILACCESS& t, const QByteArray& c, const QString& f,
                const QString& w, bool m, QString* s) override
            {
                return inner->DownloadMailboxMessage(t, c, f, w, m, s);
            }
            LinkResult FinishMessages(LX_TABLE_MAILACCESS& t, QList<MessageStep>& s) override
            {
                return inner->FinishMessages(t, s);
            }
            LinkResult DeleteMailboxMessage(LX_TABLE_MAILACCESS& t, const QByteArray& c) override
            {
                return inner->DeleteMailboxMessage(t, c);
            }
            LinkResult DeleteMailboxMessages(LX_TABLE_MAILACCESS& t, const QList<QByteArray>& c) override
            {
                return inner->DeleteMailboxMessages(t, c);
            }
            LinkResult ClearMailbox(LX_TABLE_MAILACCESS& t) override { return inner->ClearMailbox(t); }
            // Every operation except the read goes straight to the scripted mailbox, whose calls
            // and stops the test then checks.
            void stop() override { inner->stop(); }
        } device;
        device.inner = &m_device;
        // Selects another mailbox while the first read is still waiting.
        device.duringRead = [&] {
            reentered = true;
            m_window->LoadTable(other.get());
        };
        m_window->setDevice(&device);
        load();
        QVERIFY(reentered);
        // The window asks the device to stop the running operation once.
        QCOMPARE(m_device.stops, 1);
        // The first load finishes with its own table before the second starts.
        QCOMPARE(m_window->mailbox(), m_table.get());
        // The other mailbox is loaded later from the event loop, so the check waits for it.
        QTRY_COMPARE(m_window->mailbox(), other.get());
        QCOMPARE(m_window->stCaption->text(), QStringLiteral("31"));
        QCOMPARE(m_window->me_Pwd->text(), QStringLiteral("5555"));
    }
};

// QTEST_MAIN makes the QApplication that the widgets need and runs every private slot as a test.
QTEST_MAIN(tst_mail_ui_access)
#include "tst_mail_ui_access.moc"
