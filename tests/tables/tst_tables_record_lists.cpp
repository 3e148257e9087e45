/*
 * Checks the record layout that newDeviceTable builds for the sysparam, timetable, profile and
 * menu tables: how many records each has, their keys, device codes and captions, and the order in
 * which they come. Each test selects a device model with SelectModel before building a table, and
 * cleanupTestCase resets the current model once all tests have run. Records is iterated as
 * key/record pairs in record order, and GetRecord, KeyAt and IndexOfKey address that same order by
 * zero-based position. Action records are picked out by a dynamic_cast of their Type to LX_ACTION,
 * after RebuildActionCatalogues has filled the catalogues they are compared against.
 */
#include "device_table_factory.h"
#include "model/action_catalogues.h"
#include "model/cp1251.h"
#include "model/current_model.h"
#include "model/lx_action.h"

#include <QtTest>

namespace {

// The captions and the transfer key hold Cyrillic text, and records keep them as CP1251 bytes, so
// expected values go through the same conversion before a byte comparison.
QByteArray cp(const QString& text)
{
    return Cp1251::fromUnicode(text);
}

// The decimal numbers first..last, as codes.
QByteArrayList codes(int first, int last)
{
    QByteArrayList out;
    // Inclusive at both ends: codes(20, 22) gives "20", "21", "22", and first greater than last
    // gives an empty list.
    for (int n = first; n <= last; ++n)
        out.append(QByteArray::number(n));
    return out;
}

// Reads the codes in the order Records yields them, so a comparison against an expected list
// checks both the set of codes and their order.
QByteArrayList codesOf(const LX_TABLE& table)
{
    QByteArrayList out;
    for (const auto& entry : table.Records)
        out.append(entry.second->Code);
    return out;
}

} // namespace

