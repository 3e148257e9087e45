// The main window's "Чтение..." and "Запись..." and the tool bar's arrows: the marked tables
// handed to the operations window in tree order with its mode set, the two messages when nothing
// is marked, and the tree built again after reading.
#include "ui/editors/settings_editors.h"
#include "ui/link/settings_transfer_panel.h"
#include "ui/link/tfrm_read.h"
#include "model/cp1251.h"
#include "model/current_model.h"
#include "model/lx_base.h"
#include "tables/settings_base.h"
#include "ui/shell/editor_panel.h"
#include "ui/kit/lx_treeview.h"
#include "ui/shell/device_connection.h"
#include "ui/shell/main_window.h"
#include "ui/kit/modal_seam.h"
#include "ui/shell/settings_transfer_commands.h"
#include "support/capture_notifier.h"

#include <QAction>
#include <QDialog>
#include <QSettings>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

namespace {

// A device that answers the connect check with `result`; the checks are counted.
class CountingConnection final : public DeviceConnection {
public:
    LinkResult CheckConnection() override
    {
        ++checks;
        return result;
    }
    void ClosePort() override { }
    void CloseLink() override { }
    void setQuiet(bool) override { }
    LinkResult result = Link::kOk;
    int checks = 0;
};

} // namespace

// Each test builds a fresh main window over a temporary settings file and a new settings base
// through open(), and cleanup() undoes it, so no dialog handler, window or captured message
// carries over into the next test or data row.
class tst_shell_settings_transfer : public QObject {
    Q_OBJECT
private:
    // Shared by every test of the object; open() writes its ini and base files again each time.
    QTemporaryDir m_dir;
    // The tests compare its messages list with the notices the commands show; cleanup() empties it
    // after each test.
    CaptureNotifier m_notifier;
    // Owned here and destroyed in cleanup() after the operations window.
    std::unique_ptr<Tfrm_main> m_window;
    // The operations window handed to the commands; the dialog handler gets it back as the shown
    // QDialog.
    std::unique_ptr<Tfrm_read> m_read;

    // Order matters: the ini is written and closed first, then the window reads it, editors are
    // created before the first show, and the model is selected before the base is created and
    // opened; without a base no test can run, so it stops the whole run.
    Tfrm_main& open()
    {
        const QString settings = m_dir.filePath("lirex.ini");
        {
            QSettings raw(settings, QSettings::IniFormat);
            raw.setValue("ConfigID", 29);
            raw.setValue("ComPort", 3);
        }
        Tfrm_main::Options options;
        options.settingsFile = settings;
        options.workingDir = m_dir.path();
        options.prepareFolders = false;
        options.serviceMode = true;
        m_window = std::make_unique<Tfrm_main>(options);
        CreateSettingsEditors(m_window->pnl_editor);
        m_window->FirstShow();
        // The same number that the ini stores as ConfigID.
        SelectModel(29);
        const QString file = m_dir.filePath("office.lxc");
        const bool created = CreateBase(file);
        // Opening is attempted only when the creation succeeded.
        const bool opened = created && m_window->OpenSettingsBaseFromPath(file);
        if (!opened)
            qFatal("no settings base");
        m_read = std::make_unique<Tfrm_read>();
        return *m_window;
    }
    LX_TABLE* table(int index) { return TreeLeaf(index); }
    // Index 0 gives the root's first record and any other index gives the second, so table(0) and
    // table(1) are the first two records in tree order.
    LX_TABLE* TreeLeaf(int index)
    {
        LX_BASE* root = m_window->settingsBase();
        // SYSPARAM, EXTTABLE, then the lists.
        return index == 0 ? asTable(root->Records.at(0).second->Type.get())
                          : asTable(root->Records.at(1).second->Type.get());
    }

private slots:
    // Runs after every test row; removing the handler matters because each handler captures locals
    // of a test that has already returned.
    void cleanup()
    {
        ModalSeam::install({});
        m_read.reset();
        m_window.reset();
        m_notifier.messages.clear();
    }

    void nothingMarked_data()
    {
        QTest::addColumn<bool>("write");
        QTest::addColumn<QString>("message");
        QTest::newRow("read") << false << QStringLiteral("Выберите объекты для чтения в панели слева.");
        QTest::newRow("write") << true << QStringLiteral("Выберите объекты для записи в панели слева.");
    }
    // With nothing marked, the command must open no dialog and show exactly one notice; the
    // notifier captures it as CP1251 bytes, so the expected text is converted the same way.
    void nothingMarked()
    {
        QFETCH(bool, write);
        QFETCH(QString, message);
        Tfrm_main& w = open();
        int shown = 0;
        // Any dialog is counted and rejected at once, so an unexpected dialog fails the compare
        // below instead of blocking the test.
        ModalSeam::install([&](QDialog&) {
            ++shown;
            return int(QDialog::Rejected);
        });
        if (write)
            SettingsTransferCommands::WriteMarkedTables(w, *m_read);
        else
            SettingsTransferCommands::ReadMarkedTables(w, *m_read);
        QCOMPARE(shown, 0);
        QCOMPARE(m_notifier.messages, QByteArrayList { Cp1251::fromUnicode(message) });
    }

