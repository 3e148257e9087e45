// The operations window's read/write panel: its six states, the captions of each mode,
// reading and writing five tables against the device emulator (all read, one failed and
// skipped, all written, one refused), with "Готово" applying what was read, and Escape and the
// window's close button doing only what the shown buttons allow.
#include "link/audio_codec.h"
#include "link/device_link.h"
#include "link/device_lock.h"
#include "link/settings_tables.h"
#include "ui/link/settings_transfer_panel.h"
#include "ui/link/tfrm_read.h"
#include "model/cp1251.h"
#include "model/current_model.h"
#include "model/lx_base.h"
#include "model/lx_record.h"
#include "tables/settings_base.h"
#include "support/lxdevice_process.h"
#include "support/recording_link_ui.h"
#include "support/wav_builder.h"
#include "ui/shell/shell_fixture.h"

#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The link's window side: status panel 1 goes to the panel, the error dialogue is scripted.
class PanelLinkUi final : public LinkUi {
public:
    // Set by init and cleared by cleanup before the window is destroyed, so status text that
    // arrives while no window exists is dropped instead of reaching a deleted panel.
    SettingsTransferPanel* panel = nullptr;
    // Records the errors and infos shown and answers error dialogues from its scripted answers;
    // init replaces it with a fresh instance, so answers and records from one test never reach the
    // next.
    RecordingLinkUi recorded;
    void showError(const QByteArray& text) override { recorded.showError(text); }
    void showInfo(const QByteArray& text) override { recorded.showInfo(text); }
    // The returned StepResult comes from the recorded script; tests that expect a failure set
    // recorded.answers to { StepResult::Skip } before the operation.
    StepResult errorDialogue(const QByteArray& text, bool skip) override { return recorded.errorDialogue(text, skip); }
    // The link passes CP1251 bytes, which are converted before they reach the panel; onStatus runs
    // after the panel is updated, so a hook reading statusText sees the new text.
    void setStatusText(const QByteArray& text) override
    {
        if (panel)
            panel->setStatusText(Cp1251::toUnicode(text));
        if (onStatus)
            onStatus();
    }
    // Optional hook called on each status change; because a read runs to its end inside
    // bt_Read->click(), this is the only way a test can act in the middle of one.
    std::function<void()> onStatus;
    // The mail-download callbacks do nothing here; these tests drive only the settings panel.
    void beginMailDownload() override { }
    void setMailProgressLine(const QByteArray&) override { }
    void endMailDownload() override { }
};

// The first six flags are isEnabled, the last four are !isHidden, which reflects each button's own
// visibility even when the window itself is not shown.
struct Controls {
    bool read, write, loadMsg, stop, ready, close; // enabled
    bool readShown, writeShown, readyShown, closeShown;
};

} // namespace

// One emulator process, one DeviceLink and one work folder serve the whole run; the base and the
// Tfrm_read window are rebuilt for every test in init.
class tst_link_ui_settings_panel : public QObject {
    Q_OBJECT

private:
    // Holds the emulator's state folder, the link's temp files, the base file and its message
    // folder.
    QTemporaryDir m_work;
    LxDeviceProcess m_device;
    DeviceLink m_link;
    PanelLinkUi m_ui;
    // Owned through unique_ptr so cleanup can destroy the window, and with it the panel and any
    // connections to its grid, before the port is closed.
    std::unique_ptr<Tfrm_read> m_window;

