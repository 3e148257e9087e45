/*
 * Tests the record layout of the allowed-number, message, mailbox, device information and clock
 * tables under the selected model. The checks cover record counts and ends per model; each
 * record's key, code, value class and default; table identity; value limits; display names in the
 * memory tree; and the device text form. makeTable builds each table as the settings base does. u
 * turns UTF-8 literals into CP1251 so they compare with the tables' captions. init selects model
 * 29 before each test, so a test runs under 29 unless it selects another.
 */
#include "model/cp1251.h"
#include "model/current_model.h"
#include "model/lx_int.h"
#include "model/memory_tree.h"
#include "support/capture_notifier.h"
#include "tables/lx_table_clock.h"
#include "tables/lx_table_deviceinfo.h"
#include "tables/lx_table_exttable.h"
#include "tables/lx_table_mailbox.h"
#include "tables/lx_table_mailboxes.h"
#include "tables/lx_table_msgtable.h"
#include "tables/lx_table_msgtables.h"

#include <QtTest>

namespace {

// The tables as the settings base builds them.
std::unique_ptr<LX_TABLE> makeTable(const QByteArray& kind)
{
    // Each kind is matched exactly. The single tables get fixed numbers so their codes can be
    // checked: message 5 is coded 2005 and mailbox 3 is coded 603.
    if (kind == "EXTTABLE")
        return std::make_unique<LX_TABLE_EXTTABLE>(
            "EXTTABLE", CP("группы разрешенных номеров"), "1", nullptr);
    if (kind == "MsgTable")
        return std::make_unique<LX_TABLE_MSGTABLE>("MsgTable(5)", CP("сообщение 5"), "2005", nullptr);
    if (kind == "MAILBOX")
        return std::make_unique<LX_TABLE_MAILBOX>("MAILBOX(3)", CP("ящик 3"), "603", nullptr);
    if (kind == "DEVICEINFO")
        return std::make_unique<LX_TABLE_DEVICEINFO>("DEVICEINFO", CP("данные о системе"), "90", nullptr);
    if (kind == "CLOCK")
        return std::make_unique<LX_TABLE_CLOCK>("CLOCK", CP("часы"), "91", nullptr);
    if (kind == "MSGTABLES")
        return std::make_unique<LX_TABLE_MSGTABLES>("MSGTABLES", CP("файлы сообщений"), "2", nullptr);
    if (kind == "MAILBOXES")
        return std::make_unique<LX_TABLE_MAILBOXES>("MAILBOXES", CP("почтовые ящики"), "6XX", nullptr);
    return nullptr;
}

// The tables hold CP1251 text, so expected captions written here in UTF-8 are converted before any
// comparison.
QByteArray u(const char* utf8)
{
    return Cp1251::fromUtf8(utf8);
}

} // namespace

