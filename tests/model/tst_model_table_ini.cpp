/*
 * Checks how the sample model tables write to and read from an INI settings file through SaveToIni
 * and LoadFromIni on the root table. Each test builds a fresh SampleTables, parses or fills an
 * IniFile, and compares the resulting file bytes, record values, visibility flags and mark states.
 * The cases cover foreign sections and keys kept in place, hidden tables, refused values that
 * either stop the load or are skipped, Cyrillic keys, and the PendingEvents hook.
 */
#include "model/cp1251.h"
#include "model/ini_file.h"
#include "model/lx_error.h"
#include "model/pending_events.h"
#include "support/capture_notifier.h"
#include "support/fake_value.h"
#include "support/sample_tables.h"

#include <QtTest>

namespace {

// Wraps raw text in an IniFile. Inputs use bare \n line ends, but every saved file is expected
// with \r\n.
IniFile parsed(const QByteArray& bytes)
{
    IniFile file;
    file.setContent(bytes);
    return file;
}

// What the sample tables write into an empty file, in order.
const QByteArray kSampleFile = "[SYS]\r\nisVisible=1\r\nPassword[1]=1234\r\nDelay=80\r\n\r\n"
                               "[LIST]\r\nisVisible=1\r\n\r\n"
                               "[ITEM(0)]\r\nisVisible=1\r\nDesc=-\r\nNumber=0\r\n\r\n"
                               "[ITEM(1)]\r\nisVisible=1\r\nDesc=-\r\nNumber=0\r\n\r\n"
                               "[ITEM(2)]\r\nisVisible=1\r\nDesc=-\r\nNumber=0\r\n\r\n"
                               "[ACTIONS]\r\nisVisible=1\r\nAction=00\r\n\r\n";

} // namespace

