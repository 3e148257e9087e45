/*
 * Checks the clock and device-information editor panels on a settings base built for each device
 * model. Each test function gets a new SettingsEditorsFixture in init, builds the base for its
 * model row, then loads the panel with LoadTable. It compares the widgets with the table's
 * records: shown values, bindings, tooltips taken from the record hints and read-only state. For
 * the clock it also checks that picked values are stored back.
 */
#include "ui/editors/settings_fixture.h"
#include "ui/editors/ted_clock.h"
#include "ui/editors/ted_deviceinfo.h"
#include "model/cp1251.h"
#include "model/table_editors.h"
#include "support/capture_notifier.h"
#include "tables/lx_table_clock.h"
#include "tables/lx_table_deviceinfo.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTimeEdit>

class tst_editors_device_panels : public QObject {
    Q_OBJECT
private:
    // Rebuilt for every test function and data row, because init and cleanup run around each of
    // them.
    std::unique_ptr<SettingsEditorsFixture> m_fixture;

    // ed_clock and ed_deviceinfo are the frames made by the fixture; these casts give access to
    // their widgets.
    Ted_clock* clockEditor() { return static_cast<Ted_clock*>(ed_clock); }
    Ted_deviceinfo* infoEditor() { return static_cast<Ted_deviceinfo*>(ed_deviceinfo); }
    LX_TABLE* clock() { return SettingsEditorsFixture::base().clock.get(); }
    LX_TABLE* info() { return SettingsEditorsFixture::base().deviceInfo.get(); }

private slots:
    void init() { m_fixture = std::make_unique<SettingsEditorsFixture>(); }
    void cleanup() { m_fixture.reset(); }

    // The clock panel shows the stored date and time and stores what is picked.
    void clockPanel_data() { addModelRows(); }
    void clockPanel()
    {
        QFETCH(int, model);
        m_fixture->buildBase(model);
        // The table's Editor must be the shared frame the fixture created.
        QCOMPARE(clock()->Editor, ed_clock);
        clockEditor()->LoadTable(clock());
        QCOMPARE(clockEditor()->stCaption->text(), QStringLiteral("часы"));
        // A newly built base holds 1 January 2001, 00:00:00.
        QCOMPARE(clockEditor()->dtDate->date(), QDate(2001, 1, 1));
        QCOMPARE(clockEditor()->dtTime->time(), QTime(0, 0, 0));
        QCOMPARE(TLX_EDITOR::boundRecord(clockEditor()->dtDate), clock()->FindRecord("Date"));
        QCOMPARE(TLX_EDITOR::boundRecord(clockEditor()->dtTime), clock()->FindRecord("Time"));
        QCOMPARE(clockEditor()->dtDate->toolTip(), Cp1251::toUnicode(clock()->FindRecord("Date")->Type->GetHint()));

        CaptureNotifier notifier;
        // One pick is split over three records: the date is stored as "311224", hours and minutes
        // as "2359", and the seconds as "58" in their own record.
        clockEditor()->dtDate->setDate(QDate(2024, 12, 31));
        clockEditor()->dtTime->setTime(QTime(23, 59, 58));
        QCOMPARE(clock()->FindRecord("Date")->GetValue(), QByteArray("311224"));
        QCOMPARE(clock()->FindRecord("Time")->GetValue(), QByteArray("2359"));
        QCOMPARE(clock()->FindRecord("Seconds")->GetValue(), QByteArray("58"));
        // State becomes 4 and no message is sent.
        QCOMPARE(clock()->State, qint8(4));
        QCOMPARE(notifier.messages, QByteArrayList());

        // Loaded again, it shows what was stored.
        QVERIFY(clock()->FindRecord("Time")->SetValue("0705"));
        clockEditor()->LoadTable(clock());
        QCOMPARE(clockEditor()->dtTime->time(), QTime(7, 5, 58));
        QCOMPARE(clock()->FindRecord("Seconds")->GetValue(), QByteArray("58"));
    }

    // The device-information panel shows four read-only fields, the free memory in minutes.
    void deviceInfoPanel_data() { addModelRows(); }
    void deviceInfoPanel()
    {
        QFETCH(int, model);
        m_fixture->buildBase(model);
        QCOMPARE(info()->Editor, ed_deviceinfo);
        // One byte short of five minutes shows "4", so the panel counts whole minutes only.
        QVERIFY(info()->FindRecord("FreeSpaceBytes")->SetValue(QByteArray::number(5 * kBytesPerAudioMinute - 1)));
        QVERIFY(info()->FindRecord("SoftVer")->SetText("1.02.03"));
        infoEditor()->LoadTable(info());
        QCOMPARE(infoEditor()->stCaption->text(), QStringLiteral("данные о системе"));
        QCOMPARE(infoEditor()->me_0->text(), QStringLiteral("0"));
        QCOMPARE(infoEditor()->me_2->text(), QStringLiteral("1.02.03"));
        // me_3 shows the selected model number.
        QCOMPARE(infoEditor()->me_3->text(), QString::number(model));
        QCOMPARE(infoEditor()->me_9->text(), QStringLiteral("4"));
        QCOMPARE(TLX_EDITOR::boundRecord(infoEditor()->me_9), info()->FindRecord("FreeSpaceBytes"));
        QCOMPARE(TLX_EDITOR::boundRecord(infoEditor()->me_0), info()->FindRecord("ModelCode"));
        QCOMPARE(infoEditor()->me_2->toolTip(), Cp1251::toUnicode(info()->FindRecord("SoftVer")->Type->GetHint()));
        for (QLineEdit* box : { infoEditor()->me_0, infoEditor()->me_2, infoEditor()->me_3, infoEditor()->me_9 })
            QVERIFY(box->isReadOnly());
        // Text that is not a number gives 0 minutes.
        QCOMPARE(FreeMinutes("abc"), 0);
        QCOMPARE(FreeMinutes("240000"), 1);
    }
};

QTEST_MAIN(tst_editors_device_panels)
#include "tst_editors_device_panels.moc"
