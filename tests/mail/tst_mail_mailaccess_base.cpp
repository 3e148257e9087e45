/*
 * Checks LX_TABLE_MAILACCESS, the records of one mailbox, and LX_MAILACCESS_BASE, the list of
 * mailboxes read from and written to an INI-style file or imported from a settings file. Each test
 * first selects model 29, since one test switches to model 58. The records fall into two groups:
 * device settings and run-time state travel in the device text, while the "PC" records, with
 * visibility, owner number and password, are what the file stores. Mailbox changes reach the main
 * window through WindowModeHook, which FakeWindow replaces to count requests for the Unsaved mode.
 */
#include "tables/lx_mailaccess_base.h"
#include "tables/lx_table_mailaccess.h"
#include "tables/mailbox_base_file.h"
#include "model/cp1251.h"
#include "model/current_model.h"
#include "model/ini_file.h"
#include "model/lx_error.h"
#include "model/memory_tree.h"
#include "model/window_mode.h"
#include "support/capture_notifier.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// Turns a UTF-8 literal into the byte string form the records hold, through Cp1251::fromUtf8, so
// expected captions can be written readably.
QByteArray u(const char* utf8)
{
    return Cp1251::fromUtf8(utf8);
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    // Gives "<missing>" for a file that cannot be opened, so it never equals an expected content.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // QVERIFY here returns only from writeAll, so a failed open is logged as a failure while the
    // calling test carries on with no file written.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArrayList mailboxNames(const LX_MAILACCESS_BASE& base)
{
    QByteArrayList names;
    for (int i = 0; i < base.MailboxCount(); ++i)
        names.append(base.Mailbox(i)->Name);
    return names;
}

// A main window that records what the model asks of it.
class FakeWindow final : public WindowModeHook {
public:
    // Installing on construction and putting back the previous hook on destruction scopes the fake
    // to one test; requestUnsaved counts calls and switches mode to Unsaved.
    FakeWindow() { m_previous = install(this); }
    ~FakeWindow() override { install(m_previous); }
    WindowMode currentMode() const override { return mode; }
    void requestUnsaved() override
    {
        ++unsavedRequests;
        mode = WindowMode::Unsaved;
    }

    // Starts in Editing, the only mode in which the tests expect a request for Unsaved.
    WindowMode mode = WindowMode::Editing;
    int unsavedRequests = 0;

private:
    WindowModeHook* m_previous = nullptr;
};

// One imported mailbox as it lands in its section.
QByteArray importedSection(const QByteArray& name, const QByteArray& pwd)
{
    // Expected saved section for one imported mailbox: owner number as section name and OwnerNum,
    // the given password, every other stored record at its default, CRLF endings and a closing
    // blank line.
    return "[" + name + "]\r\nisVisible=1\r\nOwnerNum=" + name + "\r\nPwd=" + pwd
        + "\r\nPCSaveLocally=1\r\nPCFwdToEmail=0\r\nPCDeleteAfterDownload=1\r\nPCDownloadPath=''\r\n"
          "PCFwdEmail=''\r\n\r\n";
}

} // namespace

class tst_mail_mailaccess_base : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    QString path(const char* name) const { return m_dir.filePath(QString::fromUtf8(name)); }