class tst_tables2_records : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Data-driven tests switch models, and the choice persists, so each test resets to 29 first.
    void init() { QVERIFY(SelectModel(29)); }
    // Clears the selected model once every test has run.
    void cleanupTestCase() { currentModel().reset(); }

    // Size and ends of every record list, per model.
    void recordLists_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<QByteArray>("kind");
        QTest::addColumn<int>("count");
        QTest::addColumn<QByteArray>("firstKey");
        QTest::addColumn<QByteArray>("firstCode");
        QTest::addColumn<QByteArray>("lastKey");
        QTest::addColumn<QByteArray>("lastCode");
        // Models 29 and 28 have the same list sizes: 50 allowed-number groups, 500 message files
        // and 50 mailboxes.
        for (int model : { 29, 28 }) {
            const QByteArray m = QByteArray::number(model);
            QTest::newRow(m + " EXTTABLE")
                << model << QByteArray("EXTTABLE") << 50 << QByteArray("ExtTable[0]") << QByteArray("0")
                << QByteArray("ExtTable[49]") << QByteArray("49");
            QTest::newRow(m + " MSGTABLES")
                << model << QByteArray("MSGTABLES") << 500 << QByteArray("MsgTable(0)") << QByteArray("2000")
                << QByteArray("MsgTable(499)") << QByteArray("2499");
            QTest::newRow(m + " MAILBOXES")
                << model << QByteArray("MAILBOXES") << 50 << QByteArray("MAILBOX(0)") << QByteArray("600")
                << QByteArray("MAILBOX(49)") << QByteArray("649");
        }
        // Model 58 has 20 groups and 20 mailboxes and no message files at all, so its ends are
        // empty.
        QTest::newRow("58 EXTTABLE") << 58 << QByteArray("EXTTABLE") << 20 << QByteArray("ExtTable[0]")
                                     << QByteArray("0") << QByteArray("ExtTable[19]") << QByteArray("19");
        QTest::newRow("58 MSGTABLES") << 58 << QByteArray("MSGTABLES") << 0 << QByteArray() << QByteArray()
                                      << QByteArray() << QByteArray();
        QTest::newRow("58 MAILBOXES") << 58 << QByteArray("MAILBOXES") << 20 << QByteArray("MAILBOX(0)")
                                      << QByteArray("600") << QByteArray("MAILBOX(19)") << QByteArray("619");
        // These tables do not change size with the model, so 29 and 58 are enough to show that.
        for (int model : { 29, 58 }) {
            const QByteArray m = QByteArray::number(model);
            QTest::newRow(m + " MsgTable") << model << QByteArray("MsgTable") << 1 << QByteArray("Desc")
                                           << QByteArray("0") << QByteArray("Desc") << QByteArray("0");
            QTest::newRow(m + " MAILBOX") << model << QByteArray("MAILBOX") << 16 << QByteArray("OwnerNum")
                                          << QByteArray("01") << QByteArray("CallFwdNum") << QByteArray("32");
            QTest::newRow(m + " DEVICEINFO")
                << model << QByteArray("DEVICEINFO") << 6 << QByteArray("ModelCode") << QByteArray("0")
                << QByteArray("FreeSpaceBytes") << QByteArray("9");
            QTest::newRow(m + " CLOCK") << model << QByteArray("CLOCK") << 3 << QByteArray("Date")
                                        << QByteArray("0") << QByteArray("Seconds") << QByteArray("2");
        }
    }
    void recordLists()
    {
        // The model is selected here, after init, so rows for 28 and 58 replace the 29 that init
        // chose.
        QFETCH(int, model);
        QFETCH(QByteArray, kind);
        QFETCH(int, count);
        QVERIFY(SelectModel(model));
        // The notifier captures during construction, because building a table must post no
        // message.
        CaptureNotifier notifier;
        std::unique_ptr<LX_TABLE> table = makeTable(kind);
        QCOMPARE(table->RecordCount(), count);
        QVERIFY(notifier.messages.isEmpty());
        // An empty list has no ends to check, as in the model 58 MSGTABLES row.
        if (count == 0)
            return;
        QTEST(table->GetRecord(0)->Key, "firstKey");
        QTEST(table->GetRecord(0)->Code, "firstCode");
        QTEST(table->GetRecord(count - 1)->Key, "lastKey");
        QTEST(table->GetRecord(count - 1)->Code, "lastCode");
        // Every record is filed under its own key and belongs to the table.
        for (int i = 0; i < count; ++i) {
            // KeyAt(i) must agree with the record's own key. Each record's Table must point back
            // at the table that built it.
            QCOMPARE(table->KeyAt(i), table->GetRecord(i)->Key);
            QCOMPARE(table->GetRecord(i)->Table, table.get());
        }
    }

    // Every record of the fixed tables: key, code, value class, default; the caption where it
    // is worth spelling out.
    void records_data()
    {
        QTest::addColumn<QByteArray>("kind");
        QTest::addColumn<int>("index");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("code");
        QTest::addColumn<QByteArray>("className");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QByteArray>("caption");
        // Rows are named kind and key, e.g. "MAILBOX Pwd". An empty caption converts to an empty
        // text, and records() then skips the caption check.
        auto row = [](const char* kind, int index, const char* key, const char* code, const char* cls,
                       const char* value, const char* caption = "") {
            QTest::addRow("%s %s", kind, key)
                << QByteArray(kind) << index << QByteArray(key) << QByteArray(code) << QByteArray(cls)
                << QByteArray(value) << u(caption);
        };
        row("EXTTABLE", 0, "ExtTable[0]", "0", "LX_CODE_RANGE", "-", "Группа номеров [0]");
        row("EXTTABLE", 37, "ExtTable[37]", "37", "LX_CODE_RANGE", "-", "Группа номеров [37]");
        row("MsgTable", 0, "Desc", "0", "LX_FILE", "-", "имя файла");
        row("MAILBOX", 0, "OwnerNum", "01", "LX_CODE", "-", "Номер владельца ящика");
        row("MAILBOX", 1, "Pwd", "02", "LX_CODE", "63", "Пароль ящика");
        row("MAILBOX", 2, "MaxSizeMin", "03", "LX_INT", "10");
        row("MAILBOX", 3, "MaxMsgs", "04", "LX_INT", "40");
        row("MAILBOX", 4, "DaysToKeep", "05", "LX_INT", "7");
        // AutoRemoveOld shares the code 05 with DaysToKeep; the row pins that as the table defines
        // it.
        row("MAILBOX", 5, "AutoRemoveOld", "05", "LX_INT", "0");
        row("MAILBOX", 6, "Greet", "10", "LX_FILE", "-", "Приветствие");
        row("MAILBOX", 7, "AlwaysPlayGreeting", "11", "LX_INT", "0",
            "Всегда воспроизводить приветствие (1) / воспроизводить приветствие только при переводе на п/я "
            "по "
            "'занято/нет ответа'");
        row("MAILBOX", 8, "ReverseOrder", "12", "LX_INT", "0",
            "Сообщение воспроизводятся в порядке поступления (0) / в обратном порядке (1)");
        row("MAILBOX", 9, "AnnounceMode", "20", "LX_INT", "0",
            "Способ оповещения о сообщениях: без оповещений (0) / индикатором сообщений на ТА  (1) / звонком "
            "на "
            "городской номер абонента (2)");
        row("MAILBOX", 10, "AnnouncePeriodMin", "21", "LX_INT", "30");
        row("MAILBOX", 11, "AnnounceWaitRings", "22", "LX_INT", "6");
        row("MAILBOX", 12, "AnnouncePhone", "23", "LX_CODE", "-",
            "Номер для оповещения (если отличается от номера ящика)");
        row("MAILBOX", 13, "CallFwdMode", "30", "LX_INT", "0",
            "Режим переадресации звонков: отключена (0)/ на другой номер (1) / на почтовый ящик (2)");
        row("MAILBOX", 14, "CallFwdWaitRings", "31", "LX_INT", "6");
        row("MAILBOX", 15, "CallFwdNum", "32", "LX_CODE", "-", "Номер телефона для переадресации");
        row("DEVICEINFO", 0, "ModelCode", "0", "LX_INT", "0", "Код модели устройства");
        row("DEVICEINFO", 1, "SerialNum", "1", "LX_INT", "0", "Серийный номер устройства");
        row("DEVICEINFO", 2, "SoftVer", "2", "LX_STR", "'?.??.?\?'", "Версия ПО в формате A.BB.CC ");
        // The default of 29 comes from the model, which init selects for this test.
        row("DEVICEINFO", 3, "ConfigID", "3", "LX_INT", "29", "Код конфигурации");
        row("DEVICEINFO", 4, "ConfigKey", "4", "LX_INT", "0", "Ключ конфигурации");
        row("DEVICEINFO", 5, "FreeSpaceBytes", "9", "LX_INT", "0",
            "Объем свободного места в памяти в байтах ");
        // The clock defaults are 010101 and 0000, in the ddmmyy and hhmm forms the captions name.
        row("CLOCK", 0, "Date", "0", "LX_DATE", "010101", "Текущая дата (ddmmyy)");
        row("CLOCK", 1, "Time", "1", "LX_TIME", "0000", "Текущее время (hhmm)");
        row("CLOCK", 2, "Seconds", "2", "LX_INT", "0", "Текущее время (секунды)");
    }
    void records()
    {
        QFETCH(QByteArray, kind);
        QFETCH(int, index);
        QFETCH(QByteArray, caption);
        // makeTable's tables hold their defaults, so GetValue returns the value column directly.
        std::unique_ptr<LX_TABLE> table = makeTable(kind);
        const LX_RECORD* record = table->GetRecord(index);
        QVERIFY(record);
        QTEST(record->Key, "key");
        QTEST(record->Code, "code");
        // ClassName names the value type behind the record, e.g. LX_CODE_RANGE for an
        // allowed-number group.
        QTEST(QByteArray(record->Type->ClassName()), "className");
        QTEST(record->GetValue(), "value");
        if (!caption.isEmpty())
            QCOMPARE(record->Description, caption);
    }

    // Names, captions, codes and images of the tables and of the list children.
    void tableIdentity_data()
    {
        QTest::addColumn<QByteArray>("kind");
        QTest::addColumn<int>("child"); // -1: the table itself
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("description");
        QTest::addColumn<QByteArray>("code");
        QTest::addColumn<int>("image");
        QTest::newRow("EXTTABLE") << QByteArray("EXTTABLE") << -1 << QByteArray("EXTTABLE")
                                  << u("группы разрешенных номеров") << QByteArray("1") << -2;
        QTest::newRow("MSGTABLES") << QByteArray("MSGTABLES") << -1 << QByteArray("MSGTABLES")
                                   << u("файлы сообщений") << QByteArray("2") << -3;
        QTest::newRow("MsgTable(499)") << QByteArray("MSGTABLES") << 499 << QByteArray("MsgTable(499)")
                                       << u("сообщение 499") << QByteArray("2499") << -3;
        QTest::newRow("MAILBOXES") << QByteArray("MAILBOXES") << -1 << QByteArray("MAILBOXES")
                                   << u("почтовые ящики") << QByteArray("6XX") << -7;
        QTest::newRow("MAILBOX(12)") << QByteArray("MAILBOXES") << 12 << QByteArray("MAILBOX(12)")
                                     << u("ящик 12") << QByteArray("612") << -7;
        QTest::newRow("DEVICEINFO") << QByteArray("DEVICEINFO") << -1 << QByteArray("DEVICEINFO")
                                    << u("данные о системе") << QByteArray("90") << -8;
        QTest::newRow("CLOCK") << QByteArray("CLOCK") << -1 << QByteArray("CLOCK") << u("часы")
                               << QByteArray("91") << -9;
    }
    void tableIdentity()
    {
        QFETCH(QByteArray, kind);
        QFETCH(int, child);
        std::unique_ptr<LX_TABLE> list = makeTable(kind);
        LX_TABLE* table = list.get();
        // For a child row, the record's Type is the child table itself. asTable gives null when it
        // is not a table, and QVERIFY then fails the row.
        if (child >= 0) {
            LX_RECORD* record = list->GetRecord(child);
            table = asTable(record->Type.get());
            QVERIFY(table);
            // The list's record carries the child's key, code and caption.
            QCOMPARE(record->Key, table->Name);
            QCOMPARE(record->Code, table->Value);
            QCOMPARE(record->Description, table->GetHint());
        }
        QTEST(table->Name, "name");
        QTEST(table->Description, "description");
        QTEST(table->Value, "code");
        QTEST(int(table->ImageIndex), "image");
        // A table straight from its constructor has State 1 and is visible.
        QCOMPARE(table->State, qint8(1));
        QVERIFY(table->Visible);
    }

    void deviceInfoConfigIdFollowsTheModel_data()
    {
        QTest::addColumn<int>("model");
        QTest::newRow("29") << 29;
        QTest::newRow("28") << 28;
        QTest::newRow("58") << 58;
    }
    // Both the current value and the default of ConfigID equal the model number, e.g. 58 after
    // SelectModel(58).
    void deviceInfoConfigIdFollowsTheModel()
    {
        QFETCH(int, model);
        QVERIFY(SelectModel(model));
        LX_TABLE_DEVICEINFO info("DEVICEINFO", CP("данные о системе"), "90", nullptr);
        QCOMPARE(info.FindRecord("ConfigID")->GetInt(), model);
        QCOMPARE(info.FindRecord("ConfigID")->Type->Default, QByteArray::number(model));
    }

    // Limits the tables call out: value accepted or refused by the record's guarded set.
    void limits_data()
    {
        QTest::addColumn<QByteArray>("kind");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("accepted");
        auto row = [](const char* kind, const char* key, const char* text, bool accepted) {
            QTest::addRow("%s %s %s", kind, key, text)
                << QByteArray(kind) << QByteArray(key) << QByteArray(text) << accepted;
        };
        // A range, a single number and the dash are accepted. Ranges whose ends descend, 20-3 and
        // 3-2, are refused.
        row("EXTTABLE", "ExtTable[0]", "2000-2999", true);
        row("EXTTABLE", "ExtTable[0]", "5", true);
        row("EXTTABLE", "ExtTable[49]", "-", true);
        row("EXTTABLE", "ExtTable[0]", "20-3", false);
        row("EXTTABLE", "ExtTable[0]", "3-2", false);
        // Pwd refuses one digit and the dash, accepts ten digits and refuses eleven.
        row("MAILBOX", "Pwd", "7", false);
        row("MAILBOX", "Pwd", "-", false);
        row("MAILBOX", "Pwd", "1234567890", true);
        row("MAILBOX", "Pwd", "12345678901", false);
        // OwnerNum takes the dash or up to 20 digits; 21 digits or a star are refused.
        row("MAILBOX", "OwnerNum", "-", true);
        row("MAILBOX", "OwnerNum", "12345678901234567890", true);
        row("MAILBOX", "OwnerNum", "123456789012345678901", false);
        row("MAILBOX", "OwnerNum", "*1", false);
        // DaysToKeep accepts 0 but refuses 31. MaxSizeMin refuses both 0 and 501, and MaxMsgs
        // accepts 500 but refuses 0 and 501.
        row("MAILBOX", "DaysToKeep", "0", true);
        row("MAILBOX", "DaysToKeep", "31", false);
        row("MAILBOX", "MaxSizeMin", "0", false);
        row("MAILBOX", "MaxSizeMin", "501", false);
        row("MAILBOX", "MaxMsgs", "0", false);
        row("MAILBOX", "MaxMsgs", "500", true);
        row("MAILBOX", "MaxMsgs", "501", false);
        row("MAILBOX", "AnnounceMode", "2", true);
        row("MAILBOX", "AnnounceMode", "3", false);
        row("MAILBOX", "AnnouncePeriodMin", "120", true);
        row("MAILBOX", "AnnouncePeriodMin", "121", false);
        row("MAILBOX", "AnnounceWaitRings", "0", false);
        row("MAILBOX", "CallFwdWaitRings", "99", true);
        row("MAILBOX", "CallFwdWaitRings", "100", false);
        // 4294967295 is the largest 32-bit unsigned value, so one more is refused.
        row("DEVICEINFO", "SerialNum", "4294967295", true);
        row("DEVICEINFO", "SerialNum", "4294967296", false);
        row("DEVICEINFO", "ConfigID", "9999", true);
        row("DEVICEINFO", "ConfigID", "10000", false);
        row("DEVICEINFO", "ModelCode", "100", false);
        // SoftVer must fit the A.BB.CC form: 1.02.03 passes, while 10.02.034 has one digit too
        // many in two places.
        row("DEVICEINFO", "SoftVer", "1.02.03", true);
        row("DEVICEINFO", "SoftVer", "10.02.034", false);
        row("CLOCK", "Seconds", "59", true);
        row("CLOCK", "Seconds", "60", false);
        // Time 2359 and date 311224 are the last minute of a day and the last day of a year in
        // hhmm and ddmmyy.
        row("CLOCK", "Time", "2359", true);
        row("CLOCK", "Date", "311224", true);
    }
    void limits()
    {
        QFETCH(QByteArray, kind);
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, text);
        QFETCH(bool, accepted);
        std::unique_ptr<LX_TABLE> table = makeTable(kind);
        LX_RECORD* record = table->FindRecord(key);
        QVERIFY(record);
        // The value is kept beforehand so a refusal can be shown to change nothing.
        const QByteArray before = record->GetValue();
        CaptureNotifier notifier;
        QCOMPARE(record->SetValue(text), accepted);
        // A refusal must leave the old value and post exactly one message. Accepted values are not
        // checked for messages.
        if (!accepted) {
            QCOMPARE(record->GetValue(), before);
            QCOMPARE(notifier.messages.size(), 1);
        }
    }

    void mailboxDisplayName_data()
    {
        QTest::addColumn<QByteArray>("owner");
        QTest::addColumn<QByteArray>("hint");
        QTest::newRow("free") << QByteArray("-") << u("ящик 3: свободен");
        QTest::newRow("in use") << QByteArray("215") << u("ящик 3: 215");
    }
    void mailboxDisplayName()
    {
        QFETCH(QByteArray, owner);
        // The hint is the caption, a colon, then the owner number. A dash owner shows свободен
        // instead, and IsInUse follows the same dash test.
        LX_TABLE_MAILBOX mailbox("MAILBOX(3)", CP("ящик 3"), "603", nullptr);
        QVERIFY(mailbox.FindRecord("OwnerNum")->SetValue(owner));
        QTEST(mailbox.GetHint(), "hint");
        QCOMPARE(mailbox.IsInUse(), owner != "-");
    }

    // The nodes of message tables and mailboxes follow their display names.
    void nodesShowTheDisplayName()
    {
        std::unique_ptr<LX_TABLE> messages = makeTable("MSGTABLES");
        std::unique_ptr<LX_TABLE> mailboxes = makeTable("MAILBOXES");
        // Each list gets a root node before BuildTree, so the children get nodes whose captions
        // follow their tables.
        MemoryTreeNode messageRoot(messages->GetHint(), messages.get());
        MemoryTreeNode mailboxRoot(mailboxes->GetHint(), mailboxes.get());
        messages->Node = &messageRoot;
        mailboxes->Node = &mailboxRoot;
        messages->BuildTree();
        mailboxes->BuildTree();

        // A message node shows the caption, " : " and the file name, which is the dash until a
        // file is set.
        QCOMPARE(messageRoot.child(5)->caption(), u("сообщение 5 : -"));
        auto* message = asTable(messages->GetRecord(5)->Type.get());
        QVERIFY(message->FindRecord("Desc")->SetValue("hello.wav"));
        QCOMPARE(messageRoot.child(5)->caption(), u("сообщение 5 : hello.wav"));
        // Once a file is set, the node's state index becomes 4, while the image stays -3.
        QCOMPARE(messageRoot.child(5)->stateIndex(), 4);
        QCOMPARE(messageRoot.child(5)->imageIndex(), -3);

        QCOMPARE(mailboxRoot.child(3)->caption(), u("ящик 3: свободен"));
        auto* mailbox = asTable(mailboxes->GetRecord(3)->Type.get());
        QVERIFY(mailbox->FindRecord("OwnerNum")->SetValue("215"));
        // Setting the owner updates the mailbox node's caption at once; its image stays -7.
        QCOMPARE(mailboxRoot.child(3)->caption(), u("ящик 3: 215"));
        QCOMPARE(mailboxRoot.child(3)->imageIndex(), -7);
        // The list follows with a partial mark.
        QCOMPARE(mailboxes->State, qint8(3));
    }

    // The device text of the tables, in record order; file records are no part of it.
    void deviceText()
    {
        LX_TABLE_MAILBOX mailbox("MAILBOX(3)", CP("ящик 3"), "603", nullptr);
        // Default device text is the record values in order, each followed by a space. Greet is a
        // file record and is left out, so 16 records give 15 fields.
        QCOMPARE(mailbox.GetDeviceText(), QByteArray("- 63 10 40 7 0 0 0 0 30 6 - 0 6 - "));
        CaptureNotifier notifier;
        // The seventh field is a braced file reference in Greet's place. {1:GREET1.ABC:33} is read
        // as the value GREET1.wav and is not written back out.
        mailbox.SetDeviceText("215 1234 20 50 3 1 {1:GREET1.ABC:33} 1 1 2 60 4 555 1 3 777");
        QVERIFY(notifier.messages.isEmpty());
        QCOMPARE(mailbox.FindRecord("Greet")->GetValue(), QByteArray("GREET1.wav"));
        QCOMPARE(mailbox.GetDeviceText(), QByteArray("215 1234 20 50 3 1 1 1 2 60 4 555 1 3 777 "));

        LX_TABLE_MSGTABLE message("MsgTable(0)", CP("сообщение 0"), "2000", nullptr);
        // A message table has only its file record, so its device text is empty.
        QCOMPARE(message.GetDeviceText(), QByteArray());

        LX_TABLE_DEVICEINFO info("DEVICEINFO", CP("данные о системе"), "90", nullptr);
        // Six fields for the six records. The version is quoted; GetText gives it without the
        // quotes.
        info.SetDeviceText("31 123456 '1.02.03' 29 4294967295 2400000");
        QVERIFY(notifier.messages.isEmpty());
        QCOMPARE(info.FindRecord("SoftVer")->GetText(), QByteArray("1.02.03"));
        // Free space is stored in bytes; 2400000 divided by kBytesPerAudioMinute gives 10 whole
        // minutes.
        QCOMPARE(info.FindRecord("FreeSpaceBytes")->GetValue().toLongLong() / kBytesPerAudioMinute, 10);

        LX_TABLE_CLOCK clock("CLOCK", CP("часы"), "91", nullptr);
        // The clock's text is its three defaults: date, time and seconds.
        QCOMPARE(clock.GetDeviceText(), QByteArray("010101 0000 0 "));
    }
};

// Runs under a QCoreApplication, since these tests make no widgets.
QTEST_GUILESS_MAIN(tst_tables2_records)
#include "tst_tables2_records.moc"