    // pn_Read is only valid between init and cleanup, while m_window exists.
    SettingsTransferPanel& panel() { return *m_window->pn_Read; }
    // The tables come from the base init just built, so each test gets fresh table pointers; the
    // captions test checks that the name list yields five grid rows.
    QList<LX_TABLE*> fiveTables()
    {
        QList<LX_TABLE*> tables;
        TablesNamed(*SettingsBase::current().base, "SYSPARAM,EXTTABLE,MENU(0-2)", tables, nullptr);
        return tables;
    }
    // Tables are set before prepare; captionsAndStatusBar calls this twice with the same list to
    // switch between read and write captions.
    void prepare(bool write, const QList<LX_TABLE*>& tables)
    {
        panel().setTables(tables);
        panel().prepare(write);
    }
    Controls controls()
    {
        SettingsTransferPanel& p = panel();
        return { p.bt_Read->isEnabled(), p.bt_Write->isEnabled(), p.cb_isLoadMsg->isEnabled(), p.bt_Stop->isEnabled(),
            p.bt_Ready->isEnabled(), p.bt_Close->isEnabled(), !p.bt_Read->isHidden(), !p.bt_Write->isHidden(),
            !p.bt_Ready->isHidden(), !p.bt_Close->isHidden() };
    }

private slots:
    void initTestCase()
    {
        qunsetenv("LIREX_PORT");
        QVERIFY(SelectModel(29));
        // A recording in the slot of the first message table.
        QByteArray audio;
        wavToAdpcmData(WavBuilder::pcm16(QList<int>(400, 1000)), audio);
        QVERIFY(QDir().mkpath(m_work.filePath("state/files/2001")));
        QFile recording(m_work.filePath("state/files/2001/ONE.lxm"));
        QVERIFY(recording.open(QIODevice::WriteOnly));
        recording.write(audio);
        recording.close();
        QString error;
        // The emulator starts once, after its state folder holds the recording; on failure, error
        // carries the reason into the test output.
        QVERIFY2(m_device.start({ "--state", m_work.filePath("state") }, &error), qPrintable(error));
        m_link.setUi(&m_ui);
        m_link.setTempFolder(m_work.path());
        // The emulator's device path becomes the port of channel 0; tests that point the link at a
        // missing path restore this afterwards, because the link is shared.
        m_link.setPortSettings(0, QString::fromLocal8Bit(m_device.devicePath));
    }
    void init()
    {
        // Rebuilding the base for each test discards values a test wrote, such as Password[2] set
        // to "4444", or values a read applied.
        BuildBase(m_work.filePath("base.lxc"));
        SettingsBase::current().messageFolder = m_work.filePath("base.messages/");
        m_window = std::make_unique<Tfrm_read>();
        m_window->setDeviceLink(&m_link);
        m_ui.panel = &panel();
        m_ui.recorded = RecordingLinkUi();
    }
    void cleanup()
    {
        // Order matters: the panel pointer is cleared first, then the window is destroyed, then
        // the port is closed, so status text produced while the link closes finds no panel.
        m_ui.panel = nullptr;
        m_window.reset();
        m_link.ClosePort();
    }

    // Rows "1 read" and "1 write" differ only in which of Read or Write is shown; states 4 and 5
    // show Ready and hide Close.
    void states_data()
    {
        QTest::addColumn<bool>("write");
        QTest::addColumn<int>("state");
        QTest::addColumn<QList<bool>>("expected");
        // read, write, loadMsg, stop, ready, close enabled; read, write, ready, close shown
        const QList<bool> notConnected { false, false, false, false, false, true, true, false, false, true };
        const QList<bool> ready { true, true, true, false, false, true, true, false, false, true };
        const QList<bool> busy { false, false, false, true, false, false, true, false, false, true };
        const QList<bool> allRead { false, false, false, false, true, false, true, false, true, false };
        QTest::newRow("0 read") << false << 0 << notConnected;
        QTest::newRow("1 read") << false << 1 << ready;
        QTest::newRow("2 read") << false << 2 << busy;
        QTest::newRow("3 read") << false << 3 << ready;
        QTest::newRow("4 read") << false << 4 << allRead;
        QTest::newRow("1 write") << true << 1 << QList<bool> { true, true, true, false, false, true, false, true, false, true };
        QTest::newRow("5 write") << true << 5 << QList<bool> { false, false, false, false, true, false, false, true, true, false };
    }
    // SetUiState is applied without a connection, so only the mapping from state to controls is
    // checked. Stop is never hidden, the load-messages box shows only in read mode, Connect only
    // in state 0, and only state 2 sets an override cursor. Returning to state 1 must remove that
    // cursor, otherwise it would leak into the next row.
    void states()
    {
        QFETCH(bool, write);
        QFETCH(int, state);
        QFETCH(QList<bool>, expected);
        prepare(write, fiveTables());
        panel().SetUiState(state);
        const Controls c = controls();
        const QList<bool> actual { c.read, c.write, c.loadMsg, c.stop, c.ready, c.close, c.readShown, c.writeShown,
            c.readyShown, c.closeShown };
        QCOMPARE(actual, expected);
        QVERIFY(!panel().bt_Stop->isHidden());
        QCOMPARE(!panel().cb_isLoadMsg->isHidden(), !write);
        QCOMPARE(!panel().bt_Connect->isHidden(), state == 0);
        QCOMPARE(QApplication::overrideCursor() != nullptr, state == 2);
        panel().SetUiState(1);
        QVERIFY(!QApplication::overrideCursor());
    }

