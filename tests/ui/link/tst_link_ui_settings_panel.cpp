// The operations window's read/write panel: its six states, the captions of each mode, and
// reading and writing five tables against the device emulator (all read, one failed and
// skipped, all written, one refused), with "Готово" applying what was read.
#include "link/device_link.h"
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

#include <QCheckBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The link's window side: status panel 1 goes to the panel, the error dialogue is scripted.
class PanelLinkUi final : public LinkUi {
public:
    SettingsTransferPanel* panel = nullptr;
    RecordingLinkUi recorded;
    void showError(const QByteArray& text) override { recorded.showError(text); }
    void showInfo(const QByteArray& text) override { recorded.showInfo(text); }
    StepResult errorDialogue(const QByteArray& text, bool skip) override { return recorded.errorDialogue(text, skip); }
    void setStatusText(const QByteArray& text) override
    {
        if (panel)
            panel->setStatusText(Cp1251::toUnicode(text));
    }
    void beginMailDownload() override { }
    void setMailProgressLine(const QByteArray&) override { }
    void endMailDownload() override { }
};

struct Controls {
    bool read, write, loadMsg, stop, ready, close; // enabled
    bool readShown, writeShown, readyShown, closeShown;
};

} // namespace

class tst_link_ui_settings_panel : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_work;
    LxDeviceProcess m_device;
    DeviceLink m_link;
    PanelLinkUi m_ui;
    std::unique_ptr<Tfrm_read> m_window;

    SettingsTransferPanel& panel() { return *m_window->pn_Read; }
    QList<LX_TABLE*> fiveTables()
    {
        QList<LX_TABLE*> tables;
        TablesNamed(*SettingsBase::current().base, "SYSPARAM,EXTTABLE,MENU(0-2)", tables, nullptr);
        return tables;
    }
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
        QString error;
        QVERIFY2(m_device.start({ "--state", m_work.filePath("state") }, &error), qPrintable(error));
        m_link.setUi(&m_ui);
        m_link.setTempFolder(m_work.path());
        m_link.setPortSettings(0, QString::fromLocal8Bit(m_device.devicePath));
    }
    void init()
    {
        BuildBase(m_work.filePath("base.lxc"));
        SettingsBase::current().messageFolder = m_work.filePath("base.messages/");
        m_window = std::make_unique<Tfrm_read>();
        m_window->setDeviceLink(&m_link);
        m_ui.panel = &panel();
        m_ui.recorded = RecordingLinkUi();
    }
    void cleanup()
    {
        m_ui.panel = nullptr;
        m_window.reset();
        m_link.ClosePort();
    }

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
        m_window->OperationMode = Tfrm_read::WriteSettings;
        panel().setTables(fiveTables());
        m_window->show();
        QCOMPARE(m_window->windowTitle(), QStringLiteral("Запись настроек в устройство"));
        QVERIFY(!panel().isHidden());
        QTRY_VERIFY(m_link.isOpen());
        QTRY_COMPARE(panel().uiState(), 1);
        m_window->hide();

        m_link.ClosePort();
        m_link.setPortSettings(0, QStringLiteral("/nonexistent/tty"));
        m_window->OperationMode = Tfrm_read::ReadSettings;
        m_window->show();
        QTRY_COMPARE(panel().uiState(), 0);
        m_window->hide();
        m_link.setPortSettings(0, QString::fromLocal8Bit(m_device.devicePath));
    }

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

    void readAllThenReady()
    {
        const QList<LX_TABLE*> tables = fiveTables();
        QVERIFY(m_device.control("refuse 0 off").startsWith("OK"));
        prepare(false, tables);
        panel().bt_ConnectClick();
        QCOMPARE(panel().uiState(), 1);
        // What the device holds differs from the base: the values read show after "Готово".
        LX_RECORD* password = tables.first()->FindRecord("Password[2]");
        QVERIFY(password->SetValue("4444"));
        QVERIFY(panel().bt_Read->isEnabled());
        panel().bt_Read->click();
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

    void writeAllThenWithARefusal()
    {
        prepare(true, fiveTables());
        panel().bt_ConnectClick();
        int infoShown = 0;
        panel().onDeviceInfoRead = [&] { ++infoShown; };
        panel().bt_Write->click();
        QCOMPARE(panel().uiState(), 5);
        QCOMPARE(panel().statusText(1), QStringLiteral("Настройки записаны успешно"));
        QVERIFY(!panel().bt_Ready->isHidden());
        QCOMPARE(infoShown, 1);

        prepare(true, fiveTables());
        QVERIFY(m_device.control("refuse 1 on").startsWith("OK"));
        m_ui.recorded.answers = { StepResult::Skip };
        panel().bt_Write->click();
        QVERIFY(m_device.control("refuse 1 off").startsWith("OK"));
        QCOMPARE(panel().uiState(), 1);
        QVERIFY(panel().bt_Write->isEnabled());
        QCOMPARE(panel().grd->item(1, 2)->text(), QStringLiteral("Пропущено"));
        QCOMPARE(panel().statusText(1), QStringLiteral("Ошибок при записи: 1"));
    }
};

QTEST_MAIN(tst_link_ui_settings_panel)
#include "tst_link_ui_settings_panel.moc"
