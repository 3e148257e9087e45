#include "core/device_profile.h"
#include "core/stored_settings.h"
#include "ui/editors/settings_editors.h"
#include "tables/lx_mailaccess_base.h"
#include "tables/lx_table_mailaccess.h"
#include "mail/report_model.h"
#include "ui/mail/auto_mode_panel.h"
#include "model/current_model.h"
#include "model/lx_table.h"
#include "model/table_editors.h"
#include "tables/lx_table_deviceinfo.h"
#include "ui/shell/auto_check_runner.h"
#include "ui/shell/device_connection.h"
#include "ui/kit/dialog_notifier.h"
#include "ui/shell/editor_panel.h"
#include "ui/kit/lx_treeview.h"
#include "ui/shell/main_window.h"
#include "ui/kit/message_boxes.h"
#include "ui/shell/small_dialogs.h"
#include "shell_fixture.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QSplitter>
#include "mail/check_health.h"
#include "mail/health_verdict.h"
#include <QSystemTrayIcon>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {

// The settings file as another program sees it.
QVariantMap rawValues(const QString& path)
{
    QSettings raw(path, QSettings::IniFormat);
    QVariantMap map;
    const QStringList keys = raw.childKeys();
    for (const QString& key : keys)
        map.insert(key, raw.value(key));
    return map;
}

void writeRaw(const QString& path, const QVariantMap& values)
{
    QSettings raw(path, QSettings::IniFormat);
    for (auto it = values.begin(); it != values.end(); ++it)
        raw.setValue(it.key(), it.value());
}

// A mailbox base file with the given mailboxes (owner number = section name).
QByteArray baseText(const QByteArrayList& owners)
{
    QByteArray text;
    for (const QByteArray& owner : owners)
        text += "[" + owner + "]\r\nisVisible=1\r\nOwnerNum=" + owner
            + "\r\nPwd=1234\r\nPCSaveLocally=1\r\nPCFwdToEmail=0\r\nPCDeleteAfterDownload=1\r\n"
              "PCDownloadPath=\r\nPCFwdEmail=\r\n";
    return text;
}

// The editor frame of mailbox nodes: counts its loads and leaves.
class CountingEditor final : public TableEditor {
public:
    void setParentWindow(QObject* parent) override { this->parent = parent; }
    void detachFromParent() override { parent = nullptr; }
    void bringToFront() override { }
    void showFrame() override { shown = true; }
    void hideFrame() override { shown = false; }
    void setTarget(QObject*) override { }
    void LoadTable(LX_TABLE* table) override
    {
        ++loads;
        current = table;
    }
    void LeaveTable() override
    {
        ++leaves;
        current = nullptr;
    }

    QObject* parent = nullptr;
    bool shown = false;
    int loads = 0;
    int leaves = 0;
    LX_TABLE* current = nullptr;
};

class FakeConnection final : public DeviceConnection {
public:
    LinkResult CheckConnection() override
    {
        ++checks;
        if (during)
            during();
        return answer;
    }
    void ClosePort() override { ++closes; }
    void CloseLink() override { ++closeLinks; }
    void setQuiet(bool on) override { quiet = on; }

    LinkResult answer = Link::kOk;
    std::function<void()> during; // runs inside the check
    int checks = 0;
    int closes = 0;
    int closeLinks = 0;
    bool quiet = false;
};

// A check that writes its header and one line per mailbox.
class FakeRunner final : public AutoCheckRunner {
public:
    void RunCheck(LX_MAILACCESS_BASE& base, const QString& basePath, Report& report) override
    {
        ++runs;
        report.write(CP("Проверка, база: ") + Cp1251::fromUnicode(basePath), ReportKind::NewLine);
        for (int i = 0; i < base.MailboxCount(); ++i) {
            report.write(CP("Подключение к ящику ") + base.Mailbox(i)->Name + "... ", ReportKind::OpenLine);
            report.write("OK", ReportKind::CompleteLine);
        }
        if (during)
            during();
    }
    void stop() override { ++stops; }
    const CheckHealth* health() const override { return checkHealth.lastCheck.isValid() ? &checkHealth : nullptr; }

    CheckHealth checkHealth; // what the check leaves (none before its first run)
    int runs = 0;
    int stops = 0;
    std::function<void()> during;
};

// The user's configuration and data folders (named devices and their health records) in a folder
// of the test's own while it lives; the variables are restored afterwards.
class OwnUserFolders {
public:
    OwnUserFolders()
    {
        for (const char* name : kNames)
            m_saved.append(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("config"))));
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("data"))));
    }
    ~OwnUserFolders()
    {
        for (int i = 0; i < 2; ++i) {
            if (m_saved.at(i))
                qputenv(kNames[i], *m_saved.at(i));
            else
                qunsetenv(kNames[i]);
        }
    }

private:
    static constexpr const char* kNames[2] = { "XDG_CONFIG_HOME", "XDG_DATA_HOME" };
    QTemporaryDir m_dir;
    QList<std::optional<QByteArray>> m_saved;
};

// A named device and, unless `record` is "none", its health record: "ok" a good check just now,
// "failing" three failed checks in a row up to now since 01.12.2026 10:20, "garbled" a file that
// is no health record.
void addDevice(const QString& name, const QString& record, const QDateTime& now)
{
    DeviceProfile profile;
    profile.name = name;
    profile.base = QStringLiteral("/srv/") + name + QStringLiteral(".lmb");
    QVERIFY(profile.write());
    if (record == QLatin1String("none"))
        return;
    QVERIFY(QDir().mkpath(DeviceProfile::stateFolder(name)));
    if (record == QLatin1String("garbled")) {
        writeFile(DeviceProfile::healthFilePath(name), "{\"format\": ");
        return;
    }
    CheckHealth health;
    health.lastCheck = now;
    if (record == QLatin1String("failing")) {
        health.lastCheckFailed = true;
        health.consecutiveFailed = 3;
        health.failingSince = QDateTime(QDate(2026, 12, 1), QTime(10, 20));
        health.problem = U("устройство не отвечает");
    }
    QVERIFY(health.write(DeviceProfile::healthFilePath(name)));
}

QStringList otherDeviceLines(Tfrm_main& w)
{
    QStringList lines;
    for (int i = 0; i < w.pnl_AutoMode->lst_OtherDevices->count(); ++i)
        lines.append(w.pnl_AutoMode->lst_OtherDevices->item(i)->text());
    return lines;
}

} // namespace