    // Read mode lists each caption up to its first ":", write mode the whole caption.
    void captionsAndStatusBar()
    {
        // The third table's hint must contain ':' for the read-mode check to mean anything. Column
        // 0 holds the 1-based row number, so index 2 shows "3", and status field 2 counts
        // done/total as "0/5".
        QList<LX_TABLE*> tables = fiveTables();
        QVERIFY(tables.at(2)->FindRecord("Desc")->SetValue("Утро"));
        const QString hint = Cp1251::toUnicode(tables.at(2)->GetHint());
        QVERIFY(hint.contains(QLatin1Char(':')));
        prepare(false, tables);
        QCOMPARE(panel().grd->rowCount(), 5);
        QCOMPARE(panel().grd->item(2, 0)->text(), QStringLiteral("3"));
        QCOMPARE(panel().grd->item(2, 1)->text(), hint.left(hint.indexOf(QLatin1Char(':'))).trimmed());
        QCOMPARE(panel().statusText(0), QStringLiteral("COM1"));
        QCOMPARE(panel().statusText(2), QStringLiteral("0/5"));
        QCOMPARE(panel().caption(), QStringLiteral("Чтение настроек из устройства"));
        prepare(true, tables);
        QCOMPARE(panel().grd->item(2, 1)->text(), hint);
        QCOMPARE(panel().caption(), QStringLiteral("Запись настроек в устройство"));
    }

    // Shown in mode 0 or 1, the window connects by itself.
    void connectsWhenShown()
    {
        // Only the mode and tables are set; show() itself picks the title and starts the
        // connection, so the test just waits with QTRY for the open port and state 1.
        m_window->OperationMode = Tfrm_read::WriteSettings;
        panel().setTables(fiveTables());
        m_window->show();
        QCOMPARE(m_window->windowTitle(), QStringLiteral("Запись настроек в устройство"));
        QVERIFY(!panel().isHidden());
        QTRY_VERIFY(m_link.isOpen());
        QTRY_COMPARE(panel().uiState(), 1);
        m_window->hide();

        // With the port closed and pointed at a path that does not exist, the automatic connect
        // fails and the panel stays in state 0.
        m_link.ClosePort();
        m_link.setPortSettings(0, QStringLiteral("/nonexistent/tty"));
        m_window->OperationMode = Tfrm_read::ReadSettings;
        m_window->show();
        QTRY_COMPARE(panel().uiState(), 0);
        m_window->hide();
        m_link.setPortSettings(0, QString::fromLocal8Bit(m_device.devicePath));
    }

    // bt_ConnectClick is called directly first and the button is clicked the second time, so both
    // the slot and the button's wiring are covered. A failed connect must leave Connect shown and
    // enabled for the retry.
    void connectFailureThenRetry()
    {
        prepare(false, fiveTables());
        m_link.setPortSettings(0, QStringLiteral("/nonexistent/tty"));
        panel().bt_ConnectClick();
        QCOMPARE(panel().uiState(), 0);
        QVERIFY(!panel().bt_Connect->isHidden() && panel().bt_Connect->isEnabled());
        m_link.setPortSettings(0, QString::fromLocal8Bit(m_device.devicePath));
        panel().bt_Connect->click();
        QCOMPARE(panel().uiState(), 1);
        QVERIFY(panel().bt_Connect->isHidden());
    }

