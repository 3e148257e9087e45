/*
 * Checks first that ReferenceMax and NewReference give reference fields the range 0..count-1, held
 * at 0 even for an empty count. It then builds every device table for model 58 with
 * CaptureNotifier attached. The test saves the tables into an IniFile, loads fresh tables from it,
 * and moves one timetable's device text into another. Every step must leave the captured messages
 * empty.
 */
#include "device_table_factory.h"
#include "model/action_catalogues.h"
#include "model/current_model.h"
#include "model/ini_file.h"
#include "model/lx_int.h"
#include "support/capture_notifier.h"
#include "tables/reference_range.h"

#include <QtTest>

// The LY55xUSB model (58) has no message files and no profiles. The fields that name one still
// hold their default 0: their range is 0..0, and building, saving and loading the tables shows
// no error.
class tst_tables_model58 : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanupTestCase() { currentModel().reset(); }

    // The expected maximum is count - 1, but never below 0: 0, 1 and -3 all give 0, and 100 gives
    // 99.
    void referenceMax_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<qint64>("max");
        QTest::newRow("none") << 0 << qint64(0);
        QTest::newRow("one") << 1 << qint64(0);
        QTest::newRow("menus") << 100 << qint64(99);
        QTest::newRow("negative") << -3 << qint64(0);
    }
    void referenceMax()
    {
        QFETCH(int, count);
        QFETCH(qint64, max);
        QCOMPARE(ReferenceMax(count), max);
        // A new reference field starts at "0" with minimum 0.
        const auto field = NewReference(count);
        QCOMPARE(field->Min, qint64(0));
        QCOMPARE(field->Max, max);
        QCOMPARE(field->GetValue(), QByteArray("0"));
    }

    void buildsWithoutErrors()
    {
        QVERIFY(SelectModel(58));
        CaptureNotifier notifier;
        // The catalogues are rebuilt after the model is selected and before the tables are built.
        RebuildActionCatalogues();
        std::vector<std::unique_ptr<LX_TABLE>> tables;
        for (const char* kind : { "sysparam", "timetables", "profiles", "menus" })
            tables.push_back(newDeviceTable(kind));
        // The indices follow the order of the kind list: 1 for timetables, 2 for profiles, 3 for
        // menus.
        QCOMPARE(tables[1]->RecordCount(), 6);
        QCOMPARE(tables[2]->RecordCount(), 0);
        QCOMPARE(tables[3]->RecordCount(), 40);

        // Every reference to the missing kinds holds 0 within 0..0.
        const LX_TABLE* timetable = asTable(tables[1]->GetRecord(5)->Type.get());
        const LX_TABLE* menu = asTable(tables[3]->GetRecord(39)->Type.get());
        for (const char* key : { "DayProfile", "NightProfile", "HolidayProfile" }) {
            const auto* field = dynamic_cast<const LX_INT*>(timetable->FindRecord(key)->Type.get());
            QCOMPARE(field->Max, qint64(0));
            QCOMPARE(field->GetValue(), QByteArray("0"));
        }
        for (const char* key : { "MsgLng1", "MsgLng2", "MsgLng3" }) {
            const auto* field = dynamic_cast<const LX_INT*>(menu->FindRecord(key)->Type.get());
            QCOMPARE(field->Max, qint64(0));
            QCOMPARE(field->GetValue(), QByteArray("0"));
        }

        // Saved and read back, and their device text read back, still without a message.
        IniFile file;
        for (const auto& table : tables) {
            // Each table's section gets isVisible=true next to what SaveToIni writes, like the
            // isVisible=1 lines in the base samples of the detection test.
            file.writeBool(table->GetName(), "isVisible", true);
            table->SaveToIni(file);
        }
        for (const char* kind : { "sysparam", "timetables", "profiles", "menus" }) {
            // The tables read back are discarded. Only the messages that loading might raise
            // matter here.
            const auto read = newDeviceTable(kind);
            read->LoadFromIni(file);
        }
        const QByteArray text = timetable->GetDeviceText();
        // The last timetable's device text is written into the first timetable. The check below
        // then covers building, saving, loading and this transfer together.
        asTable(tables[1]->GetRecord(0)->Type.get())->SetDeviceText(text);
        QVERIFY2(notifier.messages.isEmpty(), notifier.messages.value(0).constData());
    }
};

QTEST_GUILESS_MAIN(tst_tables_model58)
#include "tst_tables_model58.moc"