class tst_shell_main_window : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    QString m_settings;
    int m_count = 0;
    CountingEditor m_editor;
    DialogNotifier m_notifier;
    std::unique_ptr<Tfrm_main> m_window;

    QString path(const QString& name) const { return m_dir.filePath(name); }

    // A window on a fresh settings file that already names model `model` and port `comPort`.
    Tfrm_main& open(const QStringList& arguments = {}, const QVariantMap& extra = {}, int model = 29, int comPort = 1)
    {
        QVariantMap values { { "ConfigID", model }, { "ComPort", comPort } };
        for (auto it = extra.begin(); it != extra.end(); ++it)
            values.insert(it.key(), it.value());
        writeRaw(m_settings, values);
        return openWithoutSeed(arguments);
    }

    Tfrm_main& openWithoutSeed(const QStringList& arguments = {})
    {
        Tfrm_main::Options options;
        options.settingsFile = m_settings;
        options.arguments = arguments;
        options.workingDir = m_dir.path();
        options.prepareFolders = false;
        m_window = std::make_unique<Tfrm_main>(options);
        CreateSettingsEditors(m_window->pnl_editor);
        m_window->FirstShow();
        m_window->show();
        return *m_window;
    }

    Tfrm_main& withBase(const QByteArrayList& owners = { "25", "31" })
    {
        const QString file = path(QStringLiteral("base%1.lmb").arg(m_count));
        writeFile(file, baseText(owners));
        return open({ file });
    }

    static ShellTreeNode* mailboxNode(Tfrm_main& w, int index)
    {
        return static_cast<ShellTreeNode*>(w.lx_treeview->root()->child(index));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        ed_mailaccess = &m_editor;
        Notifier::install(&m_notifier);
    }
    void init()
    {
        m_settings = path(QStringLiteral("lirex%1.ini").arg(++m_count));
        m_editor = CountingEditor();
    }
    void cleanup()
    {
        m_window.reset();
        CurrentModel::instance().reset();
    }
    void cleanupTestCase()
    {
        ed_mailaccess = nullptr;
        Notifier::install(nullptr);
    }

    // The very first start asks for the device type; the row selected when the dialog closes
    // (even by "Отменить") is stored, and all twelve values exist afterwards.
    void firstStartStoresEveryValue_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("configID");
        QTest::newRow("OK on the third row") << 2 << int(QDialog::Accepted) << 58;
        QTest::newRow("cancel on the second row") << 1 << int(QDialog::Rejected) << 28;
        QTest::newRow("cancel with no row selected") << -1 << int(QDialog::Rejected) << 29;
    }
    void firstStartStoresEveryValue()
    {
        QFETCH(int, row);
        QFETCH(int, result);
        QFETCH(int, configID);
        ModalScript script;
        int preselected = -2;
        script.add([&](QDialog& dialog) {
            auto* list = dialog.findChild<QListWidget*>(QStringLiteral("lst_Types"));
            preselected = list->currentRow();
            list->setCurrentRow(row);
            if (row < 0)
                list->clearSelection();
            return result;
        });
        Tfrm_main& w = openWithoutSeed();
        QCOMPARE(script.titles, QStringList { U("Выберите тип устройства") });
        QCOMPARE(preselected, 0);
        const QVariantMap stored = rawValues(m_settings);
        QCOMPARE(stored.value("ConfigID").toInt(), configID);
        QCOMPARE(stored.value("ComPort").toInt(), 1);
        QCOMPARE(stored.value("SMTPHost").toString(), QString());
        QCOMPARE(stored.value("SMTPPort").toInt(), 25);
        QCOMPARE(stored.value("SMTPUserID").toString(), QString());
        QCOMPARE(stored.value("SMTPFromName").toString(), U("Автосекретарь"));
        QCOMPARE(stored.value("SMTPFromAddress").toString(), QString());
        QCOMPARE(stored.value("AutoModeOn").toInt(), 0);
        QCOMPARE(stored.value("AutoModeIntervalMin").toInt(), 5);
        QCOMPARE(stored.value("AutoModeBase").toString(), QString());
        QCOMPARE(stored.value("AutoModeLogOn").toInt(), 0);
        QCOMPARE(stored.value("AutoModeLog").toString(), path("lxmlog.txt"));
        QCOMPARE(currentModel().ConfigID(), configID);
        QCOMPARE(w.currentMode(), WindowMode::NoBase);

        // The next start asks nothing.
        m_window.reset();
        ModalScript quiet;
        openWithoutSeed();
        QVERIFY(quiet.titles.isEmpty());
    }

    // A base named on the command line wins over "AutoModeBase" and is not remembered.
    void commandLineWinsOverAutoModeBase()
    {
        writeFile(path("remembered.lmb"), baseText({ "10" }));
        writeFile(path("given.lmb"), baseText({ "20", "21" }));
        Tfrm_main& w = open({ QStringLiteral("given.lmb") }, { { "AutoModeBase", path("remembered.lmb") } });
        QCOMPARE(w.basePath(), path("given.lmb"));
        QCOMPARE(w.base()->MailboxCount(), 2);
        QCOMPARE(w.currentMode(), WindowMode::Editing);
        QCOMPARE(rawValues(m_settings).value("AutoModeBase").toString(), path("remembered.lmb"));
        // The root is collapsed and selected, captioned after the file.
        ShellTreeNode* root = w.lx_treeview->root();
        QCOMPARE(w.lx_treeview->selectedNode(), root);
        QVERIFY(!root->item()->isExpanded());
        QCOMPARE(root->item()->text(0), U("База ящиков: given.lmb"));
        QCOMPARE(root->childCount(), 2);

        m_window.reset();
        Tfrm_main& again = open({}, { { "AutoModeBase", path("remembered.lmb") } });
        QCOMPARE(again.basePath(), path("remembered.lmb"));
        QCOMPARE(again.base()->MailboxCount(), 1);
    }

    // "AutoModeOn" enters automatic mode at start only when a base was opened; the report's
    // header then names the base from the command line.
    void autoModeAtStart()
    {
        Tfrm_main& none = open({}, { { "AutoModeOn", 1 } });
        QCOMPARE(none.currentMode(), WindowMode::NoBase);
        m_window.reset();

        writeFile(path("auto.lmb"), baseText({ "25" }));
        FakeRunner runner;
        Tfrm_main& w = open({ path("auto.lmb") }, { { "AutoModeOn", 1 } });
        QCOMPARE(w.currentMode(), WindowMode::Automatic);
        w.setCheckRunner(&runner);
        QVERIFY(w.tmr_Scan->isActive());
        QCOMPARE(w.tmr_Scan->interval(), 3000);
        QTRY_COMPARE_WITH_TIMEOUT(runner.runs, 1, 30000);
        QVERIFY(w.report()->lines().first().endsWith(Cp1251::fromUnicode(path("auto.lmb"))));
        QCOMPARE(w.tmr_Scan->interval(), 5 * 60000);
    }

    // Every mode's enabled, visible and checked states.
    void windowModes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<QStringList>("enabled");
        QTest::addColumn<QStringList>("shown");
        const QStringList always { "mn_OpenMailBase", "mn_Import", "mn_Exit", "mn_New", "mn_Open", "bt_Open" };
        const QStringList tools { "mn_Diagnostics", "mn_FullReset", "mn_Firmware", "mn_DeviceType", "mn_ComPort" };
        const QStringList manual { "menu", "ToolBar1" };
        QTest::newRow("no base") << int(WindowMode::NoBase) << false << (always + tools)
                                 << (manual + QStringList { "Image1" });
        QTest::newRow("editing") << int(WindowMode::Editing) << false
                                 << (always + tools
                                        + QStringList { "mn_Connect", "mn_SaveAsMailBase", "mn_AutoMode", "bt_Connect",
                                            "lx_treeview" })
                                 << (manual + QStringList { "pnl_meedle" });
        QTest::newRow("unsaved") << int(WindowMode::Unsaved) << false
                                 << (always + tools
                                        + QStringList { "mn_Connect", "mn_SaveAsMailBase", "mn_AutoMode", "bt_Connect",
                                            "lx_treeview", "mn_SaveMailBase", "bt_Save" })
                                 << (manual + QStringList { "pnl_meedle" });
        QTest::newRow("editing, connected")
            << int(WindowMode::Editing) << true
            << (always
                   + QStringList { "mn_Disconnect", "mn_SaveAsMailBase",
                       "mn_AutoMode", "bt_Connect", "bt_Read", "bt_Write", "lx_treeview", "bt_Connect checked" })
            << (manual + QStringList { "pnl_meedle" });
        QTest::newRow("automatic") << int(WindowMode::Automatic) << false
                                   << (always + tools
                                          + QStringList { "mn_Connect", "mn_SaveAsMailBase", "mn_AutoMode",
                                              "bt_Connect", "lx_treeview" })
                                   << QStringList { "pnl_AutoMode" };
    }
    void windowModes()
    {
        QFETCH(int, mode);
        QFETCH(bool, connected);
        QFETCH(QStringList, enabled);
        QFETCH(QStringList, shown);
        Tfrm_main& w = mode == int(WindowMode::NoBase) ? open() : withBase();
        if (mode == int(WindowMode::Automatic)) {
            w.ApplyWindowMode(WindowMode::Editing, connected);
            w.EnterAutoMode();
        } else {
            w.ApplyWindowMode(WindowMode(mode), connected);
        }
        QCOMPARE(int(w.currentMode()), mode);

        const QList<QAction*> actions { w.mn_OpenMailBase, w.mn_Import, w.mn_SaveMailBase, w.mn_SaveAsMailBase,
            w.mn_Exit, w.mn_New, w.mn_Open, w.mn_Connect, w.mn_Disconnect, w.mn_AutoMode, w.mn_DeviceType, w.mn_ComPort, w.mn_Diagnostics, w.mn_FullReset, w.mn_Firmware };
        QStringList actual;
        for (QAction* action : actions)
            if (action->isEnabled())
                actual.append(action->objectName());
        const QList<QWidget*> widgets { w.bt_Open, w.bt_Save, w.bt_Connect, w.bt_Read, w.bt_Write, w.lx_treeview };
        for (QWidget* widget : widgets)
            if (widget->isEnabled())
                actual.append(widget->objectName());
        if (w.bt_Connect->isChecked())
            actual.append(QStringLiteral("bt_Connect checked"));
        actual.sort();
        enabled.sort();
        QCOMPARE(actual, enabled);

        QStringList visible;
        if (w.menuBar()->isVisible())
            visible.append(QStringLiteral("menu"));
        for (QWidget* widget : { static_cast<QWidget*>(w.ToolBar1), w.pnl_meedle, static_cast<QWidget*>(w.pnl_AutoMode) })
            if (widget->isVisible())
                visible.append(widget->objectName());
        // The background shows where nothing covers it.
        if (!w.pnl_meedle->isVisible() && !w.pnl_AutoMode->isVisible() && w.Image1->isVisible())
            visible.append(QStringLiteral("Image1"));
        visible.sort();
        shown.sort();
        QCOMPARE(visible, shown);

        // The hidden menus and items are built but never shown.
        QVERIFY(!w.mn_FileOld->menuAction()->isVisible());
        QVERIFY(!w.mn_Tools->menuAction()->isVisible());
        QVERIFY(!w.mn_Read->isVisible() && !w.mn_Write->isVisible() && !w.mn_Clock->isVisible());
        QVERIFY(!w.bt_Read->isVisible() && !w.bt_Write->isVisible());
        // The connect button's hint follows the connected flag.
        QCOMPARE(w.bt_Connect->statusTip(), connected ? U("Отключиться от устройства") : U("Подключиться к устройству"));
    }

    // Menu texts and hints, byte for byte.
    void menuTextsAndHints()
    {
        Tfrm_main& w = open();
        const QList<QPair<QAction*, QPair<const char*, const char*>>> items {
            { w.mn_OpenMailBase, { "Открыть...", "Открыть базу почтовых ящиков" } },
            { w.mn_Import, { "Импортировать...", "Импортировать данные о почтовых ящиках из базы настроек " } },
            { w.mn_SaveMailBase, { "Сохранить", "Сохранить базу почтовых ящиков" } },
            { w.mn_SaveAsMailBase, { "Сохранить как...", "Сохранить базу почтовых ящиков под другим именем" } },
            { w.mn_Exit, { "Выход", "Выход из программы" } },
            { w.mn_Connect, { "Подключиться", "Подключиться к устройству" } },
            { w.mn_Disconnect, { "Отключиться", "Отключиться от устройства" } },
            { w.mn_Read, { "Чтение...", "Чтение настроек из устройства" } },
            { w.mn_Write, { "Запись...", "Запись настроек в устройство" } },
            { w.mn_Clock, { "Время и дата...", "Установка времени и даты" } },
            { w.mn_AutoMode, { "Перейти в автоматический режим", "Автоматический режим работы" } },
            { w.mn_DeviceType, { "Тип устройства...", "Выбрать тип устройства" } },
            { w.mn_ComPort, { "COM порт...", "Выбрать COM порт" } },
            { w.mn_AutoModeSettings, { "Автоматический режим...", "Настройки автоматического режима работы" } },
            { w.mn_EmailSettings, { "Настройки e-mail...", "Настройка отправки сообщений по эл. почте" } },
            { w.mn_Diagnostics, { "Диагностика", "Диагностика обработки звонков" } },
            { w.mn_FullReset, { "Сброс настроек", "" } },
            { w.mn_Firmware, { "Обновление прошивки", "Обновление прошивки устройства" } },
            { w.mn_About, { "О программе...", "" } },
            { w.mn_SaveAs, { "Сохранить как ...", "" } },
        };
        for (const auto& item : items) {
            QCOMPARE(item.first->text(), U(item.second.first));
            QCOMPARE(item.first->statusTip(), U(item.second.second));
        }
        QCOMPARE(w.mn_File->title(), U("Файл"));
        QCOMPARE(w.mn_FileOld->title(), U("Файл(old)"));
        QCOMPARE(w.mn_Link->title(), U("Связь"));
        QCOMPARE(w.mn_Settings->title(), U("Настройки"));
        QCOMPARE(w.mn_Tools->title(), U("Инструменты"));
        QCOMPARE(w.mn_Help->title(), U("Справка"));
        QCOMPARE(w.bt_Open->statusTip(), U("Открыть базу настроек"));
        QCOMPARE(w.bt_Save->statusTip(), U("Сохранить базу настроек"));
        // The notification-area icon and its menu.
        QCOMPARE(w.TrayIcon->toolTip(), QStringLiteral("Lirex"));
        QCOMPARE(w.mn_TrayOpen->text(), U("Открыть"));
        QCOMPARE(w.mn_TrayExit->text(), U("Выход"));
        QCOMPARE(w.mn_Tray->defaultAction(), w.mn_TrayOpen);
        // The hint of the item under the mouse shows in the first status panel.
        QStatusTipEvent tip(w.mn_Exit->statusTip());
        QCoreApplication::sendEvent(&w, &tip);
        QCOMPARE(w.stStatus0->text(), U("Выход из программы"));
    }

    // The status bar for serial and USB models; "COM порт..." off for USB.
    void statusBar_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<QString>("port");
        QTest::addColumn<bool>("comPortMenu");
        QTest::newRow("serial") << 29 << QStringLiteral("COM3") << true;
        QTest::newRow("USB") << 28 << QStringLiteral("USB") << false;
        QTest::newRow("LY USB") << 58 << QStringLiteral("USB") << false;
    }
    void statusBar()
    {
        QFETCH(int, model);
        QFETCH(QString, port);
        QFETCH(bool, comPortMenu);
        Tfrm_main& w = open({}, {}, model, 3);
        QCOMPARE(w.stStatus1->text(), port);
        QCOMPARE(w.stStatus2->text(), Cp1251::toUnicode(currentModel().Caption()));
        QCOMPARE(w.stStatus0->minimumWidth(), Tfrm_main::kStatus0Width);
        QCOMPARE(w.stStatus1->minimumWidth(), Tfrm_main::kStatus1Width);
        QCOMPARE(w.stStatus2->minimumWidth(), Tfrm_main::kStatus2Width);
        QCOMPARE(w.mn_ComPort->isEnabled(), comPortMenu);
        w.ApplyWindowMode(WindowMode::NoBase, true);
        QVERIFY(!w.mn_ComPort->isEnabled());
    }

    // The device-type and COM port menus: the status bar follows; cancel changes nothing.
    void deviceTypeAndPortMenus()
    {
        Tfrm_main& w = open();
        ModalScript script;
        script.add([](QDialog& d) {
            d.findChild<QListWidget*>()->setCurrentRow(1);
            return int(QDialog::Rejected);
        });
        w.mn_DeviceType->trigger();
        QCOMPARE(currentModel().ConfigID(), 29);
        script.add([](QDialog& d) {
            d.findChild<QListWidget*>()->setCurrentRow(1);
            return int(QDialog::Accepted);
        });
        w.mn_DeviceType->trigger();
        QCOMPARE(currentModel().ConfigID(), 28);
        QCOMPARE(rawValues(m_settings).value("ConfigID").toInt(), 28);
        QCOMPARE(w.stStatus1->text(), QStringLiteral("USB"));

        script.add([](QDialog& d) {
            d.findChild<QListWidget*>()->setCurrentRow(0);
            return int(QDialog::Accepted);
        });
        w.mn_DeviceType->trigger();
        script.add([](QDialog& d) {
            d.findChild<QComboBox*>()->setCurrentIndex(4);
            return int(QDialog::Accepted);
        });
        w.mn_ComPort->trigger();
        QCOMPARE(w.stStatus1->text(), QStringLiteral("COM5"));
        QCOMPARE(rawValues(m_settings).value("ComPort").toInt(), 5);
        script.add([](QDialog& d) {
            d.findChild<QComboBox*>()->setCurrentIndex(9);
            return int(QDialog::Rejected);
        });
        w.mn_ComPort->trigger();
        QCOMPARE(rawValues(m_settings).value("ComPort").toInt(), 5);
        // A network port is kept as "PortDevice" and shown as its URL; a COM port lets go of it.
        script.add([](QDialog& d) {
            auto& dialog = static_cast<Tfrm_ComPort&>(d);
            dialog.gb_Network->setChecked(true);
            dialog.me_Host->setText(QStringLiteral("127.0.0.1"));
            dialog.me_NetPort->setValue(2001);
            dialog.cb_Protocol->setCurrentIndex(1);
            return int(QDialog::Accepted);
        });
        w.mn_ComPort->trigger();
        QCOMPARE(w.stStatus1->text(), QStringLiteral("rfc2217://127.0.0.1:2001"));
        QCOMPARE(rawValues(m_settings).value("PortDevice").toString(), QStringLiteral("rfc2217://127.0.0.1:2001"));
        script.add([](QDialog& d) {
            static_cast<Tfrm_ComPort&>(d).gb_Network->setChecked(false);
            return int(QDialog::Accepted);
        });
        w.mn_ComPort->trigger();
        QCOMPARE(w.stStatus1->text(), QStringLiteral("COM5"));
        QCOMPARE(rawValues(m_settings).value("PortDevice").toString(), QString());
        QCOMPARE(script.unexpected, 0);
    }

    // Space and a click on the state image toggle marks and spread them; a mailbox's mark
    // makes the base unsaved. The user cannot expand nodes except by the program's rules.
    void markToggling()
    {
        Tfrm_main& w = withBase({ "25", "31" });
        LxTreeView* tree = w.lx_treeview;
        ShellTreeNode* root = tree->root();
        QVERIFY(QTest::qWaitForWindowExposed(&w));

        // A double click does not expand; the expand button does.
        const QRect rootRect = tree->visualItemRect(root->item());
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, rootRect.center());
        QVERIFY(!root->item()->isExpanded());
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->expandButtonRect(root->item()).center());
        QVERIFY(root->item()->isExpanded());
        QVERIFY(!tree->building());

        // Space on the second mailbox: it is marked, the root partly marked, the base unsaved.
        tree->setCurrentItem(mailboxNode(w, 1)->item());
        QTest::keyClick(tree, Qt::Key_Space);
        QCOMPARE(int(w.base()->Mailbox(1)->State), 2);
        QCOMPARE(mailboxNode(w, 1)->stateIndex(), 2);
        QCOMPARE(root->stateIndex(), 3);
        QCOMPARE(w.currentMode(), WindowMode::Unsaved);

        // A click on the partly marked root's state image clears everything; another one marks
        // everything, which is no partial mark: the base stays in Editing.
        w.ApplyWindowMode(WindowMode::Editing, false);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->stateImageRect(root->item()).center());
        QCOMPARE(root->stateIndex(), 1);
        QCOMPARE(mailboxNode(w, 1)->stateIndex(), 1);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->stateImageRect(root->item()).center());
        QCOMPARE(root->stateIndex(), 2);
        QCOMPARE(mailboxNode(w, 0)->stateIndex(), 2);
        QCOMPARE(mailboxNode(w, 1)->stateIndex(), 2);
        QCOMPARE(int(w.base()->Mailbox(0)->State), 2);
        QCOMPARE(tree->selectedNode(), mailboxNode(w, 1)); // the clicks did not select
        QCOMPARE(w.currentMode(), WindowMode::Editing);

        // A click on the text selects without marking; the right button selects too.
        QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, tree->visualItemRect(mailboxNode(w, 0)->item()).center());
        QCOMPARE(tree->selectedNode(), mailboxNode(w, 0));
        QCOMPARE(mailboxNode(w, 0)->stateIndex(), 2);

        // The arrows toggle the selected node open or closed.
        tree->setCurrentItem(root->item());
        QTest::keyClick(tree, Qt::Key_Left);
        QVERIFY(!root->item()->isExpanded());
        QTest::keyClick(tree, Qt::Key_Right);
        QVERIFY(root->item()->isExpanded());
    }

    // Selecting a node shows its table's editor in pnl_editor; leaving it leaves the editor.
    // The selected node shows the first image, the others none.
    void selectionShowsTheEditor()
    {
        Tfrm_main& w = withBase({ "25", "31" });
        QCOMPARE(m_editor.loads, 0); // the root has no editor
        QCOMPARE(w.lx_treeview->root()->imageIndex(), 0);
        w.lx_treeview->setCurrentItem(mailboxNode(w, 0)->item());
        QCOMPARE(m_editor.loads, 1);
        QCOMPARE(m_editor.current, static_cast<LX_TABLE*>(w.base()->Mailbox(0)));
        QCOMPARE(m_editor.parent, static_cast<QObject*>(w.pnl_editor));
        QCOMPARE(w.lx_treeview->root()->imageIndex(), -1);
        QCOMPARE(mailboxNode(w, 0)->imageIndex(), 0);
        w.lx_treeview->setCurrentItem(mailboxNode(w, 1)->item());
        QCOMPARE(m_editor.leaves, 1);
        QCOMPARE(m_editor.current, static_cast<LX_TABLE*>(w.base()->Mailbox(1)));
    }

    // Connect and disconnect keep the mode, set the flag and show the selected editor again
    // (so that the mailbox window reads the mailbox); CloseLink at exit while connected.
    void connectAndDisconnect()
    {
        FakeConnection link;
        Tfrm_main& w = withBase({ "25" });
        w.setConnection(&link);
        w.lx_treeview->setCurrentItem(mailboxNode(w, 0)->item());
        const int loads = m_editor.loads;
        w.ApplyWindowMode(WindowMode::Unsaved, false);

        link.answer = Link::kNoAnswer;
        QTest::mouseClick(w.bt_Connect, Qt::LeftButton);
        QVERIFY(!w.connected());
        QVERIFY(!w.bt_Connect->isChecked());

        link.answer = Link::kOk;
        QTest::mouseClick(w.bt_Connect, Qt::LeftButton);
        QCOMPARE(link.checks, 2);
        QVERIFY(w.connected());
        QCOMPARE(w.currentMode(), WindowMode::Unsaved);
        QVERIFY(w.bt_Connect->isChecked());
        QVERIFY(!w.mn_ComPort->isEnabled());
        QCOMPARE(m_editor.loads, loads + 2);

        QTest::mouseClick(w.bt_Connect, Qt::LeftButton);
        QCOMPARE(link.closes, 1);
        QVERIFY(!w.connected());
        QCOMPARE(w.currentMode(), WindowMode::Unsaved);

        w.mn_Connect->trigger();
        QVERIFY(w.connected());
        w.ApplyWindowMode(WindowMode::Editing, true);
        QVERIFY(w.close());
        QCOMPARE(link.closeLinks, 1);
    }

    // While the connection test runs, the wait cursor shows and status panel 0 says so; a
    // status tip meanwhile does not replace the text. Both end with the test.
    void connectShowsWhatRuns()
    {
        FakeConnection link;
        Tfrm_main& w = withBase({ "25" });
        w.setConnection(&link);
        QString shown;
        bool waiting = false;
        link.during = [&] {
            QStatusTipEvent tip(U("Открыть базу настроек"));
            QCoreApplication::sendEvent(&w, &tip);
            shown = w.stStatus0->text();
            waiting = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        };
        w.Connect();
        QCOMPARE(shown, U("Подключение к ящику..."));
        QVERIFY(waiting);
        QCOMPARE(w.stStatus0->text(), QString());
        QVERIFY(!QApplication::overrideCursor());
    }

    // A table that refreshes its node (as reading a mailbox does after connecting) leaves the
    // entered image on the selected node: the root does not take it.
    void refreshedNodesKeepTheEnteredImage()
    {
        FakeConnection link;
        Tfrm_main& w = withBase({ "25", "31" });
        w.setConnection(&link);
        w.lx_treeview->setCurrentItem(mailboxNode(w, 1)->item());
        link.during = [&] {
            LX_TABLE* box = w.base()->Mailbox(1);
            box->UpdateNode();
            box->PropagateStateUp(box->State);
            w.base()->Mailbox(0)->UpdateNode();
        };
        w.Connect();
        QCOMPARE(w.lx_treeview->root()->imageIndex(), -1);
        QCOMPARE(mailboxNode(w, 1)->imageIndex(), 0);
        // A node never entered shows its table's own image.
        QCOMPARE(mailboxNode(w, 0)->imageIndex(), int(w.base()->Mailbox(0)->ImageIndex));
        w.lx_treeview->setCurrentItem(w.lx_treeview->root()->item());
        QCOMPARE(w.lx_treeview->root()->imageIndex(), 0);
        QCOMPARE(mailboxNode(w, 1)->imageIndex(), -1);
    }

    // The unsaved-changes question and its three answers.
    void closeQuestion_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<bool>("saved");
        QTest::newRow("Отмена") << 2 << false << false;
        QTest::newRow("Нет") << 7 << true << false;
        QTest::newRow("Да") << 6 << true << true;
    }
    void closeQuestion()
    {
        QFETCH(int, answer);
        QFETCH(bool, closed);
        QFETCH(bool, saved);
        // A file without the "PC" keys: a save writes them.
        const QString file = path(QStringLiteral("question%1.lmb").arg(m_count));
        writeFile(file, "[25]\r\nOwnerNum=25\r\nPwd=1234\r\n");
        Tfrm_main& w = open({ file });
        w.lx_treeview->setCurrentItem(w.lx_treeview->root()->item());
        w.lx_treeview->setNodeExpanded(w.lx_treeview->root(), true);
        w.base()->Mailbox(0)->ToggleMark();
        // A single mailbox marks the whole base (2), not partly: force the change state.
        w.ApplyWindowMode(WindowMode::Unsaved, false);

        ModalScript script;
        script.add([&](QDialog& dialog) {
            [&] {
                QCOMPARE(dialog.windowTitle(), U("Предупреждение"));
                QCOMPARE(ModalScript::visibleText(dialog), U("База настроек не сохранена. Сохранить?"));
                QCOMPARE(static_cast<QPushButton*>(dialog.focusWidget())->text(), U("Нет"));
            }();
            return answer;
        });
        QCOMPARE(w.close(), closed);
        QCOMPARE(script.titles.size(), 1);
        QCOMPARE(w.isVisible(), !closed);
        QCOMPARE(readFile(file).contains("PCSaveLocally=1"), saved);

        // In Editing nothing is asked.
        if (!closed) {
            w.ApplyWindowMode(WindowMode::Editing, false);
            QVERIFY(w.close());
            QCOMPARE(script.titles.size(), 1);
        }
    }

    // Open, save as and import, and what each writes to "AutoModeBase".
    void openSaveAsImport()
    {
        writeFile(path("first.lmb"), baseText({ "25" }));
        writeFile(path("second.lmb"), baseText({ "7", "8", "9" }));
        writeFile(path("office.lxc"),
            "[MAILBOX(0)]\r\nisVisible=1\r\nOwnerNum=-\r\nPwd=11\r\n"
            "[MAILBOX(1)]\r\nisVisible=1\r\nOwnerNum=44\r\nPwd=4321\r\n");
        Tfrm_main& w = open();
        FileScript files;

        // Open: cancel changes nothing; a file opens and is remembered.
        w.OpenBase();
        QCOMPARE(w.currentMode(), WindowMode::NoBase);
        files.answers = QStringList { path("first.lmb") };
        QTest::mouseClick(w.bt_Open, Qt::LeftButton);
        QCOMPARE(files.requests.last().title, U("Открыть конфигурацию"));
        QVERIFY(files.requests.last().filter.contains(QStringLiteral("*.lmb")));
        QCOMPARE(w.currentMode(), WindowMode::Editing);
        QCOMPARE(w.basePath(), path("first.lmb"));
        QCOMPARE(rawValues(m_settings).value("AutoModeBase").toString(), path("first.lmb"));

        // Save as: a new file, remembered; the root keeps its caption.
        files.answers = QStringList { path("copy.lmb") };
        w.mn_SaveAsMailBase->trigger();
        QCOMPARE(files.requests.last().title, U("Сохранить конфигурацию"));
        QCOMPARE(files.requests.last().defaultSuffix, QStringLiteral("lmb"));
        QVERIFY(readFile(path("copy.lmb")).contains("[25]"));
        QCOMPARE(w.basePath(), path("copy.lmb"));
        QCOMPARE(rawValues(m_settings).value("AutoModeBase").toString(), path("copy.lmb"));
        QCOMPARE(w.lx_treeview->root()->item()->text(0), U("База ящиков: first.lmb"));
        QCOMPARE(w.currentMode(), WindowMode::Editing);

        // Import: the settings base's mailboxes in use, saved to the chosen file, remembered.
        files.answers = QStringList { path("office.lxc"), path("imported.lmb") };
        w.mn_Import->trigger();
        QCOMPARE(files.requests.at(files.requests.size() - 2).kind, FileDialogRequest::Open);
        QVERIFY(files.requests.at(files.requests.size() - 2).filter.contains(QStringLiteral("*.lxc")));
        QCOMPARE(w.base()->MailboxCount(), 1);
        QCOMPARE(w.base()->Mailbox(0)->Name, QByteArray("44"));
        QCOMPARE(w.basePath(), path("imported.lmb"));
        QCOMPARE(rawValues(m_settings).value("AutoModeBase").toString(), path("imported.lmb"));
        QCOMPARE(w.lx_treeview->root()->item()->text(0), U("База ящиков: imported.lmb"));
        const QByteArray saved = readFile(path("imported.lmb"));
        QVERIFY(saved.contains("[44]"));
        QVERIFY(saved.contains("PCSaveLocally=1"));
        QVERIFY(saved.contains("PCDeleteAfterDownload=1"));
        QCOMPARE(w.currentMode(), WindowMode::Editing);

        // Import whose save dialog is cancelled: the base stays open, unsaved, with no file;
        // "AutoModeBase" stays; "Сохранить" then asks for a file.
        files.answers = QStringList { path("office.lxc"), QString() };
        w.mn_Import->trigger();
        QCOMPARE(w.currentMode(), WindowMode::Unsaved);
        QCOMPARE(w.base()->MailboxCount(), 1);
        QVERIFY(w.basePath().isEmpty());
        QCOMPARE(w.lx_treeview->root()->childCount(), 1);
        QCOMPARE(rawValues(m_settings).value("AutoModeBase").toString(), path("imported.lmb"));
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        files.answers = QStringList { path("later.lmb") };
        QTest::mouseClick(w.bt_Save, Qt::LeftButton);
        QVERIFY(readFile(path("later.lmb")).contains("[44]"));
        QCOMPARE(w.currentMode(), WindowMode::Editing);

        // Opening or importing over unsaved changes asks first: "Отмена" keeps the base and
        // shows no file dialog, "Нет" drops the changes.
        ModalScript script;
        w.ApplyWindowMode(WindowMode::Unsaved, false);
        const int dialogs = files.requests.size();
        script.answer(2);
        w.mn_OpenMailBase->trigger();
        script.answer(2);
        w.mn_Import->trigger();
        QCOMPARE(script.titles, (QStringList { U("Предупреждение"), U("Предупреждение") }));
        QCOMPARE(files.requests.size(), dialogs);
        QCOMPARE(w.currentMode(), WindowMode::Unsaved);
        QCOMPARE(w.base()->MailboxCount(), 1);
        script.answer(7);
        files.answers = QStringList { path("second.lmb") };
        w.mn_OpenMailBase->trigger();
        QCOMPARE(w.base()->MailboxCount(), 3);
        QCOMPARE(w.currentMode(), WindowMode::Editing);
        QVERIFY(readFile(path("later.lmb")).contains("[44]"));
        QCOMPARE(script.unexpected, 0);
    }

    // A base file holding a value its record refuses is not opened.
    void unreadableBaseIsNotOpened()
    {
        writeFile(path("bad.lmb"), "[25]\r\nOwnerNum=25\r\nPwd=1\r\n");
        ModalScript script;
        script.answer(QDialog::Accepted);
        Tfrm_main& w = open({ path("bad.lmb") });
        QCOMPARE(script.titles.size(), 1);
        QCOMPARE(w.currentMode(), WindowMode::NoBase);
        QCOMPARE(w.base(), nullptr);
    }

    // While checks fail, the notification-area icon shows its warning variant and its hint and
    // the panel say what fails since when; a good check takes both back.
    void warningWhileChecksFail()
    {
        FakeRunner runner;
        Tfrm_main& w = withBase({ "25" });
        w.setCheckRunner(&runner);
        w.EnterAutoMode();
        QVERIFY(w.pnl_AutoMode->lbl_Health->isHidden());
        const qint64 plainIcon = w.TrayIcon->icon().cacheKey();

        const QDateTime now = QDateTime::currentDateTime();
        runner.during = [&] {
            runner.checkHealth.lastCheck = now;
            runner.checkHealth.lastCheckFailed = true;
            runner.checkHealth.consecutiveFailed = 1;
            runner.checkHealth.failingSince = QDateTime(now.date(), QTime(10, 20));
            runner.checkHealth.problem = U("устройство не отвечает");
        };
        w.ScanNow();
        QCOMPARE(w.TrayIcon->toolTip(), U("Lirex: устройство не отвечает с 10:20"));
        QVERIFY(w.TrayIcon->icon().cacheKey() != plainIcon);
        QVERIFY(!w.pnl_AutoMode->lbl_Health->isHidden());
        QCOMPARE(w.pnl_AutoMode->lbl_Health->text(), U("Проверки не проходят: устройство не отвечает с 10:20"));

        runner.during = [&] { runner.checkHealth = CheckHealth { .lastCheck = now }; };
        w.ScanNow();
        QCOMPARE(w.TrayIcon->toolTip(), QStringLiteral("Lirex"));
        QVERIFY(w.pnl_AutoMode->lbl_Health->isHidden());
        w.LeaveAutoMode();
    }

    // Entering automatic mode shrinks the window to the panel, leaving restores the sizes; the
    // report is kept; an unsaved base comes back as Editing.
    void enterAndLeaveAutomaticMode()
    {
        FakeRunner runner;
        FakeConnection link;
        Tfrm_main& w = withBase({ "25", "31" });
        w.setCheckRunner(&runner);
        w.setConnection(&link);
        const QSize normal = w.size();
        QCOMPARE(normal, w.normalSize());
        QCOMPARE(w.minimumSize(), w.normalSize());
        QCOMPARE(w.centralWidget()->width() + 0, Tfrm_main::kClientWidth);
        w.ApplyWindowMode(WindowMode::Unsaved, false);

        w.mn_AutoMode->trigger();
        QCOMPARE(w.currentMode(), WindowMode::Automatic);
        QVERIFY(link.quiet);
        QCOMPARE(w.size(), QSize(Tfrm_main::kAutoWidth, Tfrm_main::kAutoHeight + Tfrm_main::kStatusHeight));
        QCOMPARE(w.stStatus0->minimumWidth(), Tfrm_main::kStatus0Width - (Tfrm_main::kClientWidth - Tfrm_main::kAutoWidth));
        QTRY_COMPARE(w.pnl_AutoMode->geometry(), w.centralWidget()->rect());
        QCOMPARE(w.centralWidget()->width(), Tfrm_main::kAutoWidth);
        QCOMPARE(w.pnl_AutoMode->lbl_ScanStatus->text(), U("Время следующей проверки"));
        QVERIFY(!w.pnl_AutoMode->lbl_ScanTime->text().isEmpty());
        QVERIFY(w.pnl_AutoMode->lbl_BaseName->text().endsWith(QFileInfo(w.basePath()).fileName()));
        QCOMPARE(w.tmr_Scan->interval(), 3000);
        QVERIFY(w.tmr_Scan->isActive());

        // A check: buttons off while it runs, the timer restarted with the interval after it.
        bool buttonsDuring = true;
        QString statusDuring;
        runner.during = [&] {
            buttonsDuring = w.pnl_AutoMode->btn_ScanNow->isEnabled();
            statusDuring = w.pnl_AutoMode->lbl_ScanStatus->text();
            w.ScanNow(); // a second check cannot start inside the first
        };
        QTest::mouseClick(w.pnl_AutoMode->btn_ScanNow, Qt::LeftButton);
        QCOMPARE(runner.runs, 1);
        QVERIFY(!buttonsDuring);
        QCOMPARE(statusDuring, U("Проверка ящиков..."));
        QVERIFY(w.pnl_AutoMode->btn_ScanNow->isEnabled());
        QCOMPARE(w.tmr_Scan->interval(), 5 * 60000);
        QCOMPARE(w.report()->lines().size(), 3);
        QCOMPARE(w.pnl_AutoMode->lst_Report->model()->rowCount(), 3);

        // Changes not saved before automatic mode are still unsaved after it.
        QTest::mouseClick(w.pnl_AutoMode->btn_Manual, Qt::LeftButton);
        QCOMPARE(w.currentMode(), WindowMode::Unsaved);
        QVERIFY(!link.quiet);
        QCOMPARE(w.size(), normal);
        QCOMPARE(w.minimumSize(), w.normalSize());
        QCOMPARE(w.stStatus0->minimumWidth(), Tfrm_main::kStatus0Width);
        QVERIFY(w.menuBar()->isVisible());
        QVERIFY(w.pnl_meedle->isVisible());
        // Timer ticks outside automatic mode do nothing.
        w.ScanNow();
        QCOMPARE(runner.runs, 1);

        // "Выход" in automatic mode with changes not saved: the question, in the manual window.
        w.EnterAutoMode();
        QCOMPARE(w.report()->lines().size(), 3);
        ModalScript script;
        script.answer(2);
        QTest::mouseClick(w.pnl_AutoMode->btn_Quit, Qt::LeftButton);
        QCOMPARE(script.titles, QStringList { U("Предупреждение") });
        QVERIFY(w.isVisible());
        QCOMPARE(w.currentMode(), WindowMode::Unsaved);
        w.SaveBase();
        QCOMPARE(w.currentMode(), WindowMode::Editing);

        // A saved base: leaving gives Editing, "Выход" asks nothing.
        w.EnterAutoMode();
        w.LeaveAutoMode();
        QCOMPARE(w.currentMode(), WindowMode::Editing);
        w.EnterAutoMode();
        QTest::mouseClick(w.pnl_AutoMode->btn_Quit, Qt::LeftButton);
        QCOMPARE(script.titles.size(), 1);
        QVERIFY(!w.isVisible());
    }

    // Automatic mode shows the health of the other named devices under the report, in the
    // words of `lirexctl status`, the window taller by them; without named devices the panel
    // and the window are the form's and nothing is refreshed. "%T" stands for the time of the
    // good check.
    void otherDevicesInAutomaticMode_data()
    {
        QTest::addColumn<QStringList>("devices"); // "name=record", records as addDevice takes them
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("none") << QStringList() << QStringList();
        QTest::newRow("one OK, one CRITICAL")
            << QStringList { "branch2=failing", "branch1=ok" }
            << QStringList { U("branch1: OK: последняя проверка %T прошла без ошибок"),
                   U("branch2: CRITICAL: проверки не проходят: устройство не отвечает с 01.12.2026 10:20, "
                     "неудачных проверок подряд: 3") };
        QTest::newRow("no record, garbled record")
            << QStringList { "branch3=none", "branch4=garbled" }
            << QStringList { U("branch3: UNKNOWN: нет сведений о проверках"),
                   U("branch4: UNKNOWN: нет сведений о проверках") };
    }
    void otherDevicesInAutomaticMode()
    {
        QFETCH(QStringList, devices);
        QFETCH(QStringList, lines);
        OwnUserFolders folders;
        const QDateTime now = QDateTime::currentDateTime();
        for (const QString& device : devices)
            addDevice(device.section(QLatin1Char('='), 0, 0), device.section(QLatin1Char('='), 1), now);
        lines.replaceInStrings(QStringLiteral("%T"), healthTimeText(now));
        const QSize form(Tfrm_main::kAutoWidth, Tfrm_main::kAutoHeight + Tfrm_main::kStatusHeight);

        Tfrm_main& w = withBase({ "25" });
        w.EnterAutoMode();
        QCOMPARE(otherDeviceLines(w), lines);
        QCOMPARE(w.pnl_AutoMode->pnl_OtherDevices->isVisible(), !lines.isEmpty());
        QCOMPARE(w.tmr_OtherDevices->isActive(), !lines.isEmpty());
        if (lines.isEmpty()) {
            QCOMPARE(w.size(), form);
        } else {
            QCOMPARE(w.tmr_OtherDevices->interval(), Tfrm_main::kOtherDevicesRefreshMs);
            QCOMPARE(w.size(), QSize(form.width(), form.height() + w.pnl_AutoMode->otherDevicesHeight()));
            QVERIFY(w.size().height() > form.height());
        }
        QTRY_COMPARE(w.pnl_AutoMode->geometry(), w.centralWidget()->rect());
        // Each line in the look of its state: CRITICAL in the warning look.
        for (int i = 0; i < lines.size(); ++i)
            QCOMPARE(w.pnl_AutoMode->lst_OtherDevices->item(i)->font().bold(), lines.at(i).contains(U("CRITICAL")));

        // Nothing of it outside automatic mode.
        w.LeaveAutoMode();
        QVERIFY(!w.tmr_OtherDevices->isActive());
        QCOMPARE(w.size(), w.normalSize());
        w.ScanNow();
        QVERIFY(!w.tmr_OtherDevices->isActive());
    }

    // Records changed on disk, devices added and devices removed show at the next refresh: after
    // a check of the window, at the refresh timer, on entering automatic mode again. With the
    // last device gone the panel and the window are the form's again and the timer stops.
    void otherDevicesRefresh_data()
    {
        QTest::addColumn<QString>("trigger");
        QTest::newRow("after a check") << QStringLiteral("check");
        QTest::newRow("refresh timer") << QStringLiteral("timer");
        QTest::newRow("entering again") << QStringLiteral("enter");
    }
    void otherDevicesRefresh()
    {
        QFETCH(QString, trigger);
        OwnUserFolders folders;
        const QDateTime now = QDateTime::currentDateTime();
        addDevice(QStringLiteral("branch1"), QStringLiteral("ok"), now);
        Tfrm_main& w = withBase({ "25" });
        const auto refresh = [&] {
            if (trigger == QLatin1String("check")) {
                w.ScanNow();
            } else if (trigger == QLatin1String("timer")) {
                QVERIFY(w.tmr_OtherDevices->isActive());
                QVERIFY(QMetaObject::invokeMethod(w.tmr_OtherDevices, "timeout"));
            } else {
                w.LeaveAutoMode();
                w.EnterAutoMode();
            }
        };
        w.EnterAutoMode();
        QCOMPARE(otherDeviceLines(w).size(), 1);
        QVERIFY(otherDeviceLines(w).first().startsWith(QStringLiteral("branch1: OK: ")));
        const int oneLine = w.height();

        addDevice(QStringLiteral("branch1"), QStringLiteral("failing"), now);
        addDevice(QStringLiteral("branch0"), QStringLiteral("none"), now);
        refresh();
        QCOMPARE(otherDeviceLines(w),
            (QStringList { U("branch0: UNKNOWN: нет сведений о проверках"),
                U("branch1: CRITICAL: проверки не проходят: устройство не отвечает с 01.12.2026 10:20, "
                  "неудачных проверок подряд: 3") }));
        QVERIFY(w.height() > oneLine);
        QCOMPARE(w.height(), w.autoSize().height());

        QVERIFY(DeviceProfile::remove(QStringLiteral("branch0")));
        QVERIFY(DeviceProfile::remove(QStringLiteral("branch1")));
        refresh();
        QVERIFY(w.pnl_AutoMode->pnl_OtherDevices->isHidden());
        QVERIFY(!w.tmr_OtherDevices->isActive());
        QCOMPARE(w.size(), QSize(Tfrm_main::kAutoWidth, Tfrm_main::kAutoHeight + Tfrm_main::kStatusHeight));
        QTRY_COMPARE(w.pnl_AutoMode->geometry(), w.centralWidget()->rect());
    }

    // The hidden device information group: free minutes from the free bytes.
    void deviceInformation_data()
    {
        QTest::addColumn<bool>("connected");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("minutes");
        QTest::newRow("connected") << true << QByteArray("1000000") << U("4 мин.");
        QTest::newRow("less than a minute") << true << QByteArray("239999") << U("0 мин.");
        QTest::newRow("largest") << true << QByteArray("4294967295") << U("17895 мин.");
        QTest::newRow("not connected") << false << QByteArray("1000000") << QString();
    }
    void deviceInformation()
    {
        QFETCH(bool, connected);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, minutes);
        Tfrm_main& w = open();
        LX_TABLE_DEVICEINFO info("DEVICEINFO", CP("информация"), "7", nullptr);
        QVERIFY(info.FindRecord("FreeSpaceBytes")->Type->SetValue(bytes));
        QVERIFY(info.FindRecord("SoftVer")->Type->SetValue("1.02.03"));
        w.ApplyWindowMode(WindowMode::NoBase, connected);
        w.UpdateDeviceInfo(&info);
        QCOMPARE(w.lbl_nDisc->isVisibleTo(w.GroupBox1), !connected);
        QCOMPARE(w.lbl_vType->isVisibleTo(w.GroupBox1), connected);
        QCOMPARE(w.GroupBox1->isVisible(), false);
        if (connected) {
            QCOMPARE(w.lbl_vFreeSpace->text(), minutes);
            QCOMPARE(w.lbl_vSoftVer->text(), QStringLiteral("1.02.03"));
            QCOMPARE(w.lbl_vType->text(), Cp1251::toUnicode(currentModel().Caption()));
        }
    }

    // Without a notification area, minimizing in automatic mode just minimizes.
    void minimizeWithoutTray()
    {
        if (QSystemTrayIcon::isSystemTrayAvailable())
            QSKIP("this desktop has a notification area");
        Tfrm_main& w = withBase({ "25" });
        w.EnterAutoMode();
        QVERIFY(!w.TrayIcon->isVisible());
        w.showMinimized();
        QCoreApplication::processEvents();
        QVERIFY(w.isVisible());
        QCOMPARE(w.currentMode(), WindowMode::Automatic);
    }

    // Closing while a check runs stops the check and closes when it is over.
    void closeDuringACheck()
    {
        FakeRunner runner;
        Tfrm_main& w = withBase({ "25" });
        w.setCheckRunner(&runner);
        w.EnterAutoMode();
        bool closedDuring = true;
        runner.during = [&] {
            w.close();
            closedDuring = !w.isVisible();
        };
        w.ScanNow();
        QVERIFY(!closedDuring);
        QCOMPARE(runner.stops, 1);
        QTRY_VERIFY(!w.isVisible());
    }

    // The base path in the panel is shortened by folders, never cutting the file name.
    void shortenedBasePath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("expected");
        const QString long_ = QStringLiteral("/home/user/documents/bases/office.lmb");
        QTest::newRow("fits") << long_ << 100000 << long_;
        QTest::newRow("one folder") << long_ << -1 << QStringLiteral("/.../user/documents/bases/office.lmb");
        QTest::newRow("three folders") << long_ << -3 << QStringLiteral("/.../bases/office.lmb");
        QTest::newRow("no folder left") << long_ << -4 << QStringLiteral("/.../office.lmb");
        QTest::newRow("root dropped") << long_ << -5 << QStringLiteral(".../office.lmb");
        QTest::newRow("file never cut") << long_ << 1 << QStringLiteral("office.lmb");
    }
    void shortenedBasePath()
    {
        QFETCH(QString, path);
        QFETCH(int, width);
        QFETCH(QString, expected);
        const QFontMetrics metrics(QApplication::font());
        // A negative width names the expected text's own width.
        if (width < 0)
            width = metrics.horizontalAdvance(expected);
        QCOMPARE(ShortenBasePath(path, metrics, width), expected);
    }
};

QTEST_MAIN(tst_shell_main_window)
#include "tst_shell_main_window.moc"