    // The connect takes the device's lock and holds it until the window lets go of the link:
    // a device in use is waited for (the status bar says by whom; "Стоп" ends the wait
    // quietly), and one that stays in use is refused with the message naming its user.
    void connectHoldsTheDevice_data()
    {
        // state is the uiState expected after connecting (1 connected, 0 not), and boxes lists the
        // message box texts expected.
        QTest::addColumn<QString>("end");
        QTest::addColumn<int>("state");
        QTest::addColumn<QStringList>("boxes");
        QTest::newRow("let go while waiting") << "released" << 1 << QStringList {};
        QTest::newRow("stays in use") << "stays" << 0
                                      << QStringList { "Устройство занято другой операцией этой программы" };
        QTest::newRow("stopped while waiting") << "stopped" << 0 << QStringList {};
    }
    void connectHoldsTheDevice()
    {
        QFETCH(QString, end);
        QFETCH(int, state);
        QFETCH(QStringList, boxes);
        prepare(false, fiveTables());
        const QString path = QString::fromLocal8Bit(m_device.devicePath);
        // other holds the lock as a second user would; bt_ConnectClick blocks while it waits, so
        // the 300 ms timer runs inside that wait, samples status field 1 and then ends the wait as
        // the row says.
        DeviceLock other(path);
        QVERIFY(other.tryLock());
        // For "stays" the wait limit equals the timer's delay, so the timer may fire after the
        // wait is over; that is why the waiting text is not checked for that row.
        panel().deviceWaitMs = end == QLatin1String("stays") ? 300 : 20000;
        QString waitingText;
        QTimer::singleShot(300, this, [&] {
            waitingText = panel().statusText(1);
            if (end == QLatin1String("released"))
                other.unlock();
            else if (end == QLatin1String("stopped"))
                panel().bt_Stop->click();
        });
        ModalScript shown;
        panel().bt_ConnectClick();
        QCOMPARE(panel().uiState(), state);
        QCOMPARE(shown.texts, boxes);
        QCOMPARE(m_link.isOpen(), state == 1);
        if (end != QLatin1String("stays"))
            QCOMPARE(waitingText,
                QStringLiteral("Устройство занято другой операцией этой программы. Ожидание освобождения устройства..."));
        // Once other is released, a new lock succeeds only if the panel did not keep the device,
        // and closeLink must free it in every case.
        other.unlock();
        DeviceLock after(path);
        QCOMPARE(after.tryLock(), state != 1);
        after.unlock();
        panel().closeLink();
        QVERIFY(after.tryLock());
    }

    void readAllThenReady()
    {
        const QList<LX_TABLE*> tables = fiveTables();
        QVERIFY(m_device.control("refuse 0 off").startsWith("OK"));
        prepare(false, tables);
        panel().bt_ConnectClick();
        QCOMPARE(panel().uiState(), 1);
        // What the device holds differs from the base: the values read show after "Готово".
        LX_RECORD* password = tables.first()->FindRecord("Password[2]");
        // Changed after connecting so it differs from the device's value: the read keeps "4444"
        // until Ready, which accepts the dialog and applies "8373".
        QVERIFY(password->SetValue("4444"));
        QVERIFY(panel().bt_Read->isEnabled());
        panel().bt_Read->click();
        // The read has finished inside the click: state 4, counter 5/5 and row 4 marked "OK".
        QCOMPARE(panel().uiState(), 4);
        QCOMPARE(panel().statusText(1), QStringLiteral("Настройки прочитаны успешно"));
        QCOMPARE(panel().statusText(2), QStringLiteral("5/5"));
        QCOMPARE(panel().grd->item(4, 2)->text(), QStringLiteral("OK"));
        QCOMPARE(password->GetValue(), QByteArray("4444"));
        QSignalSpy accepted(m_window.get(), &QDialog::accepted);
        panel().bt_Ready->click();
        QCOMPARE(accepted.count(), 1);
        QCOMPARE(password->GetValue(), QByteArray("8373"));
    }

    // The third table fails and is skipped: "Закрыть" only, nothing applied.
    void readWithAFailedTable()
    {
        const QList<LX_TABLE*> tables = fiveTables();
        prepare(false, tables);
        panel().bt_ConnectClick();
        LX_RECORD* password = tables.first()->FindRecord("Password[2]");
        QVERIFY(password->SetValue("4444"));
        m_ui.recorded.answers = { StepResult::Skip };
        // When the third table's turn comes, the device refuses its reads on all three tries.
        connect(panel().grd, &QTableWidget::itemSelectionChanged, this, [&] {
            if (panel().grd->currentRow() == 2 && panel().uiState() == 2)
                m_device.control("err geto 2 3");
        });
        panel().bt_Read->click();
        // State 3 hides Ready, so nothing is applied; Close rejects the dialog and Password[2]
        // keeps "4444".
        QCOMPARE(panel().uiState(), 3);
        QVERIFY(panel().bt_Ready->isHidden());
        QVERIFY(!panel().bt_Close->isHidden() && panel().bt_Close->isEnabled());
        QCOMPARE(panel().statusText(1), QStringLiteral("Ошибок при чтении: 1"));
        QCOMPARE(panel().grd->item(2, 2)->text(), QStringLiteral("Ошибка"));
        QSignalSpy rejected(m_window.get(), &QDialog::rejected);
        panel().bt_Close->click();
        QCOMPARE(rejected.count(), 1);
        QCOMPARE(password->GetValue(), QByteArray("4444"));
    }

