/*
 * Tests the settings base for several models. It checks how the base is built with its top-level
 * tables and their record counts, how it is saved to and opened from an INI file, how the message
 * folder travels with each base file, and how a change reaches the root's State and the main
 * window. init makes every test start from model 29 with no base and an empty message folder.
 * Tests write into one shared temporary folder and collect error messages with a CaptureNotifier.
 * FakeWindow replaces the window mode hook while it exists, and Tree builds the node tree over a
 * base the way the main window does, so captions and node counts can be checked.
 */
#include "model/action_catalogues.h"
#include "model/cp1251.h"
#include "model/current_model.h"
#include "model/ini_file.h"
#include "model/lx_base.h"
#include "model/lx_error.h"
#include "model/memory_tree.h"
#include "model/message_folder.h"
#include "tables/settings_base.h"
#include "model/table_editors.h"
#include "model/window_mode.h"
#include "support/capture_notifier.h"
#include "tables/lx_table_clock.h"
#include "tables/lx_table_deviceinfo.h"
#include "tables/lx_table_exttable.h"
#include "tables/lx_table_mailboxes.h"
#include "tables/lx_table_menus.h"
#include "tables/lx_table_msgtables.h"
#include "tables/lx_table_profiles.h"
#include "tables/lx_table_sysparam.h"
#include "tables/lx_table_timetables.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// Passes a UTF-8 literal through Cp1251::fromUtf8, so expected texts written in source compare
// with the model's byte strings.
QByteArray u(const char* utf8)
{
    return Cp1251::fromUtf8(utf8);
}

// Shorthand for the current SettingsBase, which BuildBase, CreateBase and OpenBase fill and
// DestroyBase clears.
SettingsBase& sb()
{
    return SettingsBase::current();
}

// Returns "<missing>" for a file that cannot be opened, so a missing file fails a comparison
// instead of matching an empty one.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Creates the parent folders first. A file that cannot be opened is recorded as a failure through
// QVERIFY, which returns from this helper only.
void writeAll(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Returns the table held as the value of the record at index in list, through asTable.
LX_TABLE* child(LX_TABLE* list, int index)
{
    return asTable(list->GetRecord(index)->Type.get());
}

// Ends the whole run with qFatal when the key is missing, since every caller dereferences the
// result at once.
LX_RECORD* field(LX_TABLE* table, const char* key)
{
    LX_RECORD* record = table->FindRecord(key);
    if (!record)
        qFatal("no record %s in %s", key, table->Name.constData());
    return record;
}

// Values set in every kind of table, and read back after a round trip.
struct Edit {
    // A function rather than a stored pointer, because the tables exist only after CreateBase or
    // OpenBase, and OpenBase replaces them; each call looks the table up in the current base.
    LX_TABLE* (*table)();
    const char* key;
    const char* value;
};
// Edits reach SYSPARAM, EXTTABLE and child tables of TIMETABLES, MENUS and MAILBOXES. Indexes 5,
// 39 and 19 lie below model 58's counts of 6 timetables, 40 menus and 20 mailboxes, so the same
// list serves every model in roundTrip.
const Edit kEdits[] = {
    { [] { return static_cast<LX_TABLE*>(sb().sysParam); }, "Password[1]", "123456" },
    { [] { return static_cast<LX_TABLE*>(sb().sysParam); }, "PassthroughMode[6][6]", "1" },
    { [] { return static_cast<LX_TABLE*>(sb().extTable); }, "ExtTable[19]", "2000-2999" },
    { [] { return child(sb().timeTables, 5); }, "Desc", "'night shift'" },
    { [] { return child(sb().timeTables, 0); }, "DayEnd[7]", "1800" },
    { [] { return child(sb().menus, 39); }, "Desc", "'main menu'" },
    { [] { return child(sb().menus, 39); }, "WaitForAnswer", "0" },
    { [] { return child(sb().mailboxes, 19); }, "OwnerNum", "215" },
    { [] { return child(sb().mailboxes, 19); }, "Greet", "hello.wav" },
};

// A main window that records what the model asks of it.
class FakeWindow final : public WindowModeHook {
public:
    // The constructor installs this window and keeps the hook it replaced, and the destructor
    // restores that hook, so nested FakeWindows must end in reverse order.
    FakeWindow() { m_previous = install(this); }
    ~FakeWindow() override { install(m_previous); }
    WindowMode currentMode() const override { return mode; }
    // Counts each request and switches mode to Unsaved, so currentMode reports it afterwards.
    void requestUnsaved() override
    {
        ++unsavedRequests;
        mode = WindowMode::Unsaved;
    }
    WindowMode mode = WindowMode::Editing;
    int unsavedRequests = 0;

private:
    WindowModeHook* m_previous = nullptr;
};

// The tree as the main window builds it.
struct Tree {
    // Node must be set on the base before UpdateNode and BuildTree, which then fill the root node
    // and give each visible table a node.
    explicit Tree(LX_BASE* base)
        : root(base->GetHint(), base)
    {
        base->Node = &root;
        base->UpdateNode();
        base->BuildTree();
    }
    MemoryTreeNode root;
};

} // namespace

