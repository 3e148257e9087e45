/*
 * Tests how LX_MESSAGE reads a colon-separated descriptor given to SetValue. The third field is a
 * size turned into a duration. The fourth, when present, is a twelve-digit stamp read as two
 * digits each for year, month, day, hour, minute and second. The file name joins stamp, duration
 * and the second field. A descriptor without the field a reader needs makes that reader return
 * false, while stamp digits that form no valid date or time throw LX_ERROR. Which day counts as
 * today is passed in or supplied through installTodaySource.
 */
#include "model/lx_error.h"
#include "model/lx_message.h"

#include <QtTest>
#include <memory>

namespace {

// Each row gets its own message, so no state carries over between calls.
std::unique_ptr<LX_MESSAGE> message(const QByteArray& descriptor)
{
    auto m = std::make_unique<LX_MESSAGE>();
    m->SetValue(descriptor);
    return m;
}

// Returns the same day as the stamp used in todayCanBeFixed.
QDate fixedToday()
{
    return QDate(2007, 8, 15);
}

} // namespace

class tst_model_message_data : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void durationSeconds_data()
    {
        QTest::addColumn<QByteArray>("descriptor");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QByteArray>("text");
        // Seconds are the size divided by 4000, rounded down: 8000 gives 2, 3999 gives 0, and
        // 500000 gives 125, shown as "2:05".
        QTest::newRow("two seconds") << QByteArray("1:77:8000:070815103000") << true << 2
                                     << QByteArray("0:02");
        QTest::newRow("just under a second")
            << QByteArray("1:77:3999:070815103000") << true << 0 << QByteArray("0:00");
        QTest::newRow("one second") << QByteArray("1:77:4000:070815103000") << true << 1
                                    << QByteArray("0:01");
        QTest::newRow("minutes") << QByteArray("1:77:500000:070815103000") << true << 125
                                 << QByteArray("2:05");
        // Minutes are not padded and may pass 9, as in "10:00".
        QTest::newRow("ten minutes") << QByteArray("1:77:2400000:070815103000") << true << 600
                                     << QByteArray("10:00");
        // The stamp is not needed for the duration; three fields are enough.
        QTest::newRow("size is the last field") << QByteArray("1:77:4000") << true << 1 << QByteArray("0:01");
        QTest::newRow("one colon") << QByteArray("1:77") << false << 0 << QByteArray("0:00");
        QTest::newRow("not set") << QByteArray("-") << false << 0 << QByteArray("0:00");
        QTest::newRow("size not a number")
            << QByteArray("1:77:abc:070815103000") << false << 0 << QByteArray("0:00");
        // An empty size field fails just as a non-number does.
        QTest::newRow("size empty") << QByteArray("1:77::070815103000") << false << 0 << QByteArray("0:00");
    }
    void durationSeconds()
    {
        QFETCH(QByteArray, descriptor);
        QFETCH(bool, ok);
        QFETCH(int, seconds);
        QFETCH(QByteArray, text);
        const auto m = message(descriptor);
        // Starting at -1 shows the reader sets its out value even on failure, to 0.
        int read = -1;
        QCOMPARE(m->MessageDurationSeconds(read), ok);
        QCOMPARE(read, seconds);
        QCOMPARE(m->MessageDurationText(), text);
    }

    void dateAndTime()
    {
        const auto m = message("1:77:8000:070815103005");
        QDate date;
        QTime time;
        QVERIFY(m->MessageDate(date));
        QVERIFY(m->MessageTime(time));
        QCOMPARE(date, QDate(2007, 8, 15));
        QCOMPARE(time, QTime(10, 30, 5));

        const auto noStamp = message("1:77:8000");
        QVERIFY(!noStamp->MessageDate(date));
        // Both out values held the earlier result, so the failing calls clear them.
        QVERIFY(date.isNull());
        QVERIFY(!noStamp->MessageTime(time));
        QVERIFY(time.isNull());
    }

    void badStampDigitsRaise_data()
    {
        QTest::addColumn<QByteArray>("descriptor");
        QTest::addColumn<bool>("badDate");
        QTest::addColumn<bool>("badTime");
        QTest::newRow("month 13") << QByteArray("1:77:8000:071315103000") << true << false;
        // Digits in range that form no real date still throw.
        QTest::newRow("30 February") << QByteArray("1:77:8000:070230103000") << true << false;
        QTest::newRow("letter in the year") << QByteArray("1:77:8000:0a0815103000") << true << false;
        QTest::newRow("hour 25") << QByteArray("1:77:8000:070815250000") << false << true;
        QTest::newRow("minute 60") << QByteArray("1:77:8000:070815106000") << false << true;
        // A stamp of six digits still gives a date, but reading the time throws.
        QTest::newRow("no time") << QByteArray("1:77:8000:070815") << false << true;
        // An empty stamp throws for both parts, unlike a missing fourth field, which only returns
        // false.
        QTest::newRow("empty stamp") << QByteArray("1:77:8000:") << true << true;
    }
    void badStampDigitsRaise()
    {
        QFETCH(QByteArray, descriptor);
        QFETCH(bool, badDate);
        QFETCH(bool, badTime);
        const auto m = message(descriptor);
        QDate date;
        QTime time;
        if (badDate)
            QVERIFY_THROWS_EXCEPTION(LX_ERROR, m->MessageDate(date));
        else
            QVERIFY(m->MessageDate(date));
        if (badTime)
            QVERIFY_THROWS_EXCEPTION(LX_ERROR, m->MessageTime(time));
        else
            QVERIFY(m->MessageTime(time));
        // Every row has a bad date or time, so the text built from both throws as well.
        QVERIFY_THROWS_EXCEPTION(LX_ERROR, m->MessageDateTimeText(QDate(2000, 1, 1)));
    }

    void dateTimeText_data()
    {
        QTest::addColumn<QByteArray>("descriptor");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("today") << QByteArray("1:77:8000:070815103000") << QDate(2007, 8, 15)
                               << QByteArray("10:30");
        QTest::newRow("today, early")
            << QByteArray("1:77:8000:070815090559") << QDate(2007, 8, 15) << QByteArray("9:05");
        QTest::newRow("midnight") << QByteArray("1:77:8000:070815000000") << QDate(2007, 8, 15)
                                  << QByteArray("0:00");
        // On any other day the text becomes day.month.four-digit-year followed by the time.
        QTest::newRow("yesterday") << QByteArray("1:77:8000:070815103000") << QDate(2007, 8, 16)
                                   << QByteArray("15.08.2007 10:30");
        // The same day and month in another year is not today, so the full date is shown.
        QTest::newRow("another year")
            << QByteArray("1:77:8000:070105090500") << QDate(2008, 1, 5) << QByteArray("05.01.2007 9:05");
        QTest::newRow("two colons") << QByteArray("1:77:8000") << QDate(2007, 8, 15)
                                    << QByteArray("<BAD DATE>");
        // With no stamp at all, the text is a fixed marker instead of an exception.
        QTest::newRow("not set") << QByteArray("-") << QDate(2007, 8, 15) << QByteArray("<BAD DATE>");
    }
    void dateTimeText()
    {
        QFETCH(QByteArray, descriptor);
        QFETCH(QDate, today);
        QFETCH(QByteArray, text);
        QCOMPARE(message(descriptor)->MessageDateTimeText(today), text);
    }

    void todayCanBeFixed()
    {
        const auto m = message("1:77:8000:070815103000");
        // installTodaySource returns the source it replaces, and restoring it before the checks
        // keeps a failing QCOMPARE from leaving the fixed day installed.
        const LX_MESSAGE::TodaySource previous = LX_MESSAGE::installTodaySource(&fixedToday);
        const QByteArray fixed = m->MessageDateTimeText();
        LX_MESSAGE::installTodaySource(previous);
        QCOMPARE(fixed, QByteArray("10:30"));
        QCOMPARE(m->MessageDateTimeText(), QByteArray("15.08.2007 10:30")); // the real today is later
    }

    void fileName_data()
    {
        QTest::addColumn<QByteArray>("descriptor");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("two seconds") << QByteArray("1:77:8000:070815103000") << true
                                     << QByteArray("070815103000-0m02s-77.wav");
        QTest::newRow("one minute") << QByteArray("5:ABC:240000:070315143005") << true
                                    << QByteArray("070315143005-1m00s-ABC.wav");
        QTest::newRow("size not a number")
            << QByteArray("1:77:x:070815103000") << true << QByteArray("070815103000-0m00s-77.wav");
        QTest::newRow("empty name field")
            << QByteArray("1::8000:070815103000") << true << QByteArray("070815103000-0m02s-.wav");
        QTest::newRow("two colons") << QByteArray("1:77:8000") << false << QByteArray();
        QTest::newRow("not set") << QByteArray("-") << false << QByteArray();
        // Device texts never lead the file out of its folder.
        QTest::newRow("slashes") << QByteArray("1:../../etc:8000:070815103000/..") << true
                                 << QByteArray("070815103000_..-0m02s-.._.._etc.wav");
        QTest::newRow("backslash and control") << QByteArray("1:a\\b\r:8000:0708\n15103000") << true
                                               << QByteArray("0708_15103000-0m02s-a_b_.wav");
    }
    void fileName()
    {
        QFETCH(QByteArray, descriptor);
        QFETCH(bool, ok);
        QFETCH(QByteArray, name);
        // The preset text shows that a failing call leaves the argument untouched.
        QByteArray made = "unchanged";
        QCOMPARE(message(descriptor)->MessageFileName(made), ok);
        QCOMPARE(made, ok ? name : QByteArray("unchanged"));
    }
};

QTEST_GUILESS_MAIN(tst_model_message_data)
#include "tst_model_message_data.moc"
