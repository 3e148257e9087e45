// The main window's "Чтение..." and "Запись...": the marked tables handed to the operations
// window in tree order with its mode set, the two messages when nothing is marked, and the tree
// built again after reading.
#include "ui/editors/settings_editors.h"
#include "ui/link/settings_transfer_panel.h"
#include "ui/link/tfrm_read.h"
#include "model/cp1251.h"
#include "model/current_model.h"
#include "model/lx_base.h"
#include "tables/settings_base.h"
#include "ui/shell/editor_panel.h"
#include "ui/kit/lx_treeview.h"
#include "ui/shell/main_window.h"
#include "ui/kit/modal_seam.h"
#include "ui/shell/settings_transfer_commands.h"
#include "support/capture_notifier.h"

#include <QAction>
#include <QDialog>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

class tst_shell_settings_transfer : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    CaptureNotifier m_notifier;
    std::unique_ptr<Tfrm_main> m_window;
    std::unique_ptr<Tfrm_read> m_read;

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
        SelectModel(29);
        const QString file = m_dir.filePath("office.lxc");
        const bool created = CreateBase(file);
        const bool opened = created && m_window->OpenSettingsBaseFromPath(file);
        if (!opened)
            qFatal("no settings base");
        m_read = std::make_unique<Tfrm_read>();
        return *m_window;
    }
    LX_TABLE* table(int index) { return TreeLeaf(index); }
    LX_TABLE* TreeLeaf(int index)
    {
        LX_BASE* root = m_window->settingsBase();
        // SYSPARAM, EXTTABLE, then the lists.
        return index == 0 ? asTable(root->Records.at(0).second->Type.get())
                          : asTable(root->Records.at(1).second->Type.get());
    }

private slots:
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
    void nothingMarked()
    {
        QFETCH(bool, write);
        QFETCH(QString, message);
        Tfrm_main& w = open();
        int shown = 0;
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
        table(1)->ToggleMark();
        table(0)->ToggleMark();
        QList<LX_TABLE*> handed;
        quint8 mode = 99;
        ModalSeam::install([&](QDialog& dialog) {
            auto* window = qobject_cast<Tfrm_read*>(&dialog);
            if (window) {
                handed = window->pn_Read->tables();
                mode = window->OperationMode;
            }
            return int(QDialog::Rejected);
        });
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
        QCOMPARE(w.lx_treeview->root() == rootBefore, write);
    }

    void menuItemsAvailableInServiceMode()
    {
        Tfrm_main& w = open();
        SettingsTransferCommands::install(w, *m_read);
        w.ApplyWindowMode(w.currentMode(), true);
        QVERIFY(w.mn_Read->isEnabled());
        QVERIFY(w.mn_Write->isEnabled());
    }
};

QTEST_MAIN(tst_shell_settings_transfer)
#include "tst_shell_settings_transfer.moc"