    void markedTablesGoToTheWindow_data()
    {
        QTest::addColumn<bool>("write");
        QTest::newRow("read") << false;
        QTest::newRow("write") << true;
    }
    void markedTablesGoToTheWindow()
    {
        QFETCH(bool, write);
        Tfrm_main& w = open();
        // Marking the second table before the first shows that the list handed on follows the
        // tree, not the order of marking.
        table(1)->ToggleMark();
        table(0)->ToggleMark();
        QList<LX_TABLE*> handed;
        // The handler overwrites this only when the operations window is the dialog shown.
        quint8 mode = 99;
        ModalSeam::install([&](QDialog& dialog) {
            // Other dialogs are rejected without being recorded.
            auto* window = qobject_cast<Tfrm_read*>(&dialog);
            if (window) {
                handed = window->pn_Read->tables();
                mode = window->OperationMode;
            }
            return int(QDialog::Rejected);
        });
        // Kept so the root after the command can be compared by pointer.
        ShellTreeNode* rootBefore = w.lx_treeview->root();
        if (write)
            SettingsTransferCommands::WriteMarkedTables(w, *m_read);
        else
            SettingsTransferCommands::ReadMarkedTables(w, *m_read);
        QCOMPARE(handed, (QList<LX_TABLE*> { table(0), table(1) }));
        QCOMPARE(mode, write ? quint8(Tfrm_read::WriteSettings) : quint8(Tfrm_read::ReadSettings));
        QVERIFY(m_notifier.messages.isEmpty());
        // Reading builds the tree again; writing leaves it.
        QVERIFY(w.lx_treeview->root());
        // A different root pointer after reading means the tree was built again; after writing the
        // pointer must be the same.
        QCOMPARE(w.lx_treeview->root() == rootBefore, write);
    }

    void menuItemsAvailableInServiceMode()
    {
        Tfrm_main& w = open();
        // The commands must be installed before the mode is applied, so that the menu items exist
        // when they are enabled.
        SettingsTransferCommands::install(w, *m_read);
        w.ApplyWindowMode(w.currentMode(), true);
        QVERIFY(w.mn_Read->isEnabled());
        QVERIFY(w.mn_Write->isEnabled());
    }

    // The tool bar's read and write arrows of service mode do what "Чтение..." and "Запись..."
    // do: the operations window with the marked tables, in its mode; not connected, they connect
    // first, and a connect that fails opens nothing.
    void toolBarArrowsReadAndWrite_data()
    {
        QTest::addColumn<bool>("write");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<int>("connect");
        QTest::addColumn<int>("connects");
        QTest::addColumn<bool>("opened");
        QTest::newRow("read") << false << true << int(Link::kOk) << 0 << true;
        QTest::newRow("write") << true << true << int(Link::kOk) << 0 << true;
        QTest::newRow("read, connecting first") << false << false << int(Link::kOk) << 1 << true;
        QTest::newRow("write, connecting first") << true << false << int(Link::kOk) << 1 << true;
        QTest::newRow("write, no device") << true << false << int(Link::kNoAnswer) << 1 << false;
    }
    // Rows with connected false expect exactly one connect check before the window opens; the
    // kNoAnswer row expects the check, no window and the program left disconnected.
    void toolBarArrowsReadAndWrite()
    {
        QFETCH(bool, write);
        QFETCH(bool, connected);
        QFETCH(int, connect);
        QFETCH(int, connects);
        QFETCH(bool, opened);
        Tfrm_main& w = open();
        SettingsTransferCommands::install(w, *m_read);
        CountingConnection device;
        // The row's link result is what the counting device answers on every check.
        device.result = connect;
        w.setConnection(&device);
        // The second argument gives the window its connected state before the arrow is used.
        w.ApplyWindowMode(w.currentMode(), connected);
        table(0)->ToggleMark();
        QToolButton* arrow = write ? w.bt_Write : w.bt_Read;
        QList<LX_TABLE*> handed;
        quint8 mode = 99;
        ModalSeam::install([&](QDialog& dialog) {
            if (auto* window = qobject_cast<Tfrm_read*>(&dialog)) {
                handed = window->pn_Read->tables();
                mode = window->OperationMode;
            }
            return int(QDialog::Rejected);
        });
        // Connected, the real button is clicked; otherwise the click handler is called directly.
        if (connected)
            arrow->click();
        else if (write)
            w.bt_WriteClick();
        else
            w.bt_ReadClick();
        // Detached before the stack device is destroyed at the end of the test; the connected
        // state it left is still checked below.
        w.setConnection(nullptr);
        QCOMPARE(device.checks, connects);
        QCOMPARE(w.connected(), connect == Link::kOk);
        // A failed connect hands nothing on, so the list must stay empty.
        QCOMPARE(handed, opened ? QList<LX_TABLE*> { table(0) } : QList<LX_TABLE*> {});
        if (opened)
            QCOMPARE(mode, write ? quint8(Tfrm_read::WriteSettings) : quint8(Tfrm_read::ReadSettings));
    }
};

QTEST_MAIN(tst_shell_settings_transfer)
#include "tst_shell_settings_transfer.moc"