class tst_tables_record_lists : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Clears the model selected by the last test so that it does not carry over past this test
    // class.
    void cleanupTestCase() { currentModel().reset(); }

    void shape_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<QByteArray>("kind");
        QTest::addColumn<int>("count");
        QTest::addColumn<QByteArray>("firstKey");
        QTest::addColumn<QByteArray>("firstCode");
        QTest::addColumn<QByteArray>("lastKey");
        QTest::addColumn<QByteArray>("lastCode");
        // The three models share one layout, so every model gets the same expected counts, end
        // keys and end codes.
        for (const int model : { 29, 28, 58 }) {
            QTest::addRow("%d sysparam", model)
                << model << QByteArray("sysparam") << 79 << QByteArray("Password[1]") << QByteArray("01")
                << QByteArray("PassthroughMode[6][6]") << QByteArray("766");
            QTest::addRow("%d timetable", model)
                << model << QByteArray("timetable") << 58 << QByteArray("Desc") << QByteArray("00")
                << QByteArray("HolidayMenu[9]") << QByteArray("79");
            QTest::addRow("%d profile", model)
                << model << QByteArray("profile") << 40 << QByteArray("Desc") << QByteArray("00")
                << QByteArray("MenuOperNA") << QByteArray("48");
            QTest::addRow("%d menu", model) << model << QByteArray("menu") << 29 << QByteArray("Desc")
                                            << QByteArray("00") << QByteArray("MenuNAMB") << QByteArray("46");
        }
    }
    void shape()
    {
        QFETCH(int, model);
        QFETCH(QByteArray, kind);
        QFETCH(int, count);
        QFETCH(QByteArray, firstKey);
        QFETCH(QByteArray, firstCode);
        QFETCH(QByteArray, lastKey);
        QFETCH(QByteArray, lastCode);

        QVERIFY(SelectModel(model));
        const auto table = newDeviceTable(kind);
        // The last record sits at count - 1 because positions start at 0; for sysparam that is
        // GetRecord(78), with code "766".
        QCOMPARE(table->RecordCount(), count);
        QCOMPARE(table->KeyAt(0), firstKey);
        QCOMPARE(table->GetRecord(0)->Code, firstCode);
        QCOMPARE(table->KeyAt(count - 1), lastKey);
        QCOMPARE(table->GetRecord(count - 1)->Code, lastCode);
        // Every record must be filed under its own key and point back both to the table that holds
        // it and, through its Type, to itself, so a record moved between tables or rebuilt without
        // its links fails here.
        for (const auto& entry : table->Records) {
            QCOMPARE(entry.first, entry.second->Key); // filed under its own key
            QCOMPARE(entry.second->Table, table.get());
            QCOMPARE(entry.second->Type->Owner, entry.second.get());
        }
    }

    // The codes in record order (the order of the device object and of the settings section).
    void codeOrder_data()
    {
        QTest::addColumn<QByteArray>("kind");
        QTest::addColumn<QByteArrayList>("expected");
        // The counts add up to the 79 records of the shape test: 4 + 7 + 3 + 6 + 7 + 10 + 6 and
        // six groups of 6 for the pass-through codes.
        QTest::newRow("sysparam") << QByteArray("sysparam")
                                  << QByteArrayList { "01", "02", "03", "05" } + codes(10, 16) + codes(20, 22)
                + codes(30, 35) + codes(38, 44) + codes(50, 59) + codes(601, 606) + codes(711, 716)
                + codes(721, 726) + codes(731, 736) + codes(741, 746) + codes(751, 756) + codes(761, 766);
        // 4 + 7 + 7 + 40 gives the 58 timetable records; codes 40 to 79 are the holiday groups.
        QTest::newRow("timetable") << QByteArray("timetable")
                                   << QByteArrayList { "00", "01", "02", "03" } + codes(21, 27)
                + codes(31, 37) + codes(40, 79);
        // The order is not numeric: the codes 31 to 48 come after 200 to 209, so sorting the
        // records by code would break this row; 5 + 14 + 10 + 3 + 8 gives 40.
        QTest::newRow("profile") << QByteArray("profile")
                                 << QByteArrayList { "00", "01", "02", "03", "04" } + codes(100, 113)
                + codes(200, 209) + codes(31, 33) + codes(41, 48);
        // 4 + 14 + 4 + 7 gives the 29 menu records, with the action codes 100 to 113 ahead of 30
        // to 46.
        QTest::newRow("menu") << QByteArray("menu")
                              << QByteArrayList { "00", "01", "02", "03" } + codes(100, 113) + codes(30, 33)
                + codes(40, 46);
    }
    void codeOrder()
    {
        QFETCH(QByteArray, kind);
        QFETCH(QByteArrayList, expected);
        // Only model 29 is checked here, since the shape test shows the three models start and end
        // alike.
        QVERIFY(SelectModel(29));
        QCOMPARE(codesOf(*newDeviceTable(kind)), expected);
    }

    void records_data()
    {
        QTest::addColumn<QByteArray>("kind");
        QTest::addColumn<int>("position"); // from 1
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("code");
        QTest::addColumn<QString>("caption");
        // Positions count from 1; the code list puts "01", "02", "03", "05" first, so "05" is
        // position 4 and "10" position 5.
        QTest::newRow("sysparam password") << QByteArray("sysparam") << 1 << QByteArray("Password[1]")
                                           << QByteArray("01") << QStringLiteral("Пароль настройки");
        QTest::newRow("sysparam admin code")
            << QByteArray("sysparam") << 4 << QByteArray("AdminModeCode") << QByteArray("05")
            << QStringLiteral("Код входа в режим настройки");
        // The trailing space in the caption is part of the stored description and is compared
        // exactly.
        QTest::newRow("sysparam dialling") << QByteArray("sysparam") << 5 << QByteArray("PulseDialing")
                                           << QByteArray("10") << QStringLiteral("Тип набора УАТС: ");
        // The key is built with cp so its first letter is the Cyrillic one; position 15 follows
        // the four single codes, 10 to 16 and 20 to 22, which puts code "30" there.
        QTest::newRow("sysparam transfer, Cyrillic key")
            << QByteArray("sysparam") << 15 << cp(QStringLiteral("СodeXferLocal")) << QByteArray("30")
            << QStringLiteral("Код перевода вызова (внутренний звонок)");
        QTest::newRow("sysparam mask") << QByteArray("sysparam") << 19 << QByteArray("COCallMask")
                                       << QByteArray("34") << QStringLiteral("Маска внешнего звонка ");
        QTest::newRow("sysparam ringback")
            << QByteArray("sysparam") << 23 << QByteArray("CodeRingback") << QByteArray("40")
            << QStringLiteral("Код 'Абонент свободен, идет вызов'");
        QTest::newRow("sysparam disc") << QByteArray("sysparam") << 27 << QByteArray("CodeDisc")
                                       << QByteArray("44") << QStringLiteral("Код 'Разрыв соединения'");
        // The PBX command codes 50 to 59 take positions 28 to 37, so command 0 is at 28 and
        // command 9 at 37.
        QTest::newRow("sysparam PBX 0") << QByteArray("sysparam") << 28 << QByteArray("PBXCmdTable[0]")
                                        << QByteArray("50") << QStringLiteral("Код команды 0 от УАТС");
        QTest::newRow("sysparam PBX 9") << QByteArray("sysparam") << 37 << QByteArray("PBXCmdTable[9]")
                                        << QByteArray("59") << QStringLiteral("Код команды 9 от УАТС");
        QTest::newRow("sysparam port 1") << QByteArray("sysparam") << 38 << QByteArray("PortTimeTable[1]")
                                         << QByteArray("601") << QStringLiteral("Расписание для порта 1");
        QTest::newRow("sysparam port 6") << QByteArray("sysparam") << 43 << QByteArray("PortTimeTable[6]")
                                         << QByteArray("606") << QStringLiteral("Расписание для порта 6");
        // The pass-through keys carry two indexes that match the last two digits of the code:
        // positions 44 to 49 hold 711 to 716 and 50 to 55 hold 721 to 726, so position 58 is 733,
        // that is [3][3].
        QTest::newRow("sysparam pass-through on")
            << QByteArray("sysparam") << 58 << QByteArray("PassthroughMode[3][3]") << QByteArray("733")
            << QStringLiteral("Включен 3");
        QTest::newRow("sysparam pass-through port")
            << QByteArray("sysparam") << 60 << QByteArray("PassthroughMode[3][5]") << QByteArray("735")
            << QStringLiteral("Порт 5");
        QTest::newRow("timetable Monday")
            << QByteArray("timetable") << 5 << QByteArray("DayStart[1]") << QByteArray("21")
            << QStringLiteral("Время начала рабочего дня, [Понедельник]");
        QTest::newRow("timetable Sunday end")
            << QByteArray("timetable") << 18 << QByteArray("DayEnd[7]") << QByteArray("37")
            << QStringLiteral("Время конца рабочего дня, [Воскресение]");
        QTest::newRow("timetable holiday use")
            << QByteArray("timetable") << 19 << QByteArray("UseHoliday[0]") << QByteArray("40")
            << QStringLiteral("Использовать данные для праздника[0]");
        QTest::newRow("timetable holiday end")
            << QByteArray("timetable") << 48 << QByteArray("HolidayEnd[9]") << QByteArray("69")
            << QStringLiteral("Дата конца для праздника[9]");
        QTest::newRow("timetable holiday menu")
            << QByteArray("timetable") << 49 << QByteArray("HolidayMenu[0]") << QByteArray("70")
            << QStringLiteral("Стартовое меню для праздника[0]");
        // Digit keys 1 to 9 take codes 101 to 109 and the 0 key follows them as 110, so position
        // 16 holds ActionDTMF[0].
        QTest::newRow("profile key 9")
            << QByteArray("profile") << 15 << QByteArray("ActionDTMF[9]") << QByteArray("109")
            << QStringLiteral("Действие по умолчанию - ввод цифры 9");
        QTest::newRow("profile key 0")
            << QByteArray("profile") << 16 << QByteArray("ActionDTMF[0]") << QByteArray("110")
            << QStringLiteral("Действие по умолчанию - ввод цифры 0");
        // The double space inside the caption is kept as stored.
        QTest::newRow("profile fax") << QByteArray("profile") << 19 << QByteArray("ActionFAX")
                                     << QByteArray("113")
                                     << QStringLiteral("Действие по умолчанию -  сигнал факса");
        QTest::newRow("profile PBX 9")
            << QByteArray("profile") << 29 << QByteArray("PBXCmdActions[9]") << QByteArray("209")
            << QStringLiteral("Действие при получении команды 9 от УАТС");
        QTest::newRow("profile first timer")
            << QByteArray("profile") << 30 << QByteArray("Wait1stDigit") << QByteArray("31")
            << QStringLiteral("Время ожидания набора первой цифры");
        QTest::newRow("profile unreachable")
            << QByteArray("profile") << 37 << QByteArray("MenuNA") << QByteArray("45")
            << QStringLiteral("Меню 'Абонент без почтового ящика не отвечает/недоступен'");
        QTest::newRow("menu message 3") << QByteArray("menu") << 4 << QByteArray("MsgLng3")
                                        << QByteArray("03") << QStringLiteral("Индекс сообщения для языка 3");
        QTest::newRow("menu key 0") << QByteArray("menu") << 15 << QByteArray("ActionDTMF[0]")
                                    << QByteArray("110") << QStringLiteral("Действие - ввод цифры 0");
        QTest::newRow("menu star") << QByteArray("menu") << 16 << QByteArray("ActionSTAR")
                                   << QByteArray("111") << QStringLiteral("Действие  - ввод *");
        QTest::newRow("menu pound") << QByteArray("menu") << 17 << QByteArray("ActionPOUND")
                                    << QByteArray("112") << QStringLiteral("Действие  - ввод #");
        QTest::newRow("menu fax") << QByteArray("menu") << 18 << QByteArray("ActionFAX") << QByteArray("113")
                                  << QStringLiteral("Действие -  сигнал факса");
        QTest::newRow("menu own timers")
            << QByteArray("menu") << 19 << QByteArray("OvrProfileTimers") << QByteArray("30")
            << QStringLiteral("использовать собственные таймеры");
        QTest::newRow("menu own menus")
            << QByteArray("menu") << 23 << QByteArray("OvrProfileMenus") << QByteArray("40")
            << QStringLiteral("использовать собственные меню обработки ошибок");
    }
    void records()
    {
        QFETCH(QByteArray, kind);
        QFETCH(int, position);
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, code);
        QFETCH(QString, caption);

        QVERIFY(SelectModel(29));
        const auto table = newDeviceTable(kind);
        // GetRecord is zero-based, hence position - 1; QVERIFY stops the test before a null record
        // would be dereferenced.
        const LX_RECORD* record = table->GetRecord(position - 1);
        QVERIFY(record);
        QCOMPARE(record->Key, key);
        QCOMPARE(record->Code, code);
        // Descriptions are held as CP1251 bytes and are decoded before the comparison with the
        // Unicode caption.
        QCOMPARE(Cp1251::toUnicode(record->Description), caption);
    }

    void cyrillicKeyIsNotTheLatinOne()
    {
        QVERIFY(SelectModel(29));
        const auto table = newDeviceTable("sysparam");
        // Index 14 is position 15, the transfer code record checked in records().
        const QByteArray key = table->KeyAt(14);
        // The first byte is 0xD1, the CP1251 byte of the Cyrillic capital letter, and not the
        // ASCII letter C.
        QCOMPARE(quint8(key.at(0)), quint8(0xD1));
        QCOMPARE(key.mid(1), QByteArray("odeXferLocal"));
        // Spelled with a Latin C the key finds nothing, so the two spellings are different keys.
        QVERIFY(!table->FindRecord("CodeXferLocal"));
        // A key with a lower-case Cyrillic first letter and an upper-case remainder still resolves
        // to index 14, so IndexOfKey matches without regard to case, including the CP1251 letter.
        QCOMPARE(table->IndexOfKey(cp(QStringLiteral("сODEXFERLOCAL"))), 14);
    }

    // Every action of a new profile is "ACTION_IGNORE", every action of a new menu "ACTION_DEFAULT";
    // the key actions (and only they) offer the kinds that take a number from the caller.
    void actionKinds_data()
    {
        QTest::addColumn<QByteArray>("kind");
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<int>("keyCatalogue");
        QTest::addColumn<int>("otherCatalogue");
        QTest::addColumn<int>("count");
        // The 24 profile actions are the 14 codes 100 to 113 plus the 10 PBX codes 200 to 209; the
        // digit keys use catalogue 2, the others catalogue 4.
        QTest::newRow("profile") << QByteArray("profile") << QByteArray("02") << 2 << 4 << 24;
        // The 14 menu actions are codes 100 to 113 alone; the digit keys use catalogue 1, the
        // others catalogue 3.
        QTest::newRow("menu") << QByteArray("menu") << QByteArray("00") << 1 << 3 << 14;
    }
    void actionKinds()
    {
        QFETCH(QByteArray, kind);
        QFETCH(QByteArray, stored);
        QFETCH(int, keyCatalogue);
        QFETCH(int, otherCatalogue);
        QFETCH(int, count);

        QVERIFY(SelectModel(29));
        // Rebuilt before the table is made, so that the Catalogue each action is compared with
        // comes from the current model.
        RebuildActionCatalogues();
        const auto table = newDeviceTable(kind);
        int actions = 0;
        for (const auto& entry : table->Records) {
            // Records whose Type is not an LX_ACTION are skipped and not counted, so the count
            // covers only action records.
            const auto* action = dynamic_cast<const LX_ACTION*>(entry.second->Type.get());
            if (!action)
                continue;
            ++actions;
            QCOMPARE(action->GetValue(), stored);
            // The choice goes by key prefix: only keys starting with "ActionDTMF[" expect the key
            // catalogue, so ActionSTAR and ActionPOUND expect the other one.
            const int expected = entry.first.startsWith("ActionDTMF[") ? keyCatalogue : otherCatalogue;
            QVERIFY2(action->Catalogue == ActionCatalogueNumber(expected), entry.first.constData());
        }
        QCOMPARE(actions, count);
    }
};

QTEST_GUILESS_MAIN(tst_tables_record_lists)
#include "tst_tables_record_lists.moc"