class tst_model_table_ini : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // With no existing sections, each table appends its own section in tree order: isVisible
    // first, then its records, then a blank line.
    void saveIntoAnEmptyFile()
    {
        SampleTables t;
        IniFile file;
        t.root->SaveToIni(file);
        QCOMPARE(file.content(), kSampleFile);
    }

    void roundTripKeepsForeignSectionsAndKeysInPlace()
    {
        SampleTables t;
        // The file mixes an unknown section, a lower-case section name, upper-case keys, an
        // unknown key, a non-1 isVisible and sections missing records, so one save shows how each
        // is kept or filled in.
        IniFile file = parsed("[Foreign]\nX=1\n"
                              "[sys]\nOld=keep\nDELAY=55\nisvisible=1\n"
                              "[LIST]\nisVisible=1\n"
                              "[ITEM(0)]\nisVisible=1\nDesc='a b'\nNumber=3\n"
                              "[ITEM(1)]\nisVisible=1\n"
                              "[ITEM(2)]\nisVisible=7\nNumber=2\nExtra=x\n"
                              "[ACTIONS]\nisVisible=1\n");
        CaptureNotifier notifier;
        t.root->LoadFromIni(file);
        QVERIFY(notifier.messages.isEmpty());
        QCOMPARE(t.sys->FindRecord("Delay")->GetValue(), QByteArray("55"));
        // A missing key keeps the value the record has.
        QCOMPARE(t.sys->FindRecord("Password[1]")->GetValue(), QByteArray("1234"));
        QCOMPARE(t.items[0]->FindRecord("Desc")->GetValue(), QByteArray("'a b'"));
        QCOMPARE(t.items[0]->FindRecord("Number")->GetValue(), QByteArray("3"));
        // isVisible=7 counts as visible, and the save below writes it back as 1.
        QVERIFY(t.items[2]->Visible);
        // Loading is no change: no marks, no Modified.
        QCOMPARE(int(t.items[0]->State), 1);
        QVERIFY(!t.items[0]->FindRecord("Number")->Modified);

        t.items[1]->FindRecord("Number")->SetValue("9");
        t.root->SaveToIni(file);
        // Sections and unknown keys keep their place and spelling ([sys], Old, Extra). A known key
        // keeps its place but takes the record's spelling (DELAY becomes Delay). Keys the file
        // lacked are appended at the end of their section.
        QCOMPARE(file.content(),
            QByteArray("[Foreign]\r\nX=1\r\n\r\n"
                       "[sys]\r\nOld=keep\r\nDelay=55\r\nisVisible=1\r\nPassword[1]=1234\r\n\r\n"
                       "[LIST]\r\nisVisible=1\r\n\r\n"
                       "[ITEM(0)]\r\nisVisible=1\r\nDesc='a b'\r\nNumber=3\r\n\r\n"
                       "[ITEM(1)]\r\nisVisible=1\r\nDesc=-\r\nNumber=9\r\n\r\n"
                       "[ITEM(2)]\r\nisVisible=1\r\nNumber=2\r\nExtra=x\r\nDesc=-\r\n\r\n"
                       "[ACTIONS]\r\nisVisible=1\r\nAction=00\r\n\r\n"));
    }

    void missingSectionHidesASubTableAndSavesItHidden()
    {
        SampleTables t;
        QVERIFY(t.items[2]->FindRecord("Number")->SetValue("4"));
        // A file written for a model with fewer items.
        IniFile file = parsed("[SYS]\nisVisible=1\n[LIST]\nisVisible=1\n"
                              "[ITEM(0)]\nisVisible=1\n[ITEM(1)]\nisVisible=0\n[ACTIONS]\nisVisible=1\n");
        t.root->LoadFromIni(file);
        QVERIFY(t.items[0]->Visible);
        QVERIFY(!t.items[1]->Visible); // isVisible=0
        QVERIFY(!t.items[2]->Visible); // no section at all
        QVERIFY(t.list->Visible);

        RecordItemList visible;
        t.list->FillList(visible);
        QCOMPARE(visible.size(), 1);

        IniFile saved;
        t.root->SaveToIni(saved);
        // Hidden tables are still saved, with isVisible=0 and their current values.
        QCOMPARE(saved.readString("ITEM(2)", "isVisible", "?"), QByteArray("0"));
        QCOMPARE(saved.readString("ITEM(2)", "Number", "?"), QByteArray("4"));
        QCOMPARE(saved.readString("ITEM(1)", "isVisible", "?"), QByteArray("0"));
        QCOMPARE(saved.readString("ITEM(0)", "isVisible", "?"), QByteArray("1"));
    }

    void missingIsVisibleLineHides()
    {
        SampleTables t;
        // SYS has no isVisible line and LIST has a non-numeric one, yet SYS's other keys are still
        // read.
        IniFile file = parsed("[SYS]\nDelay=81\n[LIST]\nisVisible=yes\n");
        t.root->LoadFromIni(file);
        QVERIFY(!t.sys->Visible);
        QVERIFY(!t.list->Visible); // not an integer: the default, false
        QCOMPARE(t.sys->FindRecord("Delay")->GetValue(), QByteArray("81"));
    }

    void refusedValueStopsTheLoad()
    {
        SampleTables t;
        // Password[1] precedes Delay in the SYS record order, so its refusal leaves Delay
        // untouched.
        IniFile file = parsed("[SYS]\nisVisible=1\nPassword[1]=toolong\nDelay=99\n");
        CaptureNotifier notifier;
        try {
            t.root->LoadFromIni(file);
            QFAIL("no error raised");
        } catch (const LX_ERROR& error) {
            // The refusal comes out as an LX_ERROR carrying the length message, not as a box.
            QCOMPARE(error.message(), CP("Недопустимая длина строки"));
        }
        QVERIFY(notifier.messages.isEmpty()); // the caller reports it
        QCOMPARE(t.sys->FindRecord("Password[1]")->GetValue(), QByteArray("1234"));
        QCOMPARE(t.sys->FindRecord("Delay")->GetValue(), QByteArray("80")); // not reached
    }

    void quietRefusalKeepsTheOldValueAndGoesOn()
    {
        SampleTables t;
        // A "?" value is refused with no message or exception: the old value stays and the load
        // goes on.
        IniFile file = parsed("[SYS]\nisVisible=1\nPassword[1]=?\nDelay=99\n");
        t.root->LoadFromIni(file);
        QCOMPARE(t.sys->FindRecord("Password[1]")->GetValue(), QByteArray("1234"));
        QCOMPARE(t.sys->FindRecord("Delay")->GetValue(), QByteArray("99"));
    }

    void cyrillicKeysMatchWithoutRegardToCase()
    {
        // The record name starts with a Cyrillic capital; the file spells the section and the key
        // in the other case.
        LX_TABLE_OBJECT table("SYSPARAM", "s", "0", nullptr);
        table.AddRecord(std::make_unique<FakeValue>("LX_CODE", "-"), CP("СodeXferLocal"), "12", "c");
        IniFile file = parsed("[sysparam]\n" + CP("сODEXFERLOCAL") + "=77\n");
        table.LoadFromIni(file);
        QCOMPARE(table.GetRecord(0)->GetValue(), QByteArray("77"));
        table.GetRecord(0)->Type->SetValue("78");
        // The save writes the key back in the record's own spelling under the file's [sysparam]
        // heading.
        table.SaveToIni(file);
        QCOMPARE(file.content(), "[sysparam]\r\n" + CP("СodeXferLocal") + "=78\r\n\r\n");
    }

    void eventsArePumpedBetweenRecords()
    {
        SampleTables t;
        int calls = 0;
        // Interval 0 runs the hook before every record, so calls can be counted.
        PendingEvents::setInterval(0);
        PendingEvents::setHook([&calls] { ++calls; });
        IniFile file;
        t.root->SaveToIni(file);
        // A load visits the same records as a save, so it adds as many calls: 15 + 15 = 30.
        const int perSave = calls;
        t.root->LoadFromIni(file);
        PendingEvents::setHook({});
        PendingEvents::setInterval(20);
        // One call before every record of every table: 3 + 2 + 3 + 3 * 2 + 1.
        QCOMPARE(perSave, 15);
        QCOMPARE(calls, 30);

        // Throttled, the first record still gets its call.
        calls = 0;
        PendingEvents::setHook([&calls] { ++calls; });
        t.root->SaveToIni(file);
        PendingEvents::setHook({});
        // With interval 20 the count depends on timing, so only the lower bound is checked.
        QVERIFY(calls >= 1);
    }
};

QTEST_GUILESS_MAIN(tst_model_table_ini)
#include "tst_model_table_ini.moc"