    // Escape and the close button act as the buttons shown: nothing while busy, "Закрыть"
    // where it is shown, a question before a complete read is discarded, "Готово" after a
    // complete write.
    void escapeAndCloseFollowTheButtons_data()
    {
        QTest::addColumn<bool>("write");
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("byEscape"); // else the window's close button
        // answer is the QMessageBox button chosen for the single confirmation; 0 means no box may
        // appear.
        QTest::addColumn<int>("answer"); // to the question; 0: none expected
        QTest::addColumn<int>("result"); // -1: the window stays
        const int stays = -1;
        const int rejected = QDialog::Rejected;
        QTest::newRow("not connected, Escape") << false << 0 << true << 0 << rejected;
        QTest::newRow("ready, close") << false << 1 << false << 0 << rejected;
        QTest::newRow("busy, Escape") << false << 2 << true << 0 << stays;
        QTest::newRow("busy, close") << false << 2 << false << 0 << stays;
        QTest::newRow("busy writing, Escape") << true << 2 << true << 0 << stays;
        QTest::newRow("incomplete read, Escape") << false << 3 << true << 0 << rejected;
        QTest::newRow("all read, Escape, kept") << false << 4 << true << int(QMessageBox::No) << stays;
        QTest::newRow("all read, close, discarded") << false << 4 << false << int(QMessageBox::Yes) << rejected;
        QTest::newRow("all written, Escape") << true << 5 << true << 0 << int(QDialog::Accepted);
    }
    void escapeAndCloseFollowTheButtons()
    {
        QFETCH(bool, write);
        QFETCH(int, state);
        QFETCH(bool, byEscape);
        QFETCH(int, answer);
        QFETCH(int, result);
        const int stays = -1;
        m_window->OperationMode = write ? Tfrm_read::WriteSettings : Tfrm_read::ReadSettings;
        panel().setTables(fiveTables());
        m_window->show();
        QTRY_VERIFY(m_link.isOpen());
        QTRY_COMPARE(panel().uiState(), 1);
        // The window is shown and connected as in normal use, then forced into the state under
        // test.
        panel().SetUiState(state);
        ModalScript boxes;
        if (answer != 0)
            boxes.answer(answer);
        QSignalSpy finished(m_window.get(), &QDialog::finished);
        if (byEscape)
            QTest::keyClick(m_window.get(), Qt::Key_Escape);
        else
            m_window->close();
        QCOMPARE(boxes.texts.size(), answer != 0 ? 1 : 0);
        // unexpected counts modal boxes the script did not expect; it must stay 0, so no row may
        // ask a question it should not.
        QCOMPARE(boxes.unexpected, 0);
        if (answer != 0)
            QCOMPARE(boxes.texts.first(), QStringLiteral("Прочитанные настройки не будут перенесены в базу. Закрыть окно?"));
        QCOMPARE(m_window->isVisible(), result == stays);
        QCOMPARE(finished.size(), result == stays ? 0 : 1);
        if (result != stays)
            QCOMPARE(finished.first().first().toInt(), result);
        // Returning to state 1 clears the busy cursor of state 2 before the next row.
        panel().SetUiState(1);
        m_window->hide();
    }

