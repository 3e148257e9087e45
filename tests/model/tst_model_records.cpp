/*
 * Checks how records and tables in the model behave. It covers how a record links to its value and
 * its table, how guarded sets report refusals and mark the record and table, lookup by key, the
 * record list, hints, list filling, device text in both directions, and the editor call sequence.
 * Each test builds its own tables, either from FakeValue records through tableOf or from
 * SampleTables. A CaptureNotifier gathers the messages that refused sets raise, so tests can count
 * them and compare their text. RecordingEditor stands in for the editor and logs the order in
 * which a table drives it.
 */
#include "model/cp1251.h"
#include "model/lx_error.h"
#include "model/lx_record.h"
#include "model/lx_table_object.h"
#include "model/memory_tree.h"
#include "model/table_editor.h"
#include "support/capture_notifier.h"
#include "support/fake_value.h"
#include "support/sample_tables.h"

#include <QtTest>
#include <stdexcept>

namespace {

// A value whose every set fails with a plain std::exception.
class ThrowingValue : public LX_TYPE {
public:
    // Validate is where the failure is raised; foreignExceptionsBecomeTheErrorBox expects the
    // record's set to reach it, because the thrown text "boom" must come back in the reported
    // message.
    bool Validate(const QByteArray&) override { throw std::runtime_error("boom"); }
};

// A table with one record per (class name, default) pair, keyed R0, R1, ...
std::unique_ptr<LX_TABLE_OBJECT> tableOf(const QByteArrayList& classes, const QByteArrayList& defaults)
{
    // The table has name "T", description "t", value "1" and no editor. defaults.value(i, "-")
    // falls back to "-" when defaults is shorter than classes. Each record gets key R<i>, code <i>
    // and description "r", which is why refusals in the device text tests begin with "R1 (r) : ".
    auto table = std::make_unique<LX_TABLE_OBJECT>("T", "t", "1", nullptr);
    for (int i = 0; i < classes.size(); ++i)
        table->AddRecord(std::make_unique<FakeValue>(classes[i], defaults.value(i, "-"), 1000),
            "R" + QByteArray::number(i), QByteArray::number(i), "r");
    return table;
}

// Collects GetValue of each record in the order Records iterates, so the device text tests can
// compare it against expected lists in record order.
QByteArrayList valuesOf(const LX_TABLE& table)
{
    QByteArrayList out;
    for (const auto& entry : table.Records)
        out.append(entry.second->GetValue());
    return out;
}

// Logs each editor call as one short word so the editor test can compare the exact order of calls.
// Null pointers are logged with a (null) suffix so the two cases stay apart.
class RecordingEditor : public TableEditor {
public:
    void setParentWindow(QObject* parent) override { calls << (parent ? "parent" : "parent(null)"); }
    void detachFromParent() override { calls << "detach"; }
    void bringToFront() override { calls << "front"; }
    void showFrame() override { calls << "show"; }
    void hideFrame() override { calls << "hide"; }
    void setTarget(QObject* target) override { calls << (target ? "target" : "target(null)"); }
    // Reads table->Name, so it expects a non-null table; the log shows which table was loaded.
    void LoadTable(LX_TABLE* table) override { calls << "load " + table->Name; }
    void LeaveTable() override { calls << "leave"; }
    QByteArrayList calls;
};

} // namespace

