/*
 * Table-driven checks of what device-table fields accept under different models. Each row selects
 * a model, builds a fresh table of its kind through newDeviceTable, finds the record by key and
 * calls SetValue, while CaptureNotifier collects messages. An accepted text must return true and
 * raise no message. A refused text must return false, raise exactly one message and leave the old
 * value in place. The same key can have different bounds per model: PortTimeTable[6] accepts 14
 * under model 29 but only up to 5 under model 58. A final slot checks the full wording of a range
 * message.
 */
#include "device_table_factory.h"
#include "model/cp1251.h"
#include "model/current_model.h"
#include "support/capture_notifier.h"

#include <QtTest>

// What the fields of the device tables accept, through the record setter as an editor uses it:
// an accepted text is stored without a message, a refused one leaves the value and shows one.
class tst_tables_field_limits : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Clears the model chosen by SelectModel once every slot has run.
    void cleanupTestCase() { currentModel().reset(); }

    void limits_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<QByteArray>("kind");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("accepted");
        const auto row
            = [](int model, const char* kind, const char* key, const QByteArray& text, bool accepted) {
                  // The row name joins model, kind, key and text, so a failing row shows exactly
                  // which limit broke.
                  QTest::addRow("%d %s %s=%s", model, kind, key, text.constData())
                      << model << QByteArray(kind) << QByteArray(key) << text << accepted;
              };
        // System parameters.
        row(29, "sysparam", "Password[1]", "1", false);
        row(29, "sysparam", "Password[1]", "-", false);
        row(29, "sysparam", "Password[1]", "12", true);
        row(29, "sysparam", "Password[2]", "1234567890", true);
        row(29, "sysparam", "Password[3]", "12345678901", false);
        row(29, "sysparam", "Password[1]", "12*4", false);
        row(29, "sysparam", "COCallMask", "*1*1*1*1*1", true);
        row(29, "sysparam", "COCallMask", "12345678901", false);
        // CodeBusy is accepted at 30 characters and refused at 31, so its length bound lies
        // exactly between these two rows.
        row(29, "sysparam", "CodeBusy", QByteArray(30, '1'), true);
        row(29, "sysparam", "CodeBusy", QByteArray(31, '1'), false);
        row(29, "sysparam", "AdminModeCode", "*6", true); // only its characters are checked
        row(29, "sysparam", "AdminModeCode", "-", true);
        row(29, "sysparam", "CodeXferCOCall", "1-2", false);
        row(29, "sysparam", "PBXCmdTable[0]", "*5031", true);
        row(29, "sysparam", "PulseDialing", "2", false);
        // Each timing row probes one side of its bound: 9 is refused for DTMFLenMs while 1000 is
        // accepted, and FlashLenMs refuses 1001.
        row(29, "sysparam", "DTMFLenMs", "9", false);
        row(29, "sysparam", "DTMFLenMs", "1000", true);
        row(29, "sysparam", "FlashLenMs", "1001", false);
        row(29, "sysparam", "GainRxdB12", "24", true);
        row(29, "sysparam", "GainTxdB12", "25", false);
        row(29, "sysparam", "XferMode", "2", true);
        row(29, "sysparam", "XferMode", "3", false);
        row(29, "sysparam", "WaitAfterPickupMs", "10000", true);
        row(29, "sysparam", "InDiscLenMs", "10001", false);
        // The same field takes different upper bounds per model. Under 29, 14 passes and 15 fails;
        // under 58, 5 passes and 6 fails.
        row(29, "sysparam", "PortTimeTable[6]", "14", true);
        row(29, "sysparam", "PortTimeTable[1]", "15", false);
        row(58, "sysparam", "PortTimeTable[6]", "5", true);
        row(58, "sysparam", "PortTimeTable[6]", "6", false);
        row(29, "sysparam", "PassthroughMode[2][5]", "1", true);
        row(29, "sysparam", "PassthroughMode[2][5]", "2", false);
        // Timetables.
        row(29, "timetable", "DayProfile", "29", true);
        row(29, "timetable", "DayProfile", "30", false);
        row(29, "timetable", "HolidayProfile", "0", true);
        // Menu references follow the menu count: 99 of 100 under model 29, and 39 of 40 under
        // model 58.
        row(29, "timetable", "HolidayMenu[9]", "99", true);
        row(29, "timetable", "HolidayMenu[9]", "100", false);
        row(58, "timetable", "HolidayMenu[0]", "39", true);
        row(58, "timetable", "HolidayMenu[0]", "40", false);
        row(58, "timetable", "NightProfile", "0", true); // no profiles: only 0
        row(58, "timetable", "NightProfile", "1", false);
        // Times and dates are four-digit texts. Each of these rows puts one value on one side of
        // its check.
        row(29, "timetable", "DayEnd[7]", "1730", true);
        row(29, "timetable", "DayStart[1]", "2400", false);
        row(29, "timetable", "HolidayStart[0]", "2902", true);
        row(29, "timetable", "HolidayEnd[9]", "3102", false);
        row(29, "timetable", "UseHoliday[5]", "2", false);
        row(29, "timetable", "Desc", QByteArray(31, 'a'), true);
        row(29, "timetable", "Desc", QByteArray(32, 'a'), false);
        // Profiles.
        row(29, "profile", "TopMenu", "99", true);
        row(29, "profile", "TopMenu", "100", false);
        // Language refuses both 0 and 4 and accepts 3, so unlike most fields here its range does
        // not start at 0.
        row(29, "profile", "Language", "0", false);
        row(29, "profile", "Language", "3", true);
        row(29, "profile", "Language", "4", false);
        row(29, "profile", "NRingsToPickup", "0", false);
        row(29, "profile", "NRingsToPickup", "99", true);
        // OperNum takes "-" or 1 to 20 digits. 21 digits and a lone "*" are refused.
        row(29, "profile", "OperNum", "-", true);
        row(29, "profile", "OperNum", "1", true);
        row(29, "profile", "OperNum", QByteArray(20, '9'), true);
        row(29, "profile", "OperNum", QByteArray(21, '9'), false);
        row(29, "profile", "OperNum", "*", false);
        row(29, "profile", "Wait1stDigit", "0", true);
        row(29, "profile", "Wait1stDigit", "241", false);
        row(29, "profile", "WaitInterDigit", "0", false);
        row(29, "profile", "WaitForAnswer", "0", false);
        row(29, "profile", "WaitForAnswer", "240", true);
        row(29, "profile", "MenuOperNA", "99", true);
        row(58, "profile", "MenuOperBusy", "39", true);
        row(58, "profile", "MenuOperBusy", "40", false);
        // The same action text "20" is refused by ActionTO but accepted by ActionDTMF[0]. The
        // choice of field decides which actions are allowed.
        row(29, "profile", "ActionTO", "20", false); // no caller number here
        row(29, "profile", "ActionDTMF[0]", "20", true); // the keys offer it
        row(29, "profile", "ActionSTAR", "00", false); // no default in a profile
        // Menus.
        row(29, "menu", "MsgLng1", "499", true);
        row(29, "menu", "MsgLng1", "500", false);
        row(58, "menu", "MsgLng2", "0", true); // no message files: only 0
        row(58, "menu", "MsgLng3", "1", false);
        row(29, "menu", "WaitForAnswer", "0", true);
        row(29, "menu", "WaitInterDigit", "0", false);
        row(29, "menu", "Wait1stDigit", "0", true);
        row(29, "menu", "OvrProfileTimers", "1", true);
        row(29, "menu", "OvrProfileMenus", "2", false);
        row(29, "menu", "MenuNAMB", "99", true);
        row(58, "menu", "MenuBadInput", "40", false);
        row(29, "menu", "ActionTO", "00", true);
        row(29, "menu", "ActionFAX", "40", false); // no caller number here
        row(29, "menu", "ActionDTMF[5]", "40", true); // the keys offer it
    }
    void limits()
    {
        QFETCH(int, model);
        QFETCH(QByteArray, kind);
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, text);
        QFETCH(bool, accepted);

        QVERIFY(SelectModel(model));
        CaptureNotifier notifier;
        const auto table = newDeviceTable(kind);
        // Building the table must raise no message, so any message captured later can only come
        // from SetValue.
        QVERIFY(notifier.messages.isEmpty());
        LX_RECORD* record = table->FindRecord(key);
        QVERIFY(record);
        // The old value is kept so a refusal can be shown to leave the record unchanged.
        const QByteArray before = record->GetValue();
        QCOMPARE(record->SetValue(text), accepted);
        if (accepted) {
            // If an accepted text still raised a message, its text is shown; value(0) yields an
            // empty array when the list is empty.
            QVERIFY2(notifier.messages.isEmpty(), notifier.messages.value(0).constData());
        } else {
            // Exactly one message per refusal; a second one would show the value was reported
            // twice.
            QCOMPARE(notifier.messages.size(), 1);
            // Times and dates report a refusal themselves, without the record's key.
            const QByteArray type = record->Type->ClassName();
            if (type != "LX_TIME" && type != "LX_DATE_NOYEAR")
                QVERIFY(notifier.messages.first().startsWith(key + " (" + record->Description + ") : "));
            QCOMPARE(record->GetValue(), before);
        }
    }

    // Under model 29, 30 is outside DayProfile's 0..29. The message gives the key, the description
    // in parentheses, the value and the bounds. The captured bytes are CP1251 and are converted
    // before comparing.
    void aRangeMessageNamesTheBounds()
    {
        QVERIFY(SelectModel(29));
        CaptureNotifier notifier;
        const auto table = newDeviceTable("timetable");
        QVERIFY(!table->FindRecord("DayProfile")->SetValue("30"));
        QCOMPARE(Cp1251::toUnicode(notifier.takeLast()),
            QStringLiteral(
                "DayProfile (Дневной профиль) : 30 - вне диапазона допустимых значений: [0...29]"));
    }
};

QTEST_GUILESS_MAIN(tst_tables_field_limits)
#include "tst_tables_field_limits.moc"