private Q_SLOTS:
    // Runs before every test; importTakesTheMailboxesInUse selects model 58, so each test starts
    // again from 29.
    void init() { QVERIFY(SelectModel(29)); }
    void cleanupTestCase() { currentModel().reset(); }

    void mailboxRecords_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("code");
        QTest::addColumn<QByteArray>("className");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QByteArray>("caption");
        // Each row is named by index and key; an empty caption is left unchecked by
        // mailboxRecords.
        auto row = [](int index, const char* key, const char* code, const char* cls, const char* value,
                       const char* caption = "") {
            QTest::addRow("%d %s", index, key) << index << QByteArray(key) << QByteArray(code)
                                               << QByteArray(cls) << QByteArray(value) << u(caption);
        };
        // Records 0 to 22 are single settings; 500 RTMessages start at 23 and 500 RTIsNew at 523,
        // so RTMessages[499] sits at 23 + 499 = 522, RTIsNew[499] at 1022, and the count is 23 +
        // 500 + 500 = 1023. Their codes run 5000 + i and 6000 + i, and the PC records have an
        // empty code.
        row(0, "OwnerNum", "01", "LX_CODE", "-", "Номер владельца ящика");
        row(1, "Pwd", "02", "LX_CODE", "63");
        row(4, "DaysToKeep", "05", "LX_INT", "7");
        row(5, "AutoRemoveOld", "05", "LX_INT", "0");
        row(6, "Greet", "10", "LX_FILE", "-");
        row(12, "AnnouncePhone", "23", "LX_CODE", "-", "Номер телефона для оповещения");
        row(15, "CallFwdNum", "32", "LX_CODE", "-");
        row(16, "PCSaveLocally", "", "LX_INT", "1", "Сохранять локально");
        row(17, "PCFwdToEmail", "", "LX_INT", "0");
        row(18, "PCDeleteAfterDownload", "", "LX_INT", "1");
        row(19, "PCDownloadPath", "", "LX_STR", "''", "Папка для хранения сообщений");
        row(20, "PCFwdEmail", "", "LX_STR", "''", "Адрес эл. почты для пересылки сообщений");
        row(21, "RTTotalMsgs", "40", "LX_INT", "0");
        row(22, "RTCurSizeMin", "41", "LX_INT", "0", "Ощий объем сообщений в минутах");
        row(23, "RTMessages[0]", "5000", "LX_MESSAGE", "-", "Сообщение 0");
        row(522, "RTMessages[499]", "5499", "LX_MESSAGE", "-", "Сообщение 499");
        row(523, "RTIsNew[0]", "6000", "LX_INT", "0", "Новое 0");
        row(1022, "RTIsNew[499]", "6499", "LX_INT", "0", "Новое 499");
    }
    void mailboxRecords()
    {
        QFETCH(int, index);
        QFETCH(QByteArray, caption);
        LX_TABLE_MAILACCESS mailbox("25", "25", "0", nullptr, 0);
        QCOMPARE(mailbox.RecordCount(), 1023);
        const LX_RECORD* record = mailbox.GetRecord(index);
        QTEST(record->Key, "key");
        QTEST(record->Code, "code");
        QTEST(QByteArray(record->Type->ClassName()), "className");
        QTEST(record->GetValue(), "value");
        if (!caption.isEmpty())
            QCOMPARE(record->Description, caption);
        QCOMPARE(int(mailbox.ImageIndex), -7);
    }

    void mailboxHint()
    {
        LX_TABLE_MAILACCESS mailbox("x", "x", "0", nullptr, 0);
        // The hint is the OwnerNum value: "-" by default, then whatever is set.
        QCOMPARE(mailbox.GetHint(), QByteArray("-"));
        QVERIFY(mailbox.FindRecord("OwnerNum")->SetValue("215"));
        QCOMPARE(mailbox.GetHint(), QByteArray("215"));
    }

    // The device text carries the device settings and the run-time state, never the "PC" records.
    void deviceTextLeavesOutTheComputerSide()
    {
        LX_TABLE_MAILACCESS mailbox("25", "25", "0", nullptr, 0);
        // Each value is followed by a space; the PC records and the RTMessages slots are absent,
        // and the 500 RTIsNew flags close the text as 500 "0 ".
        QByteArray expected = "- 63 10 40 7 0 0 0 0 30 6 - 0 6 - 0 0 ";
        for (int i = 0; i < 500; ++i)
            expected += "0 ";
        QCOMPARE(mailbox.GetDeviceText(), expected);

        // An answer of the device: settings, then two messages, then their flags.
        QByteArray answer = "25 1234 10 40 7 0 {} 0 0 0 30 6 - 0 6 - 2 1 {1:77:8000:070815103000} "
                            "{1:78:4000:070816110000}";
        // The answer lists 500 message slots in braces, two filled and 498 empty, then flags only
        // for the two messages; stored values lose their braces and RTTotalMsgs becomes 2.
        for (int i = 0; i < 498; ++i)
            answer += " {}";
        answer += " 1 0";
        CaptureNotifier notifier;
        mailbox.SetDeviceText(answer);
        // No notices while parsing means the answer was taken whole.
        QVERIFY(notifier.messages.isEmpty());
        QCOMPARE(mailbox.FindRecord("OwnerNum")->GetValue(), QByteArray("25"));
        QCOMPARE(mailbox.FindRecord("RTTotalMsgs")->GetInt(), 2);
        QCOMPARE(mailbox.FindRecord("RTMessages[1]")->GetValue(), QByteArray("1:78:4000:070816110000"));
        QCOMPARE(mailbox.FindRecord("RTIsNew[0]")->GetInt(), 1);
        QCOMPARE(mailbox.FindRecord("RTIsNew[1]")->GetInt(), 0);
        // The computer-side settings keep their values.
        QCOMPARE(mailbox.FindRecord("PCSaveLocally")->GetInt(), 1);
        QCOMPARE(mailbox.FindRecord("PCDeleteAfterDownload")->GetInt(), 1);
    }

    // Sections load in text order, each as a mailbox named after it, with its position as code.
    void loadSortsSectionsAsText()
    {
        const QString file = path("sorted.lmb");
        writeAll(file,
            "[3]\r\nOwnerNum=3\r\nPwd=33\r\n[20]\r\nOwnerNum=20\r\nPCFwdToEmail=1\r\nPCFwdEmail=a@b.c\r\n"
            "[101]\r\nOwnerNum=101\r\nPCDownloadPath='/msg/101'\r\n[Notes]\r\nWhatever=1\r\n"
            "[abc]\r\nOwnerNum=7\r\n");
        CaptureNotifier notifier;
        std::unique_ptr<LX_MAILACCESS_BASE> base = LoadMailAccessBase(file);
        QVERIFY(notifier.messages.isEmpty());
        // The order compares text without regard to case, not numbers: "101" precedes "20" and
        // "3", and "abc" precedes "Notes" although "N" comes before "a" by byte value.
        QCOMPARE(mailboxNames(*base), (QByteArrayList { "101", "20", "3", "abc", "Notes" }));
        QCOMPARE(base->Name, QByteArray("LX_BASE_MAILACCESS"));
        QCOMPARE(base->Description, u("База ящиков: sorted.lmb"));
        // Value holds the selected model number as text.
        QCOMPARE(base->Value, QByteArray("29"));
        QCOMPARE(base->Editor, nullptr);
        for (int i = 0; i < base->MailboxCount(); ++i) {
            // A mailbox's position in the sorted list is both its Value and the Code of its record
            // in the base, and KeyAt gives its section name back.
            QCOMPARE(base->Mailbox(i)->Value, QByteArray::number(i));
            QCOMPARE(base->GetRecord(i)->Code, QByteArray::number(i));
            QCOMPARE(base->KeyAt(i), base->Mailbox(i)->Name);
        }
        LX_TABLE_MAILACCESS* m3 = base->Mailbox(2);
        QCOMPARE(m3->FindRecord("Pwd")->GetValue(), QByteArray("33"));
        QCOMPARE(base->Mailbox(1)->FindRecord("PCFwdToEmail")->GetInt(), 1);
        QCOMPARE(base->Mailbox(1)->FindRecord("PCFwdEmail")->GetText(), QByteArray("a@b.c"));
        QCOMPARE(base->Mailbox(0)->FindRecord("PCDownloadPath")->GetText(), QByteArray("/msg/101"));
        // A section of unrelated keys is a free mailbox.
        LX_TABLE_MAILACCESS* notes = base->Mailbox(4);
        QCOMPARE(notes->FindRecord("OwnerNum")->GetValue(), QByteArray("-"));
        QCOMPARE(notes->GetHint(), QByteArray("-"));
        // Device settings are never read from the file.
        QCOMPARE(base->Mailbox(3)->FindRecord("MaxMsgs")->GetInt(), 40);
        // Loading marks nothing.
        QCOMPARE(int(base->Mailbox(0)->State), 1);

        // The tree: the base as root, every mailbox below it with its owner number.
        MemoryTreeNode root(base->GetHint(), base.get());
        // The root node is attached before UpdateNode and BuildTree; the tree then has one child
        // per mailbox, captioned with its hint, the owner number or "-" for Notes.
        base->Node = &root;
        base->UpdateNode();
        base->BuildTree();
        QCOMPARE(root.childCount(), 5);
        QCOMPARE(root.caption(), u("База ящиков: sorted.lmb"));
        QCOMPARE(root.child(0)->caption(), QByteArray("101"));
        QCOMPARE(root.child(4)->caption(), QByteArray("-"));
        QCOMPARE(root.child(0)->imageIndex(), -7);
    }

    void missingFileLoadsEmpty()
    {
        // A missing file is no error: the base is empty, and saving it creates the file.
        std::unique_ptr<LX_MAILACCESS_BASE> base = LoadMailAccessBase(path("none.lmb"));
        QCOMPARE(base->MailboxCount(), 0);
        // Saving creates it.
        QVERIFY(SaveMailAccessBase(*base, path("none.lmb")));
        QVERIFY(QFile::exists(path("none.lmb")));
    }

    // A value that its record refuses stops the load there; the mailboxes before it stay.
    void refusedValueRaises()
    {
        const QString file = path("bad.lmb");
        writeAll(file, "[1]\r\nOwnerNum=1\r\n[2]\r\nPwd=7\r\n[3]\r\nOwnerNum=3\r\n");
        // Built with NewMailAccessBase and loaded separately because a throwing LoadMailAccessBase
        // would return no base to inspect; sections load as 1, 2, 3, the value in section 2
        // throws, and only mailbox 1 remains.
        auto base = NewMailAccessBase("x");
        IniFile ini(file);
        QVERIFY_THROWS_EXCEPTION(LX_ERROR, base->LoadFromIni(ini));
        QCOMPARE(mailboxNames(*base), (QByteArrayList { "1" }));
    }

    // Saving writes the stored records only; everything else in the file stays.
    void saveKeepsUnknownKeysAndSections()
    {
        const QString file = path("keep.lmb");
        // Saving keeps the file's own section order, Foreign then 25, though the base lists 25
        // first; inside a section existing keys keep their place and text, MaxMsgs included
        // despite its change in memory, and missing stored records are appended before a blank
        // line. Foreign, loaded as a mailbox, gets all defaults appended.
        writeAll(
            file, "[Foreign]\r\nX=1\r\n[25]\r\nComment=keep me\r\nOwnerNum=25\r\nPwd=1234\r\nMaxMsgs=99\r\n");
        std::unique_ptr<LX_MAILACCESS_BASE> base = LoadMailAccessBase(file);
        QCOMPARE(base->MailboxCount(), 2);
        LX_TABLE_MAILACCESS* m = base->Mailbox(0);
        QCOMPARE(m->Name, QByteArray("25"));
        QVERIFY(m->FindRecord("PCFwdToEmail")->SetValue("1"));
        QVERIFY(m->FindRecord("PCFwdEmail")->SetText("owner@example.org"));
        QVERIFY(m->FindRecord("MaxMsgs")->SetValue("12")); // a device setting: never written
        QVERIFY(SaveMailAccessBase(*base, file));
        QCOMPARE(readAll(file),
            QByteArray(
                "[Foreign]\r\nX=1\r\nisVisible=1\r\nOwnerNum=-\r\nPwd=63\r\nPCSaveLocally=1\r\n"
                "PCFwdToEmail=0\r\nPCDeleteAfterDownload=1\r\nPCDownloadPath=''\r\nPCFwdEmail=''\r\n\r\n"
                "[25]\r\nComment=keep me\r\nOwnerNum=25\r\nPwd=1234\r\nMaxMsgs=99\r\nisVisible=1\r\n"
                "PCSaveLocally=1\r\nPCFwdToEmail=1\r\nPCDeleteAfterDownload=1\r\nPCDownloadPath=''\r\n"
                "PCFwdEmail='owner@example.org'\r\n\r\n"));
        // And it reads back.
        std::unique_ptr<LX_MAILACCESS_BASE> again = LoadMailAccessBase(file);
        QCOMPARE(again->Mailbox(0)->FindRecord("PCFwdEmail")->GetText(), QByteArray("owner@example.org"));
    }

    void saveFailureLeavesTheFile()
    {
        std::unique_ptr<LX_MAILACCESS_BASE> base = NewMailAccessBase("x");
        QString error;
        // The target folder does not exist, so saving returns false and fills the error text.
        QVERIFY(!SaveMailAccessBase(*base, path("no/such/folder/x.lmb"), &error));
        QVERIFY(!error.isEmpty());
    }

    // Only mailboxes with an owner number are taken, in order, with their password; everything
    // else starts at its default. Mailboxes beyond the model's count are not looked at.
    void importTakesTheMailboxesInUse()
    {
        // MAILBOX(1), (7) and (19) give owners 25, 215 and 25; (0) with "-", (2) with an empty
        // owner and (20), past the model's 20 mailboxes, are skipped.
        const QString settings = path("office.lxc");
        writeAll(settings,
            "[DEVICEINFO]\r\nConfigID=29\r\n[MAILBOXES]\r\nisVisible=1\r\n"
            "[MAILBOX(0)]\r\nisVisible=1\r\nOwnerNum=-\r\nPwd=11\r\n"
            "[MAILBOX(1)]\r\nisVisible=1\r\nOwnerNum=25\r\nPwd=4321\r\nMaxMsgs=100\r\n"
            "[MAILBOX(2)]\r\nisVisible=1\r\nOwnerNum=\r\n"
            "[MAILBOX(7)]\r\nisVisible=1\r\nOwnerNum=215\r\nPwd=99\r\n"
            "[MAILBOX(19)]\r\nisVisible=1\r\nOwnerNum=25\r\nPwd=55\r\n"
            "[MAILBOX(20)]\r\nisVisible=1\r\nOwnerNum=300\r\nPwd=55\r\n");
        QVERIFY(SelectModel(58)); // 20 mailboxes
        CaptureNotifier notifier;
        std::unique_ptr<LX_MAILACCESS_BASE> base = ImportMailAccessBase(settings);
        QVERIFY(notifier.messages.isEmpty());
        // The repeated owner 25 stays two mailboxes with the same name, and MaxMsgs=100 in the
        // file is not taken.
        QCOMPARE(mailboxNames(*base), (QByteArrayList { "25", "215", "25" }));
        QCOMPARE(base->Description, u("База ящиков: office.lxc"));
        QCOMPARE(base->Value, QByteArray("58"));
        for (int i = 0; i < base->MailboxCount(); ++i) {
            QCOMPARE(base->Mailbox(i)->Value, QByteArray::number(i));
            QCOMPARE(base->Mailbox(i)->Description, base->Mailbox(i)->Name);
            QCOMPARE(int(base->Mailbox(i)->State), 1);
        }
        LX_TABLE_MAILACCESS* first = base->Mailbox(0);
        QCOMPARE(first->FindRecord("OwnerNum")->GetValue(), QByteArray("25"));
        QCOMPARE(first->FindRecord("Pwd")->GetValue(), QByteArray("4321"));
        QCOMPARE(first->FindRecord("MaxMsgs")->GetInt(), 40);

        // Saved: the two mailboxes of owner 25 share one section, the later one's values last.
        const QString out = path("office.lmb");
        base->SetDescription(MailAccessBaseDescription(out));
        QVERIFY(SaveMailAccessBase(*base, out));
        // Both mailboxes named 25 write to one [25] section, placed first; the later one, from
        // MAILBOX(19), leaves Pwd 55, and 215 follows with 99.
        QCOMPARE(readAll(out), importedSection("25", "55") + importedSection("215", "99"));
        QCOMPARE(base->Description, u("База ящиков: office.lmb"));
    }

    void importOfAFreeBaseIsEmpty()
    {
        const QString settings = path("free.lxc");
        writeAll(settings, "[MAILBOX(0)]\r\nisVisible=1\r\nOwnerNum=-\r\n[MAILBOX(1)]\r\nisVisible=1\r\n");
        // A settings file without owners and a missing settings file both give an empty base, not
        // an exception.
        QCOMPARE(ImportMailAccessBase(settings)->MailboxCount(), 0);
        QCOMPARE(ImportMailAccessBase(path("missing.lxc"))->MailboxCount(), 0);
    }

    void importRaisesOnARefusedValue()
    {
        const QString settings = path("bad.lxc");
        writeAll(settings, "[MAILBOX(0)]\r\nisVisible=1\r\nOwnerNum=12\r\nPwd=1\r\n");
        // Owner 12 with password 1 is refused, and the import throws LX_ERROR, so no partial base
        // is returned.
        QVERIFY_THROWS_EXCEPTION(LX_ERROR, ImportMailAccessBase(settings));
    }

    // A changed or partly marked base asks for Unsaved, but only from Editing.
    void updateNodeMarksTheWindowUnsaved_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("requests");
        // States 4 and 3 ask for Unsaved only in Editing; state 2, or any other mode, leaves the
        // window alone.
        QTest::newRow("changed, editing") << 4 << int(WindowMode::Editing) << 1;
        QTest::newRow("partly marked, editing") << 3 << int(WindowMode::Editing) << 1;
        QTest::newRow("marked, editing") << 2 << int(WindowMode::Editing) << 0;
        QTest::newRow("changed, busy") << 4 << int(WindowMode::Busy) << 0;
        QTest::newRow("changed, automatic") << 4 << int(WindowMode::Automatic) << 0;
        QTest::newRow("changed, unsaved") << 4 << int(WindowMode::Unsaved) << 0;
    }
    void updateNodeMarksTheWindowUnsaved()
    {
        QFETCH(int, state);
        QFETCH(int, mode);
        FakeWindow window;
        window.mode = WindowMode(mode);
        std::unique_ptr<LX_MAILACCESS_BASE> base = NewMailAccessBase("x");
        // The state is set directly and only UpdateNode is called; no tree is built here.
        base->State = qint8(state);
        base->UpdateNode();
        QTEST(window.unsavedRequests, "requests");
    }

    // A stored field changed in a mailbox of the tree marks the window unsaved through the root.
    void changingAMailboxMarksTheBaseUnsaved()
    {
        FakeWindow window;
        std::unique_ptr<LX_MAILACCESS_BASE> base = NewMailAccessBase("x");
        for (const char* name : { "1", "2" })
            base->AddMailbox(std::make_unique<LX_TABLE_MAILACCESS>(name, name, "0", nullptr, 0));
        MemoryTreeNode root(base->GetHint(), base.get());
        base->Node = &root;
        base->UpdateNode();
        base->BuildTree();
        QCOMPARE(window.unsavedRequests, 0);
        // Building the tree asked nothing; changing a stored PC record in mailbox 1 gives the base
        // state 3, the partly marked value, and the window moves to Unsaved.
        QVERIFY(base->Mailbox(1)->FindRecord("PCSaveLocally")->SetValue("0"));
        QCOMPARE(int(base->State), 3);
        QCOMPARE(window.mode, WindowMode::Unsaved);
    }
};

QTEST_GUILESS_MAIN(tst_mail_mailaccess_base)
#include "tst_mail_mailaccess_base.moc"