class tst_model_settings_base : public QObject {
    Q_OBJECT
private:
    // One folder for the whole test case, so files from earlier tests remain;
    // refusesAnUnknownModel removes its file first for that reason.
    QTemporaryDir m_dir;
    QString path(const QString& name) const { return m_dir.filePath(name); }

private Q_SLOTS:
    // Runs before every test: it selects model 29, destroys any base and clears the message
    // folder, so no test sees what another left behind.
    void init()
    {
        QVERIFY(SelectModel(29));
        DestroyBase();
        sb().messageFolder.clear();
    }
    // Destroys the last base and resets the current model once all tests are done.
    void cleanupTestCase()
    {
        DestroyBase();
        currentModel().reset();
    }

    // Expected record counts per model for the message, timetable, profile, menu, mailbox and
    // group tables; model 58 has no message tables and no profiles.
    void buildBase_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<int>("messages");
        QTest::addColumn<int>("timetables");
        QTest::addColumn<int>("profiles");
        QTest::addColumn<int>("menus");
        QTest::addColumn<int>("mailboxes");
        QTest::addColumn<int>("groups");
        QTest::newRow("LX3103/3106") << 29 << 500 << 15 << 30 << 100 << 50 << 50;
        QTest::newRow("LX3103USB/3106USB") << 28 << 500 << 15 << 30 << 100 << 50 << 50;
        QTest::newRow("LY553USB/556USB") << 58 << 0 << 6 << 0 << 40 << 20 << 20;
    }
    // BuildBase fills the current SettingsBase without reporting anything. The root's Value holds
    // the model number, and both its description and its hint name the file.
    void buildBase()
    {
        QFETCH(int, model);
        QVERIFY(SelectModel(model));
        CaptureNotifier notifier;
        BuildBase(path("office.lxc"));
        QCOMPARE(notifier.messages, QByteArrayList());

        LX_BASE* base = sb().base.get();
        QVERIFY(base);
        QCOMPARE(base->Name, QByteArray("LX_BASE"));
        QCOMPARE(base->Description, u("База настроек: office.lxc"));
        QCOMPARE(base->GetHint(), u("База настроек: office.lxc"));
        QCOMPARE(base->Value, QByteArray::number(model));
        QCOMPARE(base->Editor, ed_base);
        QCOMPARE(sb().baseFile, path("office.lxc"));

        // The seven top-level tables, in order, each filed under its name.
        const QList<LX_TABLE*> top { sb().sysParam, sb().extTable, sb().msgTables, sb().timeTables,
            sb().profiles, sb().menus, sb().mailboxes };
        const QByteArrayList names { "SYSPARAM", "EXTTABLE", "MSGTABLES", "TIMETABLES", "PROFILES", "MENUS",
            "MAILBOXES" };
        const QByteArrayList codes { "0", "1", "2", "3XX", "4XX", "5XX", "6XX" };
        const QByteArrayList captions { u("системные параметры"), u("группы разрешенных номеров"),
            u("файлы сообщений"), u("расписания работы"), u("профили работы"), u("голосовые меню"),
            u("почтовые ящики") };
        QCOMPARE(base->RecordCount(), 7);
        // Each root record holds one top-level table, with its Key and Code equal to that table's
        // Name and Value.
        for (int i = 0; i < 7; ++i) {
            const LX_RECORD* record = base->GetRecord(i);
            QCOMPARE(record->Type.get(), top[i]);
            QCOMPARE(record->Key, names[i]);
            QCOMPARE(record->Code, codes[i]);
            QCOMPARE(record->Description, captions[i]);
            QCOMPARE(top[i]->Name, names[i]);
            QCOMPARE(top[i]->Value, codes[i]);
        }
        QTEST(sb().extTable->RecordCount(), "groups");
        QTEST(sb().msgTables->RecordCount(), "messages");
        QTEST(sb().timeTables->RecordCount(), "timetables");
        QTEST(sb().profiles->RecordCount(), "profiles");
        QTEST(sb().menus->RecordCount(), "menus");
        QTEST(sb().mailboxes->RecordCount(), "mailboxes");
        QCOMPARE(sb().msgTables->Editor, ed_base);
        // Menu jumps name their targets among this base's menus.
        QCOMPARE(ActionMenuList(), sb().menus);
        QCOMPARE(sb().menus->Editor, ed_base);

        // The separate tables.
        QCOMPARE(sb().deviceInfo->Name, QByteArray("DEVICEINFO"));
        QCOMPARE(sb().deviceInfo->FindRecord("ConfigID")->GetInt(), model);
        QCOMPARE(sb().clock->Name, QByteArray("CLOCK"));
        // DEVICEINFO and CLOCK are held by SettingsBase but are not filed under the root, so
        // IndexOfKey finds neither.
        QCOMPARE(base->IndexOfKey("DEVICEINFO"), -1);
        QCOMPARE(base->IndexOfKey("CLOCK"), -1);

        // Everything starts unmarked.
        QCOMPARE(int(base->State), 1);
        // The last menu is checked too, so the unmarked State holds for child tables as well as
        // for the root.
        QCOMPARE(int(child(sb().menus, sb().menus->RecordCount() - 1)->State), 1);
    }

    // A full base of each model goes through the file and comes back the same.
    void roundTrip_data()
    {
        QTest::addColumn<int>("model");
        QTest::newRow("29") << 29;
        QTest::newRow("28") << 28;
        QTest::newRow("58") << 58;
    }
    // Creates a base, applies every kEdits value and saves. It then opens the file with model 29
    // selected. The model in the file must take over, and the opened base must hold the edits, use
    // the file's message folder and be unmarked. A second save must match the first file byte for
    // byte.
    void roundTrip()
    {
        QFETCH(int, model);
        QVERIFY(SelectModel(model));
        CaptureNotifier notifier;
        const QString first = path(QStringLiteral("trip%1.lxc").arg(model));
        QVERIFY(CreateBase(first));
        for (const Edit& edit : kEdits)
            QVERIFY2(field(edit.table(), edit.key)->SetValue(edit.value), edit.key);
        QVERIFY(SaveBase(first));
        const QByteArray saved = readAll(first);

        QVERIFY(SelectModel(29)); // the file decides
        QVERIFY(OpenBase(first));
        QCOMPARE(notifier.messages, QByteArrayList());
        QCOMPARE(currentModel().ConfigID(), model);
        QCOMPARE(sb().base->Value, QByteArray::number(model));
        for (const Edit& edit : kEdits)
            QCOMPARE(field(edit.table(), edit.key)->GetValue(), QByteArray(edit.value));
        QCOMPARE(sb().messageFolder, MessageFolderFor(first));
        // Loading is no change.
        QCOMPARE(int(sb().base->State), 1);

        // Written again, the file is the same, byte for byte.
        const QString second = path(QStringLiteral("trip%1-again.lxc").arg(model));
        QVERIFY(SaveBase(second));
        QCOMPARE(readAll(second), saved);
        QCOMPARE(notifier.messages, QByteArrayList());
    }

    // The layout of a saved base: the tree's sections in tree order, then DEVICEINFO; no section
    // for the root or the clock.
    void savedFileLayout()
    {
        QVERIFY(SelectModel(58));
        const QString file = path("layout.lyc");
        QVERIFY(CreateBase(file));
        IniFile ini(file);
        const QByteArrayList sections = ini.sections();
        QCOMPARE(sections.first(), QByteArray("SYSPARAM"));
        QCOMPARE(sections.at(1), QByteArray("EXTTABLE"));
        QCOMPARE(sections.at(2), QByteArray("MSGTABLES"));
        QCOMPARE(sections.at(3), QByteArray("TIMETABLES"));
        QCOMPARE(sections.at(4), QByteArray("TIMETABLE(0)"));
        QCOMPARE(sections.last(), QByteArray("DEVICEINFO"));
        QVERIFY(!sections.contains("LX_BASE"));
        QVERIFY(!sections.contains("CLOCK"));
        QVERIFY(sections.contains("PROFILES"));
        QVERIFY(!sections.contains("PROFILES(0)"));
        // For model 58 the sections are: SYSPARAM, EXTTABLE, MSGTABLES, TIMETABLES, 6 timetables,
        // PROFILES, MENUS, 40 menus, MAILBOXES, 20 mailboxes and DEVICEINFO, 74 in all. Message
        // tables and profiles add nothing because the model has none.
        QCOMPARE(sections.size(), 1 + 1 + 1 + 1 + 6 + 1 + 1 + 40 + 1 + 20 + 1);
        QCOMPARE(ini.keys("DEVICEINFO"),
            (QByteArrayList {
                "ModelCode", "SerialNum", "SoftVer", "ConfigID", "ConfigKey", "FreeSpaceBytes" }));
        QCOMPARE(ini.readString("DEVICEINFO", "ConfigID", "?"), QByteArray("58"));
        // MSGTABLES, with no children here, still gets a section holding only isVisible.
        // MAILBOX(19) also starts with isVisible, followed by 16 fields.
        QCOMPARE(ini.keys("MSGTABLES"), QByteArrayList { "isVisible" });
        QCOMPARE(ini.keys("MAILBOX(19)").first(), QByteArray("isVisible"));
        QCOMPARE(ini.keys("MAILBOX(19)").size(), 17);
        // Sections are written with CRLF line ends and key=value lines, and the file starts with
        // SYSPARAM.
        QVERIFY(readAll(file).startsWith("[SYSPARAM]\r\nisVisible=1\r\nPassword[1]=8261\r\n"));
    }

    // Files of another model's base lack sections; the tables they would fill are hidden.
    void missingSectionsHideTables()
    {
        const QString file = path("fewer.lxc");
        QVERIFY(CreateBase(file));
        // Keep only the first 50 menus and 10 message tables of the file.
        QByteArray text;
        bool keep = true;
        // Splits on '\n' only, so each kept line still ends in '\r' and gets '\n' back, keeping
        // the CRLF ends. A header line decides for its whole section. For "[MENU(57)]", mid(6)
        // gives "57)]" and chopped(2) gives "57", so the section is dropped because 57 is 50 or
        // more.
        for (const QByteArray& line : readAll(file).split('\n')) {
            if (line.startsWith('[')) {
                const QByteArray name = line.trimmed();
                keep = !(name.startsWith("[MENU(") && name.mid(6).chopped(2).toInt() >= 50)
                    && !(name.startsWith("[MsgTable(") && name.mid(10).chopped(2).toInt() >= 10);
            }
            if (keep)
                text += line + '\n';
        }
        writeAll(file, text);

        CaptureNotifier notifier;
        QVERIFY(OpenBase(file));
        QCOMPARE(notifier.messages, QByteArrayList());
        // Only tables whose sections were dropped are hidden; menu 49 and message table 9 stay
        // visible.
        QVERIFY(child(sb().menus, 49)->Visible);
        QVERIFY(!child(sb().menus, 50)->Visible);
        QVERIFY(!child(sb().menus, 99)->Visible);
        QVERIFY(child(sb().msgTables, 9)->Visible);
        QVERIFY(!child(sb().msgTables, 10)->Visible);

        // The tree leaves hidden tables out: 50 menu nodes, 10 message table nodes, and no Node
        // for menu 50.
        Tree tree(sb().base.get());
        QCOMPARE(sb().menus->Node->childCount(), 50);
        QCOMPARE(sb().msgTables->Node->childCount(), 10);
        QCOMPARE(child(sb().menus, 50)->Node, nullptr);

        // Saved again, the hidden tables are written hidden, with their values.
        QVERIFY(SaveBase(file));
        IniFile ini(file);
        QCOMPARE(ini.readString("MENU(99)", "isVisible", "?"), QByteArray("0"));
        QCOMPARE(ini.readString("MENU(99)", "WaitForAnswer", "?"), QByteArray("25"));
        QCOMPARE(ini.readString("MENU(49)", "isVisible", "?"), QByteArray("1"));
    }

    // The model recorded in DEVICEINFO wins over the selected one. Opening a model-58 file while
    // model 29 is selected yields model 58's table counts.
    void openSwitchesTheModel()
    {
        QVERIFY(SelectModel(58));
        const QString file = path("ly.lyc");
        QVERIFY(CreateBase(file));
        QVERIFY(SelectModel(29));
        CaptureNotifier notifier;
        QVERIFY(OpenBase(file));
        QCOMPARE(notifier.messages, QByteArrayList());
        QCOMPARE(currentModel().ConfigID(), 58);
        QCOMPARE(sb().timeTables->RecordCount(), 6);
        QCOMPARE(sb().menus->RecordCount(), 40);
        QCOMPARE(sb().profiles->RecordCount(), 0);
        QCOMPARE(sb().deviceInfo->FindRecord("ConfigID")->GetInt(), 58);
    }

    void refusesAnUnknownModel_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("no file") << QByteArray();
        QTest::newRow("no DEVICEINFO") << QByteArray("[SYSPARAM]\r\nisVisible=1\r\n");
        QTest::newRow("no ConfigID") << QByteArray("[DEVICEINFO]\r\nModelCode=3\r\n");
        QTest::newRow("unknown code") << QByteArray("[DEVICEINFO]\r\nConfigID=57\r\n");
        QTest::newRow("not a number") << QByteArray("[DEVICEINFO]\r\nConfigID=LX\r\n");
        QTest::newRow("question mark") << QByteArray("[DEVICEINFO]\r\nConfigID=?\r\n");
    }
    // A file without a known, readable ConfigID under DEVICEINFO is refused with one message. The
    // current model (28, selected after the build) and the base object both stay as they were.
    void refusesAnUnknownModel()
    {
        QFETCH(QByteArray, content);
        const QString file = path("unknown.lxc");
        QFile::remove(file);
        if (!content.isEmpty())
            writeAll(file, content);
        BuildBase(path("current.lxc"));
        LX_BASE* before = sb().base.get();
        QVERIFY(SelectModel(28));

        CaptureNotifier notifier;
        QVERIFY(!OpenBase(file));
        QCOMPARE(notifier.messages,
            QByteArrayList { u("Неизвестная конфигурация базы данных. Загрузка невозможна") });
        QCOMPARE(currentModel().ConfigID(), 28);
        QCOMPARE(sb().base.get(), before);
    }

    // A stored value that its type refuses stops the load and leaves no base behind.
    void refusedValueStopsTheLoad()
    {
        const QString file = path("bad.lxc");
        QVERIFY(CreateBase(file));
        IniFile ini(file);
        ini.writeString("EXTTABLE", "ExtTable[3]", "3-2");
        QVERIFY(ini.updateFile());
        // Here OpenBase throws LX_ERROR instead of returning false, and both the base and table
        // pointers such as menus end up null.
        QVERIFY_THROWS_EXCEPTION(LX_ERROR, OpenBase(file));
        QCOMPARE(sb().base.get(), nullptr);
        QCOMPARE(sb().menus, nullptr);
    }

    // Save as: the new base gets a copy of the message files; the old folder stays.
    void saveAsCarriesTheMessageFolder()
    {
        const QString a = path("move/a.lxc");
        QDir().mkpath(path("move"));
        QVERIFY(CreateBase(a));
        // CreateBase places the folder beside the file, named after it with .messages and a
        // trailing slash, and creates it.
        QCOMPARE(sb().messageFolder, path("move/a.messages/"));
        QVERIFY(QFileInfo(path("move/a.messages")).isDir());
        writeAll(path("move/a.messages/2005/hello.wav"), "RIFF5");
        writeAll(path("move/a.messages/60310/greet.wav"), "RIFF3");
        // A folder of the new name holding something else is emptied first.
        writeAll(path("move/b.messages/stale/old.wav"), "old");
        writeAll(path("move/b.messages/junk.txt"), "junk");

        // Saving under a new name empties the folder of that name, copies the old folder's
        // contents into it and switches messageFolder. The old folder keeps its files.
        QVERIFY(SaveBase(path("move/b.lxc")));
        QCOMPARE(sb().messageFolder, path("move/b.messages/"));
        QCOMPARE(readAll(path("move/b.messages/2005/hello.wav")), QByteArray("RIFF5"));
        QCOMPARE(readAll(path("move/b.messages/60310/greet.wav")), QByteArray("RIFF3"));
        QVERIFY(!QFile::exists(path("move/b.messages/junk.txt")));
        QVERIFY(!QFileInfo::exists(path("move/b.messages/stale")));
        QCOMPARE(readAll(path("move/a.messages/2005/hello.wav")), QByteArray("RIFF5"));

        // Saving under the same name leaves the folder alone.
        writeAll(path("move/b.messages/extra.wav"), "x");
        QVERIFY(SaveBase(path("move/b.lxc")));
        QVERIFY(QFile::exists(path("move/b.messages/extra.wav")));
    }

    // A plain file standing where the folder should go makes SaveBase throw LX_ERROR naming the
    // folder with its trailing slash. The settings file has already been written by then, so the
    // folder is handled after the file.
    void messageFolderThatCannotBeCreated()
    {
        BuildBase(path("a.lxc"));
        QDir().mkpath(path("blocked"));
        writeAll(path("blocked/c.messages"), "a file where the folder should be");
        try {
            SaveBase(path("blocked/c.lxc"));
            QFAIL("no error raised");
        } catch (const LX_ERROR& error) {
            QCOMPARE(error.message(),
                u("Невозможно создать папку: ") + Cp1251::fromUnicode(path("blocked/c.messages/")));
        }
        // The settings file itself was written.
        QVERIFY(QFile::exists(path("blocked/c.lxc")));
    }

    // A save into a missing directory throws, and messageFolder still names the old folder
    // afterwards.
    void unwritableFileRaises()
    {
        QVERIFY(CreateBase(path("w.lxc")));
        const QString folder = sb().messageFolder;
        QVERIFY_THROWS_EXCEPTION(LX_ERROR, SaveBase(path("no/such/dir/w.lxc")));
        QCOMPARE(sb().messageFolder, folder);
    }

    // A new base starts with an empty folder of its own, whatever base was open before.
    void createBaseStartsWithAnEmptyFolder()
    {
        QVERIFY(CreateBase(path("old.lxc")));
        writeAll(path("old.messages/2001/a.wav"), "a");
        QVERIFY(CreateBase(path("fresh.lxc")));
        QVERIFY(QFileInfo(path("fresh.messages")).isDir());
        // Files in the previous base's folder are not copied into the new base's folder.
        QVERIFY(!QFileInfo::exists(path("fresh.messages/2001")));
    }

    // A folder that already holds files (a base of the other family beside the new file shares
    // its name) keeps them: creating deletes nothing, and the new base names none of them.
    void createBaseKeepsAnotherBasesFiles()
    {
        QDir().mkpath(path("share"));
        QVERIFY(SelectModel(58));
        QVERIFY(CreateBase(path("share/office.lyc")));
        writeAll(path("share/office.messages/2001/hello.wav"), "RIFF1");
        QVERIFY(SelectModel(29));
        QVERIFY(CreateBase(path("share/office.lxc")));
        QCOMPARE(sb().messageFolder, path("share/office.messages/"));
        QCOMPARE(readAll(path("share/office.messages/2001/hello.wav")), QByteArray("RIFF1"));
        // Message table 1's Desc stays "-", so the new base takes nothing from the files already
        // in the shared folder.
        QCOMPARE(field(child(sb().msgTables, 1), "Desc")->GetText(), QByteArray("-"));
    }

    // Folders inside one another: nothing is lost, nothing copied on for ever.
    void nestedMessageFolders()
    {
        // The new folder lies inside the old one.
        const QString outer = path("nest/a.lxc");
        QDir().mkpath(path("nest"));
        QVERIFY(CreateBase(outer));
        writeAll(path("nest/a.messages/2000/x.wav"), "x");
        // Saving into a folder inside the old one copies the old contents, x.wav included, but
        // does not copy the new folder into itself: no y.messages appears inside y.messages.
        QVERIFY(SaveBase(path("nest/a.messages/2000/y.lxc")));
        QCOMPARE(readAll(path("nest/a.messages/2000/y.messages/2000/x.wav")), QByteArray("x"));
        QCOMPARE(readAll(path("nest/a.messages/2000/x.wav")), QByteArray("x"));
        QVERIFY(!QFileInfo::exists(path("nest/a.messages/2000/y.messages/2000/y.messages")));

        // The old folder lies inside the new one, next to the old base file.
        const QString inner = path("nest2/b.messages/c.lxc");
        QDir().mkpath(path("nest2/b.messages"));
        QVERIFY(CreateBase(inner));
        writeAll(path("nest2/b.messages/c.messages/2001/z.wav"), "z");
        // The new folder b.messages already holds the old base file and its folder. The emptying
        // step spares both, and z.wav is copied up to the new folder's top level.
        QVERIFY(SaveBase(path("nest2/b.lxc")));
        QVERIFY(QFile::exists(inner));
        QCOMPARE(readAll(path("nest2/b.messages/c.messages/2001/z.wav")), QByteArray("z"));
        QCOMPARE(readAll(path("nest2/b.messages/2001/z.wav")), QByteArray("z"));
    }

    // MessageFolderFor drops only the file's last extension, if there is one, and adds .messages/.
    // A dot in a folder name is not taken for an extension.
    void messageFolderNames_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("folder");
        QTest::newRow("lxc") << "/cfg/office.lxc"
                             << "/cfg/office.messages/";
        QTest::newRow("lyc") << "/cfg/office.lyc"
                             << "/cfg/office.messages/";
        QTest::newRow("two dots") << "/cfg/a.b.lxc"
                                  << "/cfg/a.b.messages/";
        QTest::newRow("no extension") << "/cfg/office"
                                      << "/cfg/office.messages/";
        QTest::newRow("dotted folder") << "/cfg.d/office"
                                       << "/cfg.d/office.messages/";
    }
    void messageFolderNames()
    {
        QFETCH(QString, file);
        QTEST(MessageFolderFor(file), "folder");
    }

    // The root asks for Unsaved once it is partly marked or changed.
    void rootMarksTheWindowUnsaved_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("requests");
        QTest::newRow("unmarked") << 1 << 0;
        QTest::newRow("marked") << 2 << 0;
        QTest::newRow("partly marked") << 3 << 1;
        QTest::newRow("changed") << 4 << 1;
    }
    // Builds a lone LX_BASE with no tree and sets State by hand. UpdateNode then asks the window
    // for Unsaved exactly once for states 3 and 4, and not for 1 or 2.
    void rootMarksTheWindowUnsaved()
    {
        QFETCH(int, state);
        FakeWindow window;
        window.mode = WindowMode::Busy; // the settings base asks whatever the mode
        LX_BASE base("LX_BASE", "x", "29", nullptr);
        base.State = qint8(state);
        base.UpdateNode();
        QTEST(window.unsavedRequests, "requests");
    }

    // A value changed in the tree reaches the root and the window.
    void changeInTheTreeMarksUnsaved()
    {
        BuildBase(path("tree.lxc"));
        Tree tree(sb().base.get());
        FakeWindow window;
        QVERIFY(field(child(sb().mailboxes, 3), "OwnerNum")->SetValue("215"));
        QCOMPARE(int(sb().base->State), 3);
        QCOMPARE(window.mode, WindowMode::Unsaved);
        QCOMPARE(sb().mailboxes->Node->child(3)->caption(), u("ящик 3: 215"));
        QCOMPARE(tree.root.childCount(), 7);
    }
};

// Runs without a GUI application; the .moc include provides the meta-object code of the test
// class.
QTEST_GUILESS_MAIN(tst_model_settings_base)
#include "tst_model_settings_base.moc"
