/*
 * Writes device tables out and reads them back, both as the device's space-separated text
 * (GetDeviceText and SetDeviceText) and as a settings file (SaveToIni and LoadFromIni), and checks
 * that every record value survives. Helpers fill each record with a value picked from its type
 * class and its position, so a record read into the wrong slot changes the compared value list.
 * init rebuilds the action catalogues before every test, and a CaptureNotifier collects any
 * messages raised while reading, which must stay empty.
 */
#include "device_table_factory.h"
#include "model/action_catalogues.h"
#include "model/cp1251.h"
#include "model/current_model.h"
#include "model/ini_file.h"
#include "model/lx_action.h"
#include "model/lx_int.h"
#include "support/capture_notifier.h"

#include <QtTest>

namespace {

QByteArray cp(const QString& text)
{
    return Cp1251::fromUnicode(text);
}

QByteArray twoDigits(int n)
{
    // Pads on the left to at least two characters: 7 gives "07", and 12 stays "12".
    return QByteArray::number(n).rightJustified(2, '0');
}

// A value other than the default for the record at `index`, different from its neighbours' so
// that a record read into the wrong place shows.
QByteArray sampleValue(const LX_RECORD& record, int index)
{
    const LX_TYPE& type = *record.Type;
    // The type class is told by ClassName; LX_INT is the only class cast to reach its range.
    const QByteArray kind = type.ClassName();
    if (kind == "LX_INT") {
        const auto& number = static_cast<const LX_INT&>(type);
        // Stays inside Min..Max by taking the step modulo the range size: with Min 0, Max 9 and
        // index 3 the value is 0 + 22 % 10 = 2.
        return QByteArray::number(number.Min + (index * 7 + 1) % (number.Max - number.Min + 1));
    }
    if (kind == "LX_CODE") {
        QByteArray digits = QByteArray::number(1000 + index);
        // Codes whose type allows '*' get a star suffix, so index 14 gives "1014*6", and without
        // '*' it gives "1014".
        if (type.AllowedChars.contains('*'))
            digits += "*6";
        return digits;
    }
    if (kind == "LX_STR")
        return "a b  c" + QByteArray::number(index);
    if (kind == "LX_TIME")
        return twoDigits(index % 24) + twoDigits(index % 60);
    if (kind == "LX_DATE_NOYEAR")
        return twoDigits(1 + index % 28) + twoDigits(1 + index % 12);
    if (kind == "LX_ACTION") {
        // Five action values used in turn; the second one embeds the index so that neighbouring
        // records differ.
        static const QByteArrayList actions { "01", "21" + QByteArray::number(index), "100512013",
            "50*6*7123", "13" };
        return actions.at(index % actions.size());
    }
    // Any other type class gets an empty value.
    return QByteArray();
}

// Sets every record of `table` to its sample value; false if any refused.
bool fillWithSamples(LX_TABLE& table)
{
    for (int i = 0; i < table.RecordCount(); ++i) {
        // Stops at the first record whose SetValue returns false, so the caller's QVERIFY fails on
        // that record's sample.
        if (!table.GetRecord(i)->SetValue(sampleValue(*table.GetRecord(i), i)))
            return false;
    }
    return true;
}

QByteArrayList valuesOf(const LX_TABLE& table)
{
    QByteArrayList out;
    for (const auto& entry : table.Records)
        out.append(entry.second->GetValue());
    return out;
}

QByteArray repeated(const QByteArray& token, int times)
{
    QByteArray out;
    for (int i = 0; i < times; ++i)
        out += token + ' ';
    return out;
}

} // namespace

