// The settings base in the main window: service mode, the four settings-base commands, one tree
// showing one base at a time with the unsaved-changes question of the base shown, the save
// rules, and the list editor.

#include "ui/editors/settings_editors.h"
#include "ui/editors/ted_base.h"
#include "tables/lx_mailaccess_base.h"
#include "tables/lx_table_mailaccess.h"
#include "model/current_model.h"
#include "model/lx_base.h"
#include "model/lx_record.h"
#include "tables/settings_base.h"
#include "model/table_editors.h"
#include "ui/kit/dialog_notifier.h"
#include "ui/shell/editor_panel.h"
#include "ui/kit/lx_treeview.h"
#include "ui/shell/main_window.h"
#include "shell_fixture.h"
#include "support/capture_notifier.h"
#include "tables/lx_table_deviceinfo.h"
#include "tables/lx_table_msgtables.h"
#include "tables/lx_table_sysparam.h"

#include <QAction>
#include <QDir>
#include <QListWidget>
#include <QMenu>
#include <QSettings>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>

namespace {

constexpr int kYes = 6;
constexpr int kNo = 7;
constexpr int kCancel = 2;

QByteArray mailboxBaseText()
{
    return "[25]\r\nisVisible=1\r\nOwnerNum=25\r\nPwd=1234\r\nPCSaveLocally=1\r\nPCFwdToEmail=0\r\n"
           "PCDeleteAfterDownload=1\r\nPCDownloadPath=\r\nPCFwdEmail=\r\n";
}

LX_RECORD* sysParam(const char* key)
{
    return SettingsBase::current().sysParam->FindRecord(key);
}

} // namespace