    // Escape and the close button pressed while the tables are read change nothing: the read
    // goes on to its end and "Готово" applies it.
    void escapeDuringAReadKeepsIt()
    {
        const QList<LX_TABLE*> tables = fiveTables();
        QVERIFY(m_device.control("refuse 0 off").startsWith("OK"));
        m_window->OperationMode = Tfrm_read::ReadSettings;
        panel().setTables(tables);
        m_window->show();
        QTRY_VERIFY(m_link.isOpen());
        QTRY_COMPARE(panel().uiState(), 1);
        LX_RECORD* password = tables.first()->FindRecord("Password[2]");
        QVERIFY(password->SetValue("4444"));
        bool tried = false;
        // At the third of five tables, while busy, Escape and the close button are each tried
        // once; tried keeps later status updates from repeating them.
        m_ui.onStatus = [&] {
            if (panel().statusText(2) == QStringLiteral("3/5") && panel().uiState() == 2 && !tried) {
                tried = true;
                QTest::keyClick(m_window.get(), Qt::Key_Escape);
                m_window->close();
            }
        };
        ModalScript boxes;
        panel().bt_Read->click();
        // Cleared right after the click because the hook captures this test's locals by reference
        // and m_ui outlives the test.
        m_ui.onStatus = nullptr;
        QVERIFY(tried);
        QVERIFY(m_window->isVisible());
        QCOMPARE(panel().uiState(), 4);
        QCOMPARE(boxes.texts, QStringList());
        panel().bt_Ready->click();
        QVERIFY(!m_window->isVisible());
        QCOMPARE(password->GetValue(), QByteArray("8373"));
    }

    // A message file skipped after its download failed leaves every table read: "Готово" is
    // offered, the row of that table says "Ошибка", and the summary counts the file.
    void readWithAFileNotLoaded()
    {
        QList<LX_TABLE*> tables;
        TablesNamed(*SettingsBase::current().base, "SYSPARAM,MsgTable(1)", tables, nullptr);
        QCOMPARE(tables.size(), 2);
        prepare(false, tables);
        panel().bt_ConnectClick();
        QCOMPARE(panel().uiState(), 1);
        // The file download is made to fail; the single Skip answers the one dialogue, yet state 4
        // is reached because the table itself was read.
        QVERIFY(m_device.control("err dl 16 3").startsWith("OK"));
        m_ui.recorded.answers = { StepResult::Skip };
        panel().bt_Read->click();
        QCOMPARE(panel().uiState(), 4);
        QVERIFY(!panel().bt_Ready->isHidden() && panel().bt_Ready->isEnabled());
        QCOMPARE(panel().grd->item(0, 2)->text(), QStringLiteral("OK"));
        QCOMPARE(panel().grd->item(1, 2)->text(), QStringLiteral("Ошибка"));
        QCOMPARE(panel().statusText(1), QStringLiteral("Настройки прочитаны, не загружено файлов: 1"));
        QCOMPARE(m_ui.recorded.dialogues.size(), 1);
    }

    void writeAllThenWithARefusal()
    {
        prepare(true, fiveTables());
        panel().bt_ConnectClick();
        int infoShown = 0;
        // Counts calls to the panel's device-info hook; a complete write must call it exactly
        // once.
        panel().onDeviceInfoRead = [&] { ++infoShown; };
        panel().bt_Write->click();
        QCOMPARE(panel().uiState(), 5);
        QCOMPARE(panel().statusText(1), QStringLiteral("Настройки записаны успешно"));
        QVERIFY(!panel().bt_Ready->isHidden());
        QCOMPARE(infoShown, 1);

        // A second prepare resets the grid and counters for the refused pass.
        prepare(true, fiveTables());
        QVERIFY(m_device.control("refuse 1 on").startsWith("OK"));
        m_ui.recorded.answers = { StepResult::Skip };
        panel().bt_Write->click();
        // Switched off again right after the click because the same emulator serves the later
        // tests.
        QVERIFY(m_device.control("refuse 1 off").startsWith("OK"));
        // A skipped refusal returns to state 1, not 5, with Write enabled so the write can be
        // tried again.
        QCOMPARE(panel().uiState(), 1);
        QVERIFY(panel().bt_Write->isEnabled());
        QCOMPARE(panel().grd->item(1, 2)->text(), QStringLiteral("Пропущено"));
        QCOMPARE(panel().statusText(1), QStringLiteral("Ошибок при записи: 1"));
    }
};

// QTEST_MAIN creates the application object the widgets need and runs each private slot, with
// initTestCase once first and init and cleanup around every test.
QTEST_MAIN(tst_link_ui_settings_panel)
#include "tst_link_ui_settings_panel.moc"