class tst_model_records : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Checks both ways a record comes into being. Built alone, it becomes its value's Owner and
    // has no Table. Added through AddRecord, it also gets Table set to the adding table.
    void constructorWiresTheValue()
    {
        auto value = std::make_unique<FakeValue>();
        LX_TYPE* raw = value.get();
        LX_RECORD record(std::move(value), "Key", "01", "caption");
        QCOMPARE(raw->Owner, &record);
        QCOMPARE(record.Table, nullptr);
        QVERIFY(!record.Modified);

        LX_TABLE_OBJECT table;
        LX_RECORD* added = table.AddRecord(std::make_unique<FakeValue>(), "K", "02", "c");
        QCOMPARE(added->Table, &table);
        QCOMPARE(added->Type->Owner, added);
    }

    // Each row sets the Password[1] record of SampleTables and gives the expected return, stored
    // value, Modified flag, State of the sys table and message, if any. The stored 1234 in refused
    // rows is the value the record already held, left unchanged. Rows that store that same value
    // return true but leave Modified false and State at 1.
    void guardedSet_data()
    {
        QTest::addColumn<QByteArray>("operation"); // value, int or text
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<bool>("modified");
        QTest::addColumn<int>("state");
        QTest::addColumn<QByteArray>("message");

        // Refusal messages begin with the record key, its description in brackets and " : ", the
        // same layout as "K (c) : boom" further down.
        const QByteArray prefix = "Password[1] (" + CP("Пароль настройки") + ") : ";
        QTest::newRow("new value") << QByteArray("value") << QByteArray("567") << true << QByteArray("567")
                                   << true << 4 << QByteArray();
        QTest::newRow("same value") << QByteArray("value") << QByteArray("1234") << true << QByteArray("1234")
                                    << false << 1 << QByteArray();
        // An empty input stores the default, which equals the present value here, so it counts as
        // no change.
        QTest::newRow("empty takes the default") << QByteArray("value") << QByteArray() << true
                                                 << QByteArray("1234") << false << 1 << QByteArray();
        QTest::newRow("int") << QByteArray("int") << QByteArray("99") << true << QByteArray("99") << true << 4
                             << QByteArray();
        QTest::newRow("same int") << QByteArray("int") << QByteArray("1234") << true << QByteArray("1234")
                                  << false << 1 << QByteArray();
        QTest::newRow("text") << QByteArray("text") << QByteArray("42") << true << QByteArray("42") << true
                              << 4 << QByteArray();
        // Four characters (1234) pass while five are refused, and the record keeps what it had.
        QTest::newRow("too long") << QByteArray("value") << QByteArray("12345") << false << QByteArray("1234")
                                  << false << 1 << prefix + CP("Недопустимая длина строки");
        QTest::newRow("bad char by text")
            << QByteArray("text") << QByteArray("1!") << false << QByteArray("1234") << false << 1
            << prefix + CP("Недопустимый символ");
        // A "?" is refused without any message, so a false return does not always come with a
        // notification.
        QTest::newRow("quiet refusal") << QByteArray("value") << QByteArray("?") << false
                                       << QByteArray("1234") << false << 1 << QByteArray();
    }

    // Sends the row's operation to SetValue, SetInt or SetText. SetInt gets the input parsed with
    // toLongLong, so "99" arrives as the number 99.
    void guardedSet()
    {
        QFETCH(QByteArray, operation);
        QFETCH(QByteArray, input);
        QFETCH(bool, ok);
        QFETCH(QByteArray, stored);
        QFETCH(bool, modified);
        QFETCH(int, state);
        QFETCH(QByteArray, message);

        CaptureNotifier notifier;
        SampleTables t;
        LX_RECORD* record = t.sys->FindRecord("Password[1]");
        bool result = false;
        if (operation == "value")
            result = record->SetValue(input);
        else if (operation == "int")
            result = record->SetInt(input.toLongLong());
        else
            result = record->SetText(input);

        QCOMPARE(result, ok);
        QCOMPARE(record->GetValue(), stored);
        QCOMPARE(record->Modified, modified);
        QCOMPARE(int(t.sys->State), state);
        // Expects exactly one message for a refusal that reports and none otherwise. Both texts go
        // through Cp1251::toUnicode before they are compared.
        QCOMPARE(notifier.messages.size(), message.isEmpty() ? 0 : 1);
        if (!message.isEmpty())
            QCOMPARE(Cp1251::toUnicode(notifier.messages.first()), Cp1251::toUnicode(message));
    }

    // A refused set keeps the last accepted value and Modified flag. The sys table's State stays 4
    // even after a later no-change set clears Modified, so State keeps the fact that the table
    // changed, not the record's current flag.
    void refusedSetKeepsModifiedAndState()
    {
        CaptureNotifier notifier;
        SampleTables t;
        LX_RECORD* record = t.sys->FindRecord("Password[1]");
        QVERIFY(record->SetValue("99"));
        QVERIFY(record->Modified);
        QVERIFY(!record->SetValue("too long"));
        QVERIFY(record->Modified); // kept from the last set that went through
        QCOMPARE(record->GetValue(), QByteArray("99"));
        QCOMPARE(int(t.sys->State), 4);
        QCOMPARE(notifier.messages.size(), 1);
        // A later set that changes nothing clears Modified but leaves the table changed.
        QVERIFY(record->SetValue("99"));
        QVERIFY(!record->Modified);
        QCOMPARE(int(t.sys->State), 4);
    }

    // A std::exception from the value's Validate is caught inside the record's set. The set
    // returns false and reports the key, the description in brackets and the exception text
    // through the notifier.
    void foreignExceptionsBecomeTheErrorBox()
    {
        CaptureNotifier notifier;
        LX_TABLE_OBJECT table;
        LX_RECORD* record = table.AddRecord(std::make_unique<ThrowingValue>(), "K", "01", "c");
        QVERIFY(!record->SetValue("x"));
        QCOMPARE(notifier.takeLast(), QByteArray("K (c) : boom"));
    }

    // A record with no Table still sets, marks itself Modified and reports refusals. With 3 as the
    // FakeValue's third argument, "abc" passes and "abcd" is refused with one message.
    void recordWithoutTable()
    {
        CaptureNotifier notifier;
        LX_RECORD record(std::make_unique<FakeValue>("LX_FAKE", "-", 3), "K", "01", "c");
        QVERIFY(record.SetValue("abc"));
        QVERIFY(record.Modified);
        QVERIFY(!record.SetValue("abcd"));
        QCOMPARE(notifier.messages.size(), 1);
    }

    // Each row gives a lookup key and the index it should find in the six-record table that
    // findByKey builds, or -1. Case is ignored for Latin and Cyrillic letters, Ё included, but the
    // whole key must match. A Latin C does not match the Cyrillic С even though they look alike.
    void findByKey_data()
    {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<int>("index");
        QTest::newRow("exact") << QByteArray("Password[1]") << 0;
        QTest::newRow("lower") << QByteArray("password[1]") << 0;
        QTest::newRow("upper") << QByteArray("PASSWORD[1]") << 0;
        // The key starts with a Cyrillic С (0xD1), its lower-case form is с (0xF1).
        QTest::newRow("cyrillic as filed") << CP("СodeXferLocal") << 2;
        QTest::newRow("cyrillic lower") << CP("сodexferlocal") << 2;
        QTest::newRow("cyrillic upper") << CP("СODEXFERLOCAL") << 2;
        QTest::newRow("latin C is another key") << QByteArray("CodeXferLocal") << -1;
        QTest::newRow("yo upper") << CP("ЁЛКА") << 3;
        QTest::newRow("yo lower") << CP("ёлка") << 3;
        // Dup and DUP are filed at indexes 4 and 5; a case-blind search reaches 4 first, so the
        // earlier record wins.
        QTest::newRow("duplicate key: first wins") << QByteArray("dup") << 4;
        QTest::newRow("absent") << QByteArray("Nothing") << -1;
        QTest::newRow("prefix only") << QByteArray("Password") << -1;
        // An empty key finds nothing among these keys.
        QTest::newRow("empty") << QByteArray() << -1;
    }

    // FindRecord must agree with GetRecord at the found index. For -1 that means GetRecord(-1)
    // returns nullptr, which recordList also checks.
    void findByKey()
    {
        QFETCH(QByteArray, key);
        QFETCH(int, index);
        LX_TABLE_OBJECT table;
        for (const QByteArray& k : { QByteArray("Password[1]"), QByteArray("Delay"), CP("СodeXferLocal"),
                 CP("Ёлка"), QByteArray("Dup"), QByteArray("DUP") })
            table.AddRecord(std::make_unique<FakeValue>(), k, "", "");
        QCOMPARE(table.IndexOfKey(key), index);
        QCOMPARE(table.FindRecord(key), table.GetRecord(index));
        if (index >= 0)
            QVERIFY(table.FindRecord(key) != nullptr);
    }

    // Covers the AddRecord overload that files a ready-made record under a given key, the range
    // checks of KeyAt and GetRecord, and TakeRecord and DeleteRecord. With two records, KeyAt
    // gives "0" for -1 and for 7, and GetRecord gives nullptr for -1 and 2.
    void recordList()
    {
        LX_TABLE_OBJECT table;
        // A record may be filed under a key other than its own.
        LX_RECORD* a = table.AddRecord(
            "first", std::make_unique<LX_RECORD>(std::make_unique<FakeValue>(), "A", "", ""));
        LX_RECORD* b = table.AddRecord(std::make_unique<FakeValue>(), "B", "", "");
        QCOMPARE(table.RecordCount(), 2);
        QCOMPARE(table.FindRecord("FIRST"), a);
        // Lookup goes by the filing key, so the record's own key A is not found.
        QCOMPARE(table.FindRecord("A"), nullptr);
        QCOMPARE(table.KeyAt(0), QByteArray("first"));
        QCOMPARE(table.KeyAt(-1), QByteArray("0"));
        QCOMPARE(table.KeyAt(7), QByteArray("0"));
        QCOMPARE(table.GetRecord(-1), nullptr);
        QCOMPARE(table.GetRecord(2), nullptr);

        // TakeRecord hands ownership back to the caller and clears the record's Table. The next
        // record then moves down to index 0.
        std::unique_ptr<LX_RECORD> taken = table.TakeRecord(0);
        QCOMPARE(taken.get(), a);
        QCOMPARE(taken->Table, nullptr);
        QCOMPARE(table.RecordCount(), 1);
        QCOMPARE(table.GetRecord(0), b);
        table.DeleteRecord(5); // outside the list: nothing
        table.DeleteRecord(0);
        QCOMPARE(table.RecordCount(), 0);
    }

    // Builds a tree over the SampleTables root, then deletes the LIST record. The nodes that
    // showed the list table and its first child must have their data set to nullptr, not left
    // pointing at the deleted tables.
    void deletingATableRecordLeavesNoDanglingNode()
    {
        SampleTables t;
        // Node has to be set on the root before BuildTree, which then gives each child table, such
        // as list, a Node of its own.
        MemoryTreeNode rootNode(t.root->GetHint(), t.root.get());
        t.root->Node = &rootNode;
        t.root->BuildTree();
        TreeNode* listNode = t.list->Node;
        QCOMPARE(listNode->data(), t.list);
        t.root->DeleteRecord(t.root->IndexOfKey("LIST"));
        QCOMPARE(listNode->data(), nullptr);
        QCOMPARE(listNode->child(0)->data(), nullptr);
    }

    // GetHint is the table description alone, unless a Desc record holds non-empty text. In that
    // case " : " and the text are appended, and "-" counts as text.
    void hint_data()
    {
        QTest::addColumn<bool>("withDesc");
        QTest::addColumn<QByteArray>("desc");
        QTest::addColumn<QByteArray>("hint");
        QTest::newRow("no Desc record") << false << QByteArray() << CP("меню 5");
        QTest::newRow("empty Desc") << true << QByteArray("") << CP("меню 5");
        QTest::newRow("described") << true << CP("Приветствие") << CP("меню 5 : Приветствие");
        QTest::newRow("dash counts as text") << true << QByteArray("-") << CP("меню 5 : -");
    }

    void hint()
    {
        QFETCH(bool, withDesc);
        QFETCH(QByteArray, desc);
        QFETCH(QByteArray, hint);
        // Name, description, value 505 and no editor; the hint is built from the description, not
        // from the name.
        LX_TABLE_OBJECT table(CP("MENU(5)"), CP("меню 5"), "505", nullptr);
        table.AddRecord(std::make_unique<FakeValue>(), "Number", "", "");
        if (withDesc) {
            // The empty default keeps an empty text empty.
            table.AddRecord(std::make_unique<FakeValue>("LX_STR", ""), "desc", "", "");
            // The record was filed as "desc" and is looked up as "Desc", which relies on lookup
            // ignoring case.
            QVERIFY(table.FindRecord("Desc")->Type->SetValue(desc));
        }
        QCOMPARE(table.GetHint(), hint);
    }

    // FillList replaces whatever the list held with one entry per visible child table, in order.
    // Each entry takes the child's hint as caption and the child's record as pointer. Hidden item
    // 1 is skipped, item 2's Desc shows in its caption, and a table of scalar records leaves the
    // list empty.
    void fillList()
    {
        SampleTables t;
        t.items[1]->Visible = false;
        t.items[2]->FindRecord("Desc")->Type->SetValue("abc");
        RecordItemList list { RecordItem { "stale", nullptr } };
        t.list->FillList(list);
        QCOMPARE(list.size(), 2);
        QCOMPARE(list[0].caption, CP("элемент 0 : -"));
        QCOMPARE(list[0].record, t.list->FindRecord("ITEM(0)"));
        QCOMPARE(list[1].caption, CP("элемент 2 : abc"));
        QCOMPARE(list[1].record, t.list->FindRecord("ITEM(2)"));

        t.sys->FillList(list); // scalar records are no entries
        QVERIFY(list.isEmpty());
    }

    // GetDeviceText writes each record's value followed by one blank, in record order, and leaves
    // out LX_FILE and LX_MESSAGE records. With nothing to write, the text is empty.
    void deviceTextOut_data()
    {
        QTest::addColumn<QByteArrayList>("classes");
        QTest::addColumn<QByteArrayList>("values");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("no records") << QByteArrayList() << QByteArrayList() << QByteArray();
        QTest::newRow("int and code")
            << QByteArrayList { "LX_INT", "LX_CODE" } << QByteArrayList { "80", "-" } << QByteArray("80 - ");
        QTest::newRow("quoted text") << QByteArrayList { "LX_INT", "LX_CODE", "LX_STR" }
                                     << QByteArrayList { "80", "*6", "'abc'" } << QByteArray("80 *6 'abc' ");
        QTest::newRow("files and messages left out")
            << QByteArrayList { "LX_FILE", "LX_INT", "LX_MESSAGE" } << QByteArrayList { "a.wav", "5", "{x}" }
            << QByteArray("5 ");
        QTest::newRow("only files") << QByteArrayList { "LX_FILE", "LX_MESSAGE" }
                                    << QByteArrayList { "a", "b" } << QByteArray();
    }

    void deviceTextOut()
    {
        QFETCH(QByteArrayList, classes);
        QFETCH(QByteArrayList, values);
        QFETCH(QByteArray, text);
        // The values column is passed to tableOf as the FakeValue defaults.
        auto table = tableOf(classes, values);
        QCOMPARE(table->GetDeviceText(), text);
    }

    // SetDeviceText splits the text into tokens at blanks and line ends and gives them to records
    // in order. A quoted token keeps its inner blanks and loses its quotes. For a file record, a
    // braced token yields the part after the first colon, or the whole content if there is no
    // colon, with its extension replaced by .wav. A message record takes the braced content whole.
    // Missing tokens and empty braces set the default, and extra tokens are dropped.
    void deviceTextIn_data()
    {
        QTest::addColumn<QByteArrayList>("classes");
        QTest::addColumn<QByteArrayList>("defaults");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArrayList>("values");

        const QByteArrayList intCodeStr { "LX_INT", "LX_CODE", "LX_STR" };
        QTest::newRow("tokens and quoted text")
            << intCodeStr << QByteArrayList { "0", "-", "" } << QByteArray("80 *6 'a b c' ")
            << QByteArrayList { "80", "*6", "a b c" };
        QTest::newRow("quoted text first keeps its blanks")
            << QByteArrayList { "LX_STR", "LX_INT" } << QByteArrayList { "", "0" }
            << QByteArray("  'hello  world ' 5") << QByteArrayList { "hello  world ", "5" };
        QTest::newRow("file name from braces")
            << QByteArrayList { "LX_FILE", "LX_INT" } << QByteArrayList { "-", "0" }
            << QByteArray("{1:MSG07.ABC:33} 7") << QByteArrayList { "MSG07.wav", "7" };
        QTest::newRow("empty braces give the default")
            << QByteArrayList { "LX_FILE", "LX_INT" } << QByteArrayList { "-", "0" } << QByteArray("{} 7")
            << QByteArrayList { "-", "7" };
        QTest::newRow("file name without fields")
            << QByteArrayList { "LX_FILE" } << QByteArrayList { "-" } << QByteArray("{HELLO.XYZ}")
            << QByteArrayList { "HELLO.wav" };
        QTest::newRow("file name without extension")
            << QByteArrayList { "LX_FILE" } << QByteArrayList { "-" } << QByteArray("{1:HELLO}")
            << QByteArrayList { "HELLO.wav" };
        QTest::newRow("message taken whole")
            << QByteArrayList { "LX_MESSAGE", "LX_MESSAGE" } << QByteArrayList { "-", "-" }
            << QByteArray("{1:MSG07.ABC:33} {}") << QByteArrayList { "1:MSG07.ABC:33", "-" };
        QTest::newRow("fewer tokens: defaults") << intCodeStr << QByteArrayList { "10", "-", "" }
                                                << QByteArray("5") << QByteArrayList { "5", "-", "" };
        QTest::newRow("empty answer") << intCodeStr << QByteArrayList { "10", "-", "" } << QByteArray()
                                      << QByteArrayList { "10", "-", "" };
        QTest::newRow("more tokens: surplus ignored")
            << QByteArrayList { "LX_INT", "LX_INT" } << QByteArrayList { "0", "0" } << QByteArray("1 2 3 4")
            << QByteArrayList { "1", "2" };
        QTest::newRow("many blanks and a line end")
            << QByteArrayList { "LX_INT", "LX_INT" } << QByteArrayList { "0", "0" }
            << QByteArray("   1    \r\n2") << QByteArrayList { "1", "2" };
        // With no closing quote the text record gets an empty value, and "abc" after the quote
        // goes to the next record; the FakeValue takes it without a message.
        QTest::newRow("unclosed quote gives an empty text")
            << QByteArrayList { "LX_STR", "LX_INT" } << QByteArrayList { "", "0" } << QByteArray("'abc 5")
            << QByteArrayList { "", "abc" };
    }

    // Every value is first overwritten with "old" directly through Type->Value, so rows that
    // expect a default show that SetDeviceText set it. Because of that starting point, State ends
    // at 4 in every row.
    void deviceTextIn()
    {
        QFETCH(QByteArrayList, classes);
        QFETCH(QByteArrayList, defaults);
        QFETCH(QByteArray, text);
        QFETCH(QByteArrayList, values);
        CaptureNotifier notifier;
        auto table = tableOf(classes, defaults);
        for (auto& entry : table->Records) // start away from the defaults
            entry.second->Type->Value = "old";
        table->SetDeviceText(text);
        QCOMPARE(valuesOf(*table), values);
        QVERIFY(notifier.messages.isEmpty());
        QCOMPARE(int(table->State), 4);
    }

    // The refused token "2!" is reported with its record's key and description, and its record
    // keeps its earlier 0. The tokens after it still go to the following records.
    void deviceTextInReportsRefusedFieldsAndGoesOn()
    {
        CaptureNotifier notifier;
        auto table = tableOf({ "LX_INT", "LX_INT", "LX_INT" }, { "0", "0", "0" });
        table->SetDeviceText("1 2!3 4");
        QCOMPARE(valuesOf(*table), (QByteArrayList { "1", "0", "4" }));
        QCOMPARE(notifier.messages, QByteArrayList { "R1 (r) : " + CP("Недопустимый символ") });
        QCOMPARE(int(table->State), 4);
    }

    // Feeding GetDeviceText's own output back, here "80 - ", sets every record to the value it
    // already has, which leaves State at 1 and Modified false.
    void deviceTextInWithSameValuesChangesNothing()
    {
        auto table = tableOf({ "LX_INT", "LX_CODE" }, { "80", "-" });
        table->SetDeviceText(table->GetDeviceText());
        QCOMPARE(int(table->State), 1);
        QVERIFY(!table->GetRecord(0)->Modified);
    }

    // With a parent, ShowEditor calls setParentWindow, then bringToFront, showFrame, setTarget and
    // LoadTable. With a null parent it skips setParentWindow but still passes the null target.
    // HideEditor runs LeaveTable, hideFrame and then detachFromParent. A table built with no
    // editor must accept both calls without crashing.
    void editorShowAndHide()
    {
        RecordingEditor editor;
        LX_TABLE_OBJECT table("SYS", "s", "0", &editor);
        QObject window;
        table.ShowEditor(&window, &window);
        QCOMPARE(editor.calls, (QByteArrayList { "parent", "front", "show", "target", "load SYS" }));
        editor.calls.clear();
        table.ShowEditor(nullptr, nullptr);
        QCOMPARE(editor.calls, (QByteArrayList { "front", "show", "target(null)", "load SYS" }));
        editor.calls.clear();
        table.HideEditor();
        QCOMPARE(editor.calls, (QByteArrayList { "leave", "hide", "detach" }));

        LX_TABLE_OBJECT noEditor("X", "x", "1", nullptr);
        noEditor.ShowEditor(&window, &window);
        noEditor.HideEditor();
    }

    // A default LX_TABLE has no editor, while LX_TABLE_LIST takes ed_empty when it is constructed.
    // Resetting ed_empty to nullptr afterwards leaves the pointer the table already holds. The
    // test also checks the placeholder name, description and value, State 1, visibility and the
    // class names.
    void defaultEditorIsTheSharedEmptyOne()
    {
        QCOMPARE(LX_TABLE().Editor, nullptr);
        RecordingEditor empty;
        ed_empty = &empty;
        LX_TABLE_LIST table;
        ed_empty = nullptr;
        QCOMPARE(table.Editor, &empty);
        QCOMPARE(table.Name, QByteArray("table name"));
        QCOMPARE(table.Description, QByteArray("table description"));
        QCOMPARE(table.Value, QByteArray("table value"));
        QCOMPARE(int(table.State), 1);
        QVERIFY(table.Visible);
        QVERIFY(table.IsTable());
        QCOMPARE(QByteArray(table.ClassName()), QByteArray("LX_TABLE_LIST"));
        QCOMPARE(QByteArray(LX_TABLE_OBJECT().ClassName()), QByteArray("LX_TABLE_OBJECT"));
    }
};

// Runs the tests without a GUI application; the .moc include supplies the meta-object code for the
// Q_OBJECT class defined in this .cpp.
QTEST_GUILESS_MAIN(tst_model_records)
#include "tst_model_records.moc"