class tst_tables_round_trip : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { RebuildActionCatalogues(); }
    void cleanupTestCase() { currentModel().reset(); }

    void defaultDeviceText_data()
    {
        QTest::addColumn<QByteArray>("kind");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("sysparam")
            << QByteArray("sysparam")
            << "8261 8373 8482 *208*3 0 80 200 12 12 0 0 0 2000 500 *6*7*0 *6 *6*7*0 *6 " + repeated("-", 19)
                + repeated("0", 6 + 36);
        QTest::newRow("timetable") << QByteArray("timetable")
                                   << "'' 0 0 0 " + repeated("0000", 7) + repeated("2359", 7)
                + repeated("0", 10) + repeated("0101", 20) + repeated("0", 10);
        QTest::newRow("profile") << QByteArray("profile")
                                 << "'' 0 1 1 - " + repeated("02", 24) + "10 5 25 " + repeated("0", 8);
        QTest::newRow("menu") << QByteArray("menu")
                              << "'' 0 0 0 " + repeated("00", 14) + "0 10 5 25 0 " + repeated("0", 6);
    }
    void defaultDeviceText()
    {
        QFETCH(QByteArray, kind);
        QFETCH(QByteArray, text);
        QVERIFY(SelectModel(29));
        QCOMPARE(newDeviceTable(kind)->GetDeviceText(), text);
    }

    void deviceText_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<QByteArray>("kind");
        for (const int model : { 29, 58 }) {
            for (const char* kind : { "sysparam", "timetable", "profile", "menu" })
                QTest::addRow("%d %s", model, kind) << model << QByteArray(kind);
        }
    }
    void deviceText()
    {
        QFETCH(int, model);
        QFETCH(QByteArray, kind);

        QVERIFY(SelectModel(model));
        CaptureNotifier notifier;
        const auto written = newDeviceTable(kind);
        // Starting from non-default samples makes a reader that leaves defaults in place fail the
        // comparison.
        QVERIFY(fillWithSamples(*written));
        const QByteArray text = written->GetDeviceText();
        // The device text always ends with a space after its last value.
        QVERIFY(text.endsWith(' '));

        const auto read = newDeviceTable(kind);
        // A second, fresh table reads the text, so nothing is shared with the table that wrote it.
        read->SetDeviceText(text);
        QCOMPARE(valuesOf(*read), valuesOf(*written));
        // Writing the read table again must give the same text byte for byte.
        QCOMPARE(read->GetDeviceText(), text);
        // After SetDeviceText the State reads 4.
        QCOMPARE(int(read->State), 4);
        // When a message was raised the first one is shown as the failure text; with none,
        // value(0) gives an empty array.
        QVERIFY2(notifier.messages.isEmpty(), notifier.messages.value(0).constData());
    }

    void settingsFile_data() { deviceText_data(); }
    void settingsFile()
    {
        QFETCH(int, model);
        QFETCH(QByteArray, kind);

        QVERIFY(SelectModel(model));
        CaptureNotifier notifier;
        const auto written = newDeviceTable(kind);
        QVERIFY(fillWithSamples(*written));
        IniFile file;
        written->SaveToIni(file);
        QByteArrayList keys;
        for (const auto& entry : written->Records)
            keys.append(entry.first);
        // The settings section named after the table lists the record keys in the same order as
        // Records.
        QCOMPARE(file.keys(written->Name), keys);

        IniFile reread;
        // The content goes through text and back, so LoadFromIni parses the file as written
        // instead of reading in-memory entries.
        reread.setContent(file.content());
        const auto read = newDeviceTable(kind);
        read->LoadFromIni(reread);
        QCOMPARE(valuesOf(*read), valuesOf(*written));
        QCOMPARE(int(read->State), 1); // loading marks nothing as changed
        QVERIFY2(notifier.messages.isEmpty(), notifier.messages.value(0).constData());
    }

    void settingsFileLines()
    {
        QVERIFY(SelectModel(29));
        const auto table = newDeviceTable("profile");
        QVERIFY(table->FindRecord("Desc")->SetValue(cp(QStringLiteral("ночь"))));
        QVERIFY(table->FindRecord("ActionDTMF[0]")->SetValue("100512013"));
        IniFile file;
        table->SaveToIni(file);
        // Strings are written quoted and in CP1251, while action values are written as bare
        // digits.
        QCOMPARE(file.readString("PROFILES(0)", "Desc", {}), cp(QStringLiteral("'ночь'")));
        QCOMPARE(file.readString("PROFILES(0)", "ActionDTMF[0]", {}), QByteArray("100512013"));
        // An action left untouched is still written, with its default "02".
        QCOMPARE(file.readString("PROFILES(0)", "ActionTO", {}), QByteArray("02"));
        QCOMPARE(file.readString("PROFILES(0)", "OperNum", {}), QByteArray("-"));
    }

    // The transfer code's key begins with a Cyrillic letter; a file that spells it with a Latin
    // C does not set it.
    void cyrillicKeyInTheSettingsFile()
    {
        QVERIFY(SelectModel(29));
        const auto table = newDeviceTable("sysparam");
        IniFile file;
        table->SaveToIni(file);
        QVERIFY(file.content().contains(cp(QStringLiteral("СodeXferLocal=*6*7*0\r\n"))));

        IniFile latin;
        // Only the Latin spelling of the transfer key is given, next to a second key that is
        // spelled in Latin in the table itself.
        latin.setContent("[SYSPARAM]\r\nCodeXferLocal=123\r\nCodeReturnLocal=456\r\n");
        const auto read = newDeviceTable("sysparam");
        read->LoadFromIni(latin);
        // Record 14 keeps its default because no line matches its Cyrillic key, while
        // CodeReturnLocal does take 456.
        QCOMPARE(read->GetRecord(14)->GetValue(), QByteArray("*6*7*0"));
        QCOMPARE(read->FindRecord("CodeReturnLocal")->GetValue(), QByteArray("456"));
    }

    void listsRoundTripThroughTheSettingsFile()
    {
        QVERIFY(SelectModel(29));
        CaptureNotifier notifier;
        const auto written = newDeviceTable("menus");
        for (int l = 0; l < written->RecordCount(); ++l)
            QVERIFY(fillWithSamples(*asTable(written->GetRecord(l)->Type.get())));
        IniFile file;
        written->SaveToIni(file);
        QVERIFY(!file.sectionExists("MENUS")); // the list's own line is written by its parent
        QCOMPARE(file.readString("MENU(99)", "isVisible", {}), QByteArray("1"));

        // A file without the last menu's section: that menu loads invisible.
        QByteArray content = file.content();
        // Cuts the content at the last menu's section header, so every section from that point on
        // is dropped.
        content.truncate(content.indexOf("[MENU(99)]"));
        IniFile reread;
        reread.setContent(content);
        const auto read = newDeviceTable("menus");
        read->LoadFromIni(reread);
        for (int l = 0; l < 99; ++l) {
            const LX_TABLE* menu = asTable(read->GetRecord(l)->Type.get());
            QVERIFY(menu->Visible);
            QCOMPARE(valuesOf(*menu), valuesOf(*asTable(written->GetRecord(l)->Type.get())));
        }
        // Only menu 99 lost its section and it alone is loaded with Visible false, without any
        // message being raised.
        QVERIFY(!asTable(read->GetRecord(99)->Type.get())->Visible);
        QVERIFY(notifier.messages.isEmpty());
    }
};

QTEST_GUILESS_MAIN(tst_tables_round_trip)
#include "tst_tables_round_trip.moc"