class tst_shell_settings_base : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    int m_count = 0;
    CaptureNotifier m_notifier;
    std::unique_ptr<Tfrm_main> m_window;

    QString path(const QString& name) const { return m_dir.filePath(name); }

    // A window as the program makes it, with its table editors, on fresh stored settings.
    Tfrm_main& open(bool service = true, int model = 29, const QStringList& arguments = {})
    {
        const QString settings = path(QStringLiteral("lirex%1.ini").arg(++m_count));
        {
            QSettings raw(settings, QSettings::IniFormat);
            raw.setValue("ConfigID", model);
            raw.setValue("ComPort", 1);
        }
        Tfrm_main::Options options;
        options.settingsFile = settings;
        options.arguments = arguments;
        options.workingDir = m_dir.path();
        options.prepareFolders = false;
        options.serviceMode = service;
        m_window = std::make_unique<Tfrm_main>(options);
        CreateSettingsEditors(m_window->pnl_editor);
        m_window->FirstShow();
        m_window->show();
        return *m_window;
    }

    // Creates a settings base through "Создать..." under `name`.
    void create(Tfrm_main& w, const QString& name)
    {
        FileScript files;
        files.answers = QStringList { path(name) };
        w.mn_New->trigger();
    }

    static QString rootCaption(Tfrm_main& w)
    {
        return w.lx_treeview->root() ? w.lx_treeview->root()->item()->text(0) : QString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        Notifier::install(&m_notifier);
    }
    void init() { m_notifier.messages.clear(); }
    void cleanup()
    {
        m_window.reset();
        DestroyBase();
        CurrentModel::instance().reset();
    }
    void cleanupTestCase() { Notifier::install(nullptr); }

    // The default window builds the settings-base menus, items, buttons and the device group
    // and never shows them; service mode shows them, the device commands that are not there
    // yet disabled, until their owner makes them available.
    void serviceItems_data()
    {
        QTest::addColumn<bool>("service");
        QTest::newRow("default window") << false;
        QTest::newRow("service mode") << true;
    }
    void serviceItems()
    {
        QFETCH(bool, service);
        Tfrm_main& w = open(service);
        QCOMPARE(w.serviceMode(), service);
        QCOMPARE(w.mn_FileOld->menuAction()->isVisible(), service);
        QCOMPARE(w.mn_Tools->menuAction()->isVisible(), service);
        for (QAction* item : { w.mn_Read, w.mn_Write, w.mn_Clock })
            QCOMPARE(item->isVisible(), service);
        int visibleSeparators = 0;
        for (QAction* item : w.mn_Link->actions())
            visibleSeparators += item->isSeparator() && item->isVisible();
        QCOMPARE(visibleSeparators, service ? 3 : 0);
        int visibleButtons = 0;
        for (QAction* item : w.ToolBar1->actions())
            visibleButtons += item->isVisible() && !item->isSeparator();
        QCOMPARE(visibleButtons, service ? 5 : 3);
        QCOMPARE(!w.GroupBox1->isHidden(), service);
        QCOMPARE(w.GroupBox1->maximumHeight() > 2, service);
        QVERIFY(w.lbl_nDisc->isVisibleTo(w.GroupBox1));

        // NoBase: the tools are enabled by the mode, but not there yet in service mode.
        QCOMPARE(w.currentMode(), WindowMode::NoBase);
        for (QAction* tool : { w.mn_Diagnostics, w.mn_FullReset, w.mn_Firmware })
            QCOMPARE(tool->isEnabled(), !service);
        QVERIFY(w.mn_New->isEnabled());
        QVERIFY(w.mn_Open->isEnabled());
        QVERIFY(!w.mn_Save->isEnabled());
        QVERIFY(!w.mn_SaveAs->isEnabled());

        w.setCommandAvailable(w.mn_Diagnostics, true);
        QVERIFY(w.mn_Diagnostics->isEnabled());
        w.ApplyWindowMode(WindowMode::NoBase, false);
        QVERIFY(w.mn_Diagnostics->isEnabled());
        QCOMPARE(w.mn_Firmware->isEnabled(), !service);
        w.setCommandAvailable(w.mn_Diagnostics, false);
        QCOMPARE(w.mn_Diagnostics->isEnabled(), !service);
    }

    // Connected in service mode: the device commands that are not there yet stay disabled; the
    // device information group shows its three lines.
    void serviceModeConnected()
    {
        Tfrm_main& w = open();
        create(w, QStringLiteral("connected.lxc"));
        w.ApplyWindowMode(WindowMode::Editing, true);
        for (QAction* command :
            { w.mn_Read, w.mn_Write, w.mn_Clock, w.mn_Diagnostics, w.mn_FullReset, w.mn_Firmware })
            QVERIFY2(!command->isEnabled(), qPrintable(command->objectName()));
        QVERIFY(w.mn_Disconnect->isEnabled());
        w.setCommandAvailable(w.mn_Read, true);
        QVERIFY(w.mn_Read->isEnabled());

        const int oneLine = w.GroupBox1->sizeHint().height();
        w.UpdateDeviceInfo(SettingsBase::current().deviceInfo.get());
        QVERIFY(w.lbl_vType->isVisibleTo(w.GroupBox1));
        QVERIFY(!w.lbl_nDisc->isVisibleTo(w.GroupBox1));
        QCOMPARE(w.lbl_vFreeSpace->text(), U("0 мин."));
        QTRY_VERIFY(w.GroupBox1->height() > oneLine);
        QVERIFY(w.GroupBox1->isVisible());
    }

    // "Создать..." asks for a file of the current model's family, builds and saves the base
    // and shows it: the root expanded and selected, the list editor on it.
    void newBase_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<int>("menus");
        QTest::newRow("LX") << 29 << "*.lxc"
                            << "lxc" << 100;
        QTest::newRow("LX USB") << 28 << "*.lxc"
                                << "lxc" << 100;
        QTest::newRow("LY") << 58 << "*.lyc"
                            << "lyc" << 40;
    }
    void newBase()
    {
        QFETCH(int, model);
        QFETCH(QString, mask);
        QFETCH(QString, suffix);
        QFETCH(int, menus);
        Tfrm_main& w = open(true, model);
        const QString file = path(QStringLiteral("new%1.%2").arg(m_count).arg(suffix));

        FileScript files;
        w.mn_New->trigger(); // cancelled: nothing changes
        QCOMPARE(w.currentMode(), WindowMode::NoBase);
        QCOMPARE(w.settingsBase(), nullptr);
        files.answers = QStringList { file };
        w.mn_New->trigger();
        const FileDialogRequest& request = files.requests.last();
        QCOMPARE(request.kind, FileDialogRequest::Save);
        QCOMPARE(request.title, U("Сохранить конфигурацию"));
        QVERIFY2(request.filter.contains(mask), qPrintable(request.filter));
        QCOMPARE(request.filter.count(QStringLiteral(";;")), 0);
        QCOMPARE(request.defaultSuffix, suffix);

        QVERIFY(QFileInfo(file).isFile());
        QVERIFY(w.settingsBase());
        QVERIFY(w.settingsBaseShown());
        QCOMPARE(w.currentMode(), WindowMode::Editing);
        ShellTreeNode* root = w.lx_treeview->root();
        QCOMPARE(rootCaption(w), U("База настроек: ") + QFileInfo(file).fileName());
        QVERIFY(root->item()->isExpanded());
        QCOMPARE(w.lx_treeview->selectedNode(), root);
        QCOMPARE(root->childCount(), 7);
        QCOMPARE(root->child(5)->childCount(), menus);
        // The mailbox-base commands do not apply to a settings base.
        QVERIFY(!w.mn_SaveMailBase->isEnabled());
        QVERIFY(!w.mn_SaveAsMailBase->isEnabled());
        QVERIFY(!w.mn_AutoMode->isEnabled());
        QVERIFY(!w.mn_Save->isEnabled());
        QVERIFY(w.mn_SaveAs->isEnabled());
        QVERIFY(!w.bt_Save->isEnabled());
        QVERIFY(w.mn_Import->isEnabled());
        QVERIFY(w.mn_OpenMailBase->isEnabled());

        auto* list = dynamic_cast<Ted_base*>(ed_base);
        QVERIFY(list);
        QVERIFY(list->isVisible());
        QCOMPARE(list->stCaption->text(), rootCaption(w));
        QCOMPARE(list->lb->count(), 7);
        QCOMPARE(list->lb->item(5)->text(), U("голосовые меню"));
        QCOMPARE(list->shownKind(), Ted_base::SettingsBase);
    }

    // A double click on a line of the list editor selects that table's node, expanding what
    // hides it; its editor follows.
    void listEditorSelectsTheChild()
    {
        Tfrm_main& w = open();
        create(w, QStringLiteral("list.lxc"));
        ShellTreeNode* menus = static_cast<ShellTreeNode*>(w.lx_treeview->root()->child(5));
        auto* list = dynamic_cast<Ted_base*>(ed_base);
        emit list->lb->itemDoubleClicked(list->lb->item(5));
        QCOMPARE(w.lx_treeview->selectedNode(), menus);
        QCOMPARE(list->shownKind(), Ted_base::Menus);
        QCOMPARE(list->lb->count(), 100);
        QCOMPARE(list->lb->item(3)->text(), U("меню 3"));
        QVERIFY(!menus->item()->isExpanded());

        emit list->lb->itemDoubleClicked(list->lb->item(3));
        ShellTreeNode* menu3 = static_cast<ShellTreeNode*>(menus->child(3));
        QCOMPARE(w.lx_treeview->selectedNode(), menu3);
        QVERIFY(menus->item()->isExpanded());
        QVERIFY(!w.lx_treeview->building());
        QVERIFY(!list->isVisible());
        // A menu with no editor frame of its own yet shows the empty editor's header at least.
        auto* frame = dynamic_cast<QWidget*>(ed_menu);
        QVERIFY(frame && frame->isVisible());
    }

    // "Открыть..." offers the files of every model; the file decides the model.
    void openFollowsTheFile()
    {
        QVERIFY(SelectModel(58));
        const QString lyc = path("family.lyc");
        QVERIFY(CreateBase(lyc));
        DestroyBase();

        Tfrm_main& w = open(true, 29);
        FileScript files;
        files.answers = QStringList { lyc };
        w.mn_Open->trigger();
        const FileDialogRequest& request = files.requests.last();
        QCOMPARE(request.kind, FileDialogRequest::Open);
        QCOMPARE(request.title, U("Открыть конфигурацию"));
        QVERIFY(request.filter.startsWith(U("Файл конфигурации LX (*.lxc)")));
        QVERIFY(request.filter.contains(QStringLiteral("*.lyc")));
        QCOMPARE(request.filter.count(QStringLiteral("*.lxc")), 1);

        QCOMPARE(currentModel().ConfigID(), 58);
        QCOMPARE(w.currentMode(), WindowMode::Editing);
        QCOMPARE(rootCaption(w), U("База настроек: family.lyc"));
        QCOMPARE(w.lx_treeview->root()->child(5)->childCount(), 40);
        QCOMPARE(SettingsBase::current().messageFolder, path("family.messages/"));
    }

    // A file with a value its type refuses opens no base at all: nothing half-loaded can be
    // saved over the file.
    void refusedValueOpensNoBase()
    {
        QVERIFY(SelectModel(29));
        const QString file = path("refused.lxc");
        QVERIFY(CreateBase(file));
        DestroyBase();
        QByteArray text = readFile(file);
        QVERIFY(text.contains("DTMFLenMs=80"));
        text.replace("DTMFLenMs=80", "DTMFLenMs=5");
        writeFile(file, text);

        Tfrm_main& w = open();
        create(w, QStringLiteral("before.lxc"));
        FileScript files;
        files.answers = QStringList { file };
        w.mn_Open->trigger();
        QCOMPARE(m_notifier.messages.size(), 1);
        QCOMPARE(w.currentMode(), WindowMode::NoBase);
        QCOMPARE(w.settingsBase(), nullptr);
        QCOMPARE(SettingsBase::current().base.get(), nullptr);
        QCOMPARE(w.lx_treeview->root(), nullptr);
        QVERIFY(!w.mn_Save->isEnabled());
        QVERIFY(!w.mn_SaveAs->isEnabled());
        QCOMPARE(readFile(file), text);

        // A file of no known model is refused the same way.
        writeFile(path("alien.lxc"), "[DEVICEINFO]\r\nConfigID=77\r\n");
        files.answers = QStringList { path("alien.lxc") };
        w.mn_Open->trigger();
        QCOMPARE(m_notifier.messages.last(), CP("Неизвестная конфигурация базы данных. Загрузка невозможна"));
        QCOMPARE(w.currentMode(), WindowMode::NoBase);
    }

    // A value changed through its record makes the settings base unsaved; "Сохранить" and the
    // tool-bar save write it; "Сохранить как ..." moves the base to a new file and name.
    void saveAndSaveAs()
    {
        Tfrm_main& w = open();
        create(w, QStringLiteral("office.lxc"));
        QVERIFY(sysParam("DTMFLenMs")->SetText("120"));
        QCOMPARE(w.currentMode(), WindowMode::Unsaved);
        QVERIFY(w.mn_Save->isEnabled());
        QVERIFY(w.bt_Save->isEnabled());
        QVERIFY(!w.mn_SaveMailBase->isEnabled());

        QTest::mouseClick(w.bt_Save, Qt::LeftButton);
        QCOMPARE(w.currentMode(), WindowMode::Editing);
        QVERIFY(readFile(path("office.lxc")).contains("DTMFLenMs=120"));

        QVERIFY(sysParam("DTMFLenMs")->SetText("130"));
        w.mn_Save->trigger();
        QVERIFY(readFile(path("office.lxc")).contains("DTMFLenMs=130"));

        QVERIFY(QDir().mkpath(path("office.messages/2003")));
        writeFile(path("office.messages/2003/hi.wav"), "RIFF");
        FileScript files;
        files.answers = QStringList { path("branch.lxc") };
        w.mn_SaveAs->trigger();
        QCOMPARE(files.requests.last().directory, path("office.lxc"));
        QCOMPARE(files.requests.last().defaultSuffix, QStringLiteral("lxc"));
        QCOMPARE(SettingsBase::current().baseFile, path("branch.lxc"));
        QCOMPARE(rootCaption(w), U("База настроек: branch.lxc"));
        QCOMPARE(readFile(path("branch.messages/2003/hi.wav")), QByteArray("RIFF"));
        QCOMPARE(readFile(path("office.messages/2003/hi.wav")), QByteArray("RIFF"));
        QCOMPARE(w.currentMode(), WindowMode::Editing);
    }

    // A save that fails is reported and the changes stay unsaved; a failed save as keeps the
    // base's file and name.
    void failedSaveStaysUnsaved()
    {
        Tfrm_main& w = open();
        create(w, QStringLiteral("fails.lxc"));
        QVERIFY(sysParam("DTMFLenMs")->SetText("150"));
        QCOMPARE(w.currentMode(), WindowMode::Unsaved);

        ModalScript script;
        FileScript files;
        files.answers = QStringList { path("no/such/folder/x.lxc") };
        w.mn_SaveAs->trigger();
        QCOMPARE(script.titles.size(), 1);
        QCOMPARE(script.titles.last(), U("Ошибка"));
        QCOMPARE(w.currentMode(), WindowMode::Unsaved);
        QCOMPARE(SettingsBase::current().baseFile, path("fails.lxc"));
        QCOMPARE(SettingsBase::current().messageFolder, path("fails.messages/"));
        QCOMPARE(rootCaption(w), U("База настроек: fails.lxc"));

        // The file's place taken by a folder: "Сохранить" cannot write it.
        QVERIFY(QFile::remove(path("fails.lxc")));
        QVERIFY(QDir().mkdir(path("fails.lxc")));
        w.mn_Save->trigger();
        QCOMPARE(script.titles.size(), 2);
        QCOMPARE(w.currentMode(), WindowMode::Unsaved);
        QVERIFY(w.mn_Save->isEnabled());
    }

    // Creating a base beside another family's base keeps the files of their shared folder.
    void newBaseKeepsSharedMessageFiles()
    {
        QVERIFY(SelectModel(58));
        QVERIFY(CreateBase(path("shared.lyc")));
        DestroyBase();
        QVERIFY(QDir().mkpath(path("shared.messages/2000")));
        writeFile(path("shared.messages/2000/a.wav"), "RIFFa");

        Tfrm_main& w = open(true, 29);
        create(w, QStringLiteral("shared.lxc"));
        QCOMPARE(w.currentMode(), WindowMode::Editing);
        QCOMPARE(readFile(path("shared.messages/2000/a.wav")), QByteArray("RIFFa"));
    }

    // One base at a time: each replaces the other only after the question of the base shown
    // when that one is unsaved; "Отмена" keeps everything as it was.
    void oneBaseAtATime()
    {
        writeFile(path("boxes.lmb"), mailboxBaseText());
        Tfrm_main& w = open(true, 29, { path("boxes.lmb") });
        QVERIFY(w.base());
        w.base()->Mailbox(0)->ToggleMark();
        w.ApplyWindowMode(WindowMode::Unsaved, false);

        ModalScript script;
        FileScript files;
        // The mailbox base's question; "Отмена": no file dialog, nothing changes.
        script.answer(kCancel);
        w.mn_New->trigger();
        QCOMPARE(script.texts.size(), 1);
        QCOMPARE(script.texts.last(), U("База настроек не сохранена. Сохранить?"));
        QCOMPARE(files.requests.size(), 0);
        QVERIFY(w.base());
        QCOMPARE(w.currentMode(), WindowMode::Unsaved);

        // "Да": the mailbox base is saved, then replaced by the new settings base.
        script.answer(kYes);
        files.answers = QStringList { path("one.lxc") };
        w.mn_New->trigger();
        QVERIFY(readFile(path("boxes.lmb")) != mailboxBaseText());
        QCOMPARE(w.base(), nullptr);
        QVERIFY(w.settingsBaseShown());
        QCOMPARE(w.currentMode(), WindowMode::Editing);
        QVERIFY(!w.mn_AutoMode->isEnabled());
        w.EnterAutoMode();
        QCOMPARE(w.currentMode(), WindowMode::Editing);

        // The settings base unsaved: opening a mailbox base asks for it; "Нет" drops its change.
        QVERIFY(sysParam("DTMFLenMs")->SetText("90"));
        QCOMPARE(w.currentMode(), WindowMode::Unsaved);
        script.answer(kNo);
        files.answers = QStringList { path("boxes.lmb") };
        w.mn_OpenMailBase->trigger();
        QCOMPARE(script.texts.size(), 3);
        QVERIFY(w.base());
        QVERIFY(!w.settingsBaseShown());
        QCOMPARE(w.settingsBase(), nullptr);
        QCOMPARE(SettingsBase::current().base.get(), nullptr);
        QVERIFY(readFile(path("one.lxc")).contains("DTMFLenMs=80"));
        QCOMPARE(w.currentMode(), WindowMode::Editing);
        QVERIFY(w.mn_AutoMode->isEnabled());
        QCOMPARE(rootCaption(w), U("База ящиков: boxes.lmb"));

        // Back to the settings base; its change saved through the close question.
        files.answers = QStringList { path("one.lxc") };
        w.mn_Open->trigger();
        QCOMPARE(script.texts.size(), 3); // the mailbox base was unchanged: no question
        QVERIFY(sysParam("DTMFLenMs")->SetText("95"));
        script.answer(kYes);
        QVERIFY(w.close());
        QCOMPARE(script.texts.size(), 4);
        QVERIFY(readFile(path("one.lxc")).contains("DTMFLenMs=95"));
        QCOMPARE(script.unexpected, 0);
    }

    // An import replaces a settings base shown after its question; a failed import keeps it.
    void importReplacesTheSettingsBase()
    {
        Tfrm_main& w = open();
        create(w, QStringLiteral("imp.lxc"));
        writeFile(path("broken.lxc"), "[MAILBOX(0)]\r\nisVisible=1\r\nOwnerNum=zz\r\n");
        FileScript files;
        files.answers = QStringList { path("broken.lxc") };
        w.mn_Import->trigger();
        QCOMPARE(m_notifier.messages.size(), 1);
        QVERIFY(w.settingsBaseShown());
        QCOMPARE(rootCaption(w), U("База настроек: imp.lxc"));

        files.answers = QStringList { path("imp.lxc"), path("imported.lmb") };
        w.mn_Import->trigger();
        QVERIFY(!w.settingsBaseShown());
        QVERIFY(w.base());
        QCOMPARE(rootCaption(w), U("База ящиков: imported.lmb"));
    }

    // A file named on the command line opens after what it holds: a mailbox base in either
    // window, a settings base in service mode; the default window says where a settings base
    // opens and opens nothing, and any other file is refused the same way.
    void namedFileOpensByWhatItHolds_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("holds");
        QTest::addColumn<bool>("service");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("message");
        const QString notABase
            = QStringLiteral(" не является ни базой почтовых ящиков (.lmb), ни базой настроек устройства (.lxc, .lyc)");
        QTest::newRow("mailbox base") << "office.lmb" << "mailboxes" << false << "mailboxes" << QString();
        QTest::newRow("mailbox base, service mode") << "office.lmb" << "mailboxes" << true << "mailboxes" << QString();
        QTest::newRow("settings base, service mode") << "office.lxc" << "settings" << true << "settings" << QString();
        QTest::newRow("settings base, default window")
            << "office.lxc" << "settings" << false << "none"
            << QStringLiteral("Файл office.lxc - база настроек устройства. Базы настроек открываются в режиме "
                              "обслуживания: lirex --service office.lxc");
        QTest::newRow("settings base under another name, service mode")
            << "office.lmb" << "settings" << true << "settings" << QString();
        QTest::newRow("other file") << "notes.txt" << "text" << false << "none" << QStringLiteral("Файл notes.txt") + notABase;
        QTest::newRow("other file, service mode")
            << "notes.txt" << "text" << true << "none" << QStringLiteral("Файл notes.txt") + notABase;
    }
    void namedFileOpensByWhatItHolds()
    {
        QFETCH(QString, name);
        QFETCH(QString, holds);
        QFETCH(bool, service);
        QFETCH(QString, shown);
        QFETCH(QString, message);
        const QString folder = path(QStringLiteral("named%1").arg(m_count));
        QVERIFY(QDir().mkpath(folder));
        const QString file = folder + QLatin1Char('/') + name;
        if (holds == QLatin1String("settings")) {
            open();
            QVERIFY(CreateBase(file));
            m_window.reset();
            DestroyBase();
        } else {
            writeFile(file, holds == QLatin1String("mailboxes") ? mailboxBaseText() : QByteArray("shopping list\r\n"));
        }
        m_notifier.messages.clear();
        Tfrm_main& w = open(service, 29, { file });
        QCOMPARE(w.settingsBaseShown(), shown == QLatin1String("settings"));
        QCOMPARE(w.base() != nullptr, shown == QLatin1String("mailboxes"));
        QCOMPARE(w.currentMode(), shown == QLatin1String("none") ? WindowMode::NoBase : WindowMode::Editing);
        QCOMPARE(m_notifier.messages,
            message.isEmpty() ? QByteArrayList() : QByteArrayList { Cp1251::fromUnicode(message) });
    }
};

QTEST_MAIN(tst_shell_settings_base)
#include "tst_shell_settings_base.moc"
