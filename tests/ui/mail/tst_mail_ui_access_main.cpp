// The mailbox access window in the main window: selecting a mailbox node places and loads it in
// the editor panel, and the first change of a stored field makes the base unsaved.

#include "ui/mail/ted_mailaccess.h"
#include "model/current_model.h"
#include "model/table_editors.h"
#include "scripted_mailbox.h"
#include "ui/shell/device_connection.h"
#include "ui/kit/dialog_notifier.h"
#include "ui/shell/editor_panel.h"
#include "ui/kit/lx_treeview.h"
#include "ui/shell/main_window.h"
#include "ui/shell/shell_fixture.h"
#include "support/scripted_wav_player.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>

class tst_mail_ui_access_main : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    DialogNotifier m_notifier;
    ScriptedMailbox m_device;
    // QPointer turns null if the panel or window deletes the editor, so cleanupTestCase can call
    // delete on it either way; deleting a null pointer does nothing.
    QPointer<Ted_mailaccess> m_editor; // the editor panel takes it over
    // Test slots run in declaration order and share this one window, so each test starts from the
    // selection and mode the previous one left.
    std::unique_ptr<Tfrm_main> m_window;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        Notifier::install(&m_notifier);
        const QString settings = m_dir.filePath(QStringLiteral("lirex.ini"));
        {
            QSettings raw(settings, QSettings::IniFormat);
            raw.setValue("ConfigID", 29);
            raw.setValue("ComPort", 1);
        }
        const QString base = m_dir.filePath(QStringLiteral("base.lmb"));
        // Two sections, [25] then [31]; the tests expect them as root children 0 and 1.
        writeFile(base,
            "[25]\r\nisVisible=1\r\nOwnerNum=25\r\nPwd=1234\r\n[31]\r\nisVisible=1\r\nOwnerNum=31\r\nPwd="
            "5555\r\n");

        Tfrm_main::Options options;
        options.settingsFile = settings;
        options.arguments = QStringList { base };
        options.workingDir = m_dir.path();
        options.prepareFolders = false;
        // The editor exists before the base is opened, as at start-up.
        m_editor = new Ted_mailaccess();
        // Set before Tfrm_main is constructed, so the window finds this editor when it opens the
        // base.
        ed_mailaccess = m_editor;
        m_window = std::make_unique<Tfrm_main>(options);
        // Device, connection source and player are attached only after the window exists, because
        // the connection source calls m_window.
        m_editor->setDevice(&m_device);
        m_editor->setConnectedSource([this] { return m_window->connected(); });
        m_editor->setPlayer(std::make_unique<ScriptedWavPlayer>());
        m_window->FirstShow();
        m_window->show();
    }
    void cleanupTestCase()
    {
        // The window goes first, then the global pointer is cleared, and only then is the editor
        // deleted, so no window code can reach a deleted editor.
        m_window.reset();
        ed_mailaccess = nullptr;
        delete m_editor.data();
        CurrentModel::instance().reset();
        Notifier::install(nullptr);
    }

    void selectingAMailboxShowsTheWindow()
    {
        LxTreeView* tree = m_window->lx_treeview;
        TreeNode* second = tree->root()->child(1);
        QVERIFY(second);
        tree->setCurrentItem(static_cast<ShellTreeNode*>(second)->item());
        QCOMPARE(m_editor->parentWidget(), m_window->pnl_editor);
        QVERIFY(m_editor->isVisible());
        QCOMPARE(m_editor->stCaption->text(), QStringLiteral("31"));
        QCOMPARE(m_editor->MainForm, m_window.get());
        QCOMPARE(m_editor->me_Pwd->text(), QStringLiteral("5555"));
        QCOMPARE(m_editor->lbl_TotalMessages->text(), QStringLiteral("Всего сообщений: ???"));
        // The connection source reports false until connectingKeepsTheEnteredImage, so loading
        // uses the base alone.
        QVERIFY(m_device.calls.isEmpty()); // not connected: the device is not asked

        TreeNode* first = tree->root()->child(0);
        tree->setCurrentItem(static_cast<ShellTreeNode*>(first)->item());
        QCOMPARE(m_editor->stCaption->text(), QStringLiteral("25"));
        QCOMPARE(m_editor->me_Pwd->text(), QStringLiteral("1234"));
    }

    void firstChangeMakesTheBaseUnsaved()
    {
        // This relies on the previous test: selecting a node put the window in Editing.
        QCOMPARE(m_window->currentMode(), WindowMode::Editing);
        // The forward e-mail field sits on the settings tab, so that tab is made current before
        // the field is edited.
        m_editor->pc_Mail->setCurrentWidget(m_editor->ts_Settings);
        m_editor->me_FwdEmail->setText(QStringLiteral("owner@example.com"));
        QCOMPARE(m_window->currentMode(), WindowMode::Unsaved);
    }

    // Connecting with a mailbox selected reads it; the selected node keeps the entered image and
    // the root does not take it.
    void connectingKeepsTheEnteredImage()
    {
        // A link whose check always succeeds, so Connect() reaches the connected state without a
        // real port.
        struct AnsweringDevice final : DeviceConnection {
            LinkResult CheckConnection() override { return Link::kOk; }
            void ClosePort() override { }
            void CloseLink() override { }
            void setQuiet(bool) override { }
        } connection;
        LxTreeView* tree = m_window->lx_treeview;
        auto* first = static_cast<ShellTreeNode*>(tree->root()->child(0));
        tree->setCurrentItem(first->item());
        // One message descriptor, which is why the count below reads 1 after the single read call.
        m_device.messages = { { "0:77:8000:070815103000", true } };
        m_device.calls.clear();
        // The connection lives on the stack, so it is detached at the end of the test before it
        // goes out of scope.
        m_window->setConnection(&connection);
        m_window->Connect();
        QVERIFY(m_window->connected());
        QCOMPARE(m_device.calls, QStringList { QStringLiteral("read") });
        QCOMPARE(m_editor->lbl_TotalMessages->text(), QStringLiteral("Всего сообщений: 1"));
        QCOMPARE(tree->selectedNode(), first);
        QCOMPARE(first->imageIndex(), 0);
        QCOMPARE(tree->root()->imageIndex(), -1);
        m_window->Disconnect();
        m_window->setConnection(nullptr);
    }
};

QTEST_MAIN(tst_mail_ui_access_main)
#include "tst_mail_ui_access_main.moc"
