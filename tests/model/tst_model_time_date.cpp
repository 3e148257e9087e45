/*
 * Checks three time and date value types against their stored and display forms: LX_TIME stores
 * hhmm and shows hh:mm, LX_DATE_NOYEAR stores ddmm and shows dd.mm, and LX_DATE stores ddmmyy and
 * shows dd.mm.yyyy. Data-driven slots feed SetValue with texts and compare whether each is
 * accepted, the value kept, and the message boxes caught by CaptureNotifier, rendered as Unicode.
 * Typing slots probe IsKeyAllowed with a fixed key alphabet against a partly typed text. Further
 * cases cover the century rule of DateText::parseDate for two-digit years and the independence of
 * parsing from the default QLocale.
 */
#include "model/cp1251.h"
#include "model/date_text.h"
#include "model/lx_date.h"
#include "model/lx_date_noyear.h"
#include "model/lx_time.h"
#include "support/capture_notifier.h"

#include <QtTest>

namespace {

// Joins the captured CP1251 messages as Unicode with " | ". No messages gives an empty string,
// which matches the QString() column of accepted rows.
QString readable(const QByteArrayList& messages)
{
    QStringList texts;
    for (const QByteArray& m : messages)
        texts.append(Cp1251::toUnicode(m));
    return texts.join(QLatin1String(" | "));
}

// Each refusal message is the echoed text followed by one of these suffixes.
const QString kBadTime = QStringLiteral(" - Недопустимый формат времени");
const QString kBadDate = QStringLiteral(" - Недопустимый формат даты");

} // namespace

class tst_model_time_date : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void construction()
    {
        LX_TIME time;
        QCOMPARE(time.Value, QByteArray("0000"));
        QCOMPARE(time.Default, QByteArray("0000"));
        QCOMPARE(time.MinLength, 4);
        QCOMPARE(time.MaxLength, 4);
        QCOMPARE(time.AllowedChars, QByteArray("0123456789\b"));
        QCOMPARE(Cp1251::toUnicode(time.GetHint()), QStringLiteral("Время в формате hhmm"));
        QCOMPARE(Cp1251::toUnicode(time.RangeMessage), QStringLiteral("Недопустимый формат времени"));

        CaptureNotifier notifier;
        // A value passed to the constructor is not validated: it becomes both Value and Default,
        // and no box is raised.
        LX_TIME unchecked("9999"); // taken as it is
        QCOMPARE(unchecked.Value, QByteArray("9999"));
        QCOMPARE(unchecked.Default, QByteArray("9999"));
        QVERIFY(notifier.messages.isEmpty());

        LX_DATE_NOYEAR day;
        QCOMPARE(day.Value, QByteArray("0101"));
        QCOMPARE(day.MaxLength, 4);
        QCOMPARE(Cp1251::toUnicode(day.GetHint()), QStringLiteral("Дата в формате ddmm"));
        QCOMPARE(Cp1251::toUnicode(day.RangeMessage), QStringLiteral("Недопустимый формат даты"));

        LX_DATE date;
        QCOMPARE(date.Value, QByteArray("010101"));
        QCOMPARE(date.MinLength, 6);
        QCOMPARE(date.MaxLength, 6);
        // The last two letters of the caption are Cyrillic.
        QCOMPARE(
            date.GetHint(), QByteArray("\xC4\xE0\xF2\xE0 \xE2 \xF4\xEE\xF0\xEC\xE0\xF2\xE5 ddmm\xF3\xF3"));
        QCOMPARE(Cp1251::toUnicode(date.RangeMessage), QStringLiteral("Недопустимый формат даты"));
    }

    // --- LX_TIME ---

    void timeSetValue_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("stored"); // empty: refused
        QTest::addColumn<QString>("box");
        QTest::newRow("stored form") << QByteArray("2359") << QByteArray("2359") << QString();
        QTest::newRow("display form") << QByteArray("09:30") << QByteArray("0930") << QString();
        QTest::newRow("midnight") << QByteArray("0000") << QByteArray("0000") << QString();
        // Refused texts are echoed in display form. A colon is put after the first two characters
        // unless the text already has one, so "930" shows as 93:0 and "1" as 1:.
        QTest::newRow("hour 24") << QByteArray("2400") << QByteArray() << "24:00" + kBadTime;
        QTest::newRow("minute 60") << QByteArray("12:60") << QByteArray() << "12:60" + kBadTime;
        QTest::newRow("three digits") << QByteArray("930") << QByteArray() << "93:0" + kBadTime;
        QTest::newRow("short display form") << QByteArray("9:30") << QByteArray() << "9:30" + kBadTime;
        QTest::newRow("seconds") << QByteArray("09:30:00") << QByteArray() << "09:30:00" + kBadTime;
        QTest::newRow("colon misplaced") << QByteArray("093:0") << QByteArray() << "093:0" + kBadTime;
        QTest::newRow("letters") << QByteArray("12ab") << QByteArray() << "12:ab" + kBadTime;
        QTest::newRow("sign") << QByteArray("+1:30") << QByteArray() << "+1:30" + kBadTime;
        QTest::newRow("one character") << QByteArray("1") << QByteArray() << "1:" + kBadTime;
        // Empty text is refused too, and its box shows only the inserted colon.
        QTest::newRow("empty") << QByteArray() << QByteArray() << ":" + kBadTime;
    }
    void timeSetValue()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, stored);
        QFETCH(QString, box);
        CaptureNotifier notifier;
        // Starting from 1200 shows that a refusal keeps the previous value, not the default 0000.
        LX_TIME time("1200");
        const bool accepted = time.SetValue(text);
        QCOMPARE(accepted, !stored.isEmpty());
        QCOMPARE(time.GetValue(), accepted ? stored : QByteArray("1200"));
        QCOMPARE(readable(notifier.messages), box);
    }

    void timeShowsWithColon()
    {
        CaptureNotifier notifier;
        LX_TIME time;
        QVERIFY(time.SetText("2359"));
        QCOMPARE(time.GetText(), QByteArray("23:59"));
        // The display form from GetText is accepted back by SetText and stored without the colon.
        QVERIFY(time.SetText(time.GetText()));
        QCOMPARE(time.GetValue(), QByteArray("2359"));
        QVERIFY(notifier.messages.isEmpty());
    }

    void timeTyping_data()
    {
        QTest::addColumn<QByteArray>("current");
        QTest::addColumn<QByteArray>("allowed"); // every key that passes, from a fixed alphabet
        // The first hour digit is 0-2, and after a 2 only 0-3 may follow, so the hour stays below
        // 24. After two digits only the colon passes.
        QTest::newRow("empty") << QByteArray() << QByteArray("\b012");
        QTest::newRow("after 2") << QByteArray("2") << QByteArray("\b0123");
        QTest::newRow("after 1") << QByteArray("1") << QByteArray("\b0123456789");
        QTest::newRow("after 0") << QByteArray("0") << QByteArray("\b0123456789");
        QTest::newRow("hours typed") << QByteArray("23") << QByteArray("\b:");
        // Minute tens go only up to 5. Backspace passes at every length up to the complete hh:mm.
        QTest::newRow("colon typed") << QByteArray("23:") << QByteArray("\b012345");
        QTest::newRow("tens of minutes") << QByteArray("23:5") << QByteArray("\b0123456789");
        QTest::newRow("complete") << QByteArray("23:59") << QByteArray("\b");
        // Past five characters nothing passes, not even backspace.
        QTest::newRow("overlong") << QByteArray("23:590") << QByteArray();
    }
    void timeTyping()
    {
        QFETCH(QByteArray, current);
        QFETCH(QByteArray, allowed);
        LX_TIME time;
        QByteArray passed;
        // Keys are tried in the order of this alphabet, so the passed keys come out in that order.
        for (const char key : QByteArray("\b0123456789:.-+ a"))
            if (time.IsKeyAllowed(key, current))
                passed += key;
        QCOMPARE(passed, allowed);
    }

    // --- LX_DATE_NOYEAR ---

    void dayMonthSetValue_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("stored"); // empty: refused
        QTest::addColumn<QString>("box");
        // With no year, 29 February is accepted, while 30 and 31 February and 31 April are
        // refused.
        QTest::newRow("leap day") << QByteArray("2902") << QByteArray("2902") << QString();
        QTest::newRow("display form") << QByteArray("31.12") << QByteArray("3112") << QString();
        QTest::newRow("first of January") << QByteArray("0101") << QByteArray("0101") << QString();
        // Refused texts get a dot after the first two characters unless they hold one. So "3102"
        // shows as 31.02, and empty text as a lone dot.
        QTest::newRow("31 February") << QByteArray("3102") << QByteArray() << "31.02" + kBadDate;
        QTest::newRow("30 February") << QByteArray("3002") << QByteArray() << "30.02" + kBadDate;
        QTest::newRow("31 April") << QByteArray("3104") << QByteArray() << "31.04" + kBadDate;
        QTest::newRow("month 13") << QByteArray("0113") << QByteArray() << "01.13" + kBadDate;
        QTest::newRow("day 0") << QByteArray("0001") << QByteArray() << "00.01" + kBadDate;
        // One-digit parts would be stored cut ("1.2"), so only dd.mm is taken.
        QTest::newRow("one-digit parts") << QByteArray("1.2") << QByteArray() << "1.2" + kBadDate;
        // A dotted text with a year is refused: only ddmm or dd.mm is taken.
        QTest::newRow("with a year") << QByteArray("01.02.2003") << QByteArray() << "01.02.2003" + kBadDate;
        QTest::newRow("letters") << QByteArray("ab12") << QByteArray() << "ab.12" + kBadDate;
        QTest::newRow("empty") << QByteArray() << QByteArray() << "." + kBadDate;
    }
    void dayMonthSetValue()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, stored);
        QFETCH(QString, box);
        CaptureNotifier notifier;
        LX_DATE_NOYEAR day;
        // A valid start value other than the default 0101, so a refusal can be told from a reset.
        QVERIFY(day.SetValue("1506"));
        const bool accepted = day.SetValue(text);
        QCOMPARE(accepted, !stored.isEmpty());
        QCOMPARE(day.GetValue(), accepted ? stored : QByteArray("1506"));
        QCOMPARE(readable(notifier.messages), box);
    }

    void dayMonthShowsWithDot()
    {
        LX_DATE_NOYEAR day;
        QVERIFY(day.SetValue("2902"));
        QCOMPARE(day.GetText(), QByteArray("29.02"));
    }

    void dayMonthTyping_data()
    {
        QTest::addColumn<QByteArray>("current");
        QTest::addColumn<QByteArray>("allowed");
        // The first day digit is 0-3. After a 3 only 0 or 1 may follow, and after a 0 only 1-9, so
        // neither 00 nor 32 can be typed.
        QTest::newRow("empty") << QByteArray() << QByteArray("\b0123");
        QTest::newRow("after 3") << QByteArray("3") << QByteArray("\b01");
        QTest::newRow("after 0") << QByteArray("0") << QByteArray("\b123456789");
        QTest::newRow("after 1") << QByteArray("1") << QByteArray("\b0123456789");
        QTest::newRow("day typed") << QByteArray("31") << QByteArray("\b.");
        QTest::newRow("dot typed") << QByteArray("31.") << QByteArray("\b01");
        // After a month digit of 1 only 0-2 may follow, and after 0 only 1-9, so 00 and 13 cannot
        // be typed.
        QTest::newRow("after month 1") << QByteArray("31.1") << QByteArray("\b012");
        QTest::newRow("after month 0") << QByteArray("31.0") << QByteArray("\b123456789");
        QTest::newRow("complete") << QByteArray("31.12") << QByteArray("\b");
        QTest::newRow("overlong") << QByteArray("31.120") << QByteArray();
    }
    void dayMonthTyping()
    {
        QFETCH(QByteArray, current);
        QFETCH(QByteArray, allowed);
        LX_DATE_NOYEAR day;
        QByteArray passed;
        for (const char key : QByteArray("\b0123456789:.-+ a"))
            if (day.IsKeyAllowed(key, current))
                passed += key;
        QCOMPARE(passed, allowed);
    }

    // --- LX_DATE ---

    void dateSetValue_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("stored"); // empty: refused
        QTest::addColumn<QString>("box");
        // The stored two-digit year is read as 20yy. So 290204 is 29 February 2004, a leap year,
        // while 290201 is refused because 2001 is not.
        QTest::newRow("stored form") << QByteArray("010203") << QByteArray("010203") << QString();
        QTest::newRow("display form") << QByteArray("01.02.2003") << QByteArray("010203") << QString();
        QTest::newRow("end of the century") << QByteArray("311299") << QByteArray("311299") << QString();
        QTest::newRow("leap day") << QByteArray("290204") << QByteArray("290204") << QString();
        // A refused text in stored form is echoed as dd.mm.20yy. So "0102" shows as 01.02.20, with
        // no year digits, and empty text as ..20.
        QTest::newRow("no leap day") << QByteArray("290201") << QByteArray() << "29.02.2001" + kBadDate;
        QTest::newRow("month 13") << QByteArray("011303") << QByteArray() << "01.13.2003" + kBadDate;
        QTest::newRow("day 32") << QByteArray("32.01.2003") << QByteArray() << "32.01.2003" + kBadDate;
        QTest::newRow("one-digit parts") << QByteArray("1.2.2003") << QByteArray() << "1.2.2003" + kBadDate;
        // The stored form has room for dd, mm and yy of the 2000s only: a dotted text with a
        // two-digit year or of another century would be stored cut or shifted.
        QTest::newRow("two-digit year") << QByteArray("01.02.03") << QByteArray() << "01.02.03" + kBadDate;
        QTest::newRow("other century") << QByteArray("01.02.1999") << QByteArray() << "01.02.1999" + kBadDate;
        QTest::newRow("four digits") << QByteArray("0102") << QByteArray() << "01.02.20" + kBadDate;
        QTest::newRow("letters") << QByteArray("01ab03") << QByteArray() << "01.ab.2003" + kBadDate;
        QTest::newRow("empty") << QByteArray() << QByteArray() << "..20" + kBadDate;
    }
    void dateSetValue()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, stored);
        QFETCH(QString, box);
        CaptureNotifier notifier;
        LX_DATE date;
        // A valid start value other than the default 010101, so a refusal can be told from a
        // reset.
        QVERIFY(date.SetValue("150607"));
        const bool accepted = date.SetValue(text);
        QCOMPARE(accepted, !stored.isEmpty());
        QCOMPARE(date.GetValue(), accepted ? stored : QByteArray("150607"));
        QCOMPARE(readable(notifier.messages), box);
    }

    void dateShowsTheFullYear()
    {
        LX_DATE date;
        QVERIFY(date.SetValue("010203"));
        // GetText shows the four-digit year, and SetText turns it back into ddmmyy.
        QCOMPARE(date.GetText(), QByteArray("01.02.2003"));
        QVERIFY(date.SetText(date.GetText()));
        QCOMPARE(date.GetValue(), QByteArray("010203"));
    }

    // Validate, unlike SetValue, also takes a dotted two-digit year and still checks leap days.
    // Each refusal raises exactly one box.
    void dateValidateTakesBothYearForms_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("four-digit year") << QByteArray("29.02.2004") << true;
        QTest::newRow("two-digit year") << QByteArray("29.02.04") << true;
        QTest::newRow("two-digit year, no leap day") << QByteArray("29.02.01") << false;
        QTest::newRow("three-digit year") << QByteArray("01.02.200") << false;
        QTest::newRow("stored form") << QByteArray("010203") << false;
        QTest::newRow("slashes") << QByteArray("01/02/2003") << false;
    }
    void dateValidateTakesBothYearForms()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, valid);
        CaptureNotifier notifier;
        LX_DATE date;
        QCOMPARE(date.Validate(text), valid);
        QCOMPARE(notifier.messages.size(), valid ? 0 : 1);
    }

    void dateHasNoTypingFilter()
    {
        // Every key in the alphabet passes, even when the current text is longer than any date.
        LX_DATE date;
        for (const char key : QByteArray("\b0123456789:.-+ a"))
            QVERIFY(date.IsKeyAllowed(key, "01.02.2003 and more"));
    }

    void twoDigitYearsBelongToTheCurrentCentury()
    {
        QDate date;
        // The third argument is a reference date, and a two-digit year is placed in its century.
        // So 03 becomes 2103 against 2150 and 2003 against 2024, while a four-digit year is kept
        // as written.
        QVERIFY(DateText::parseDate("01.02.03", &date, QDate(2150, 6, 1)));
        QCOMPARE(date, QDate(2103, 2, 1));
        QVERIFY(DateText::parseDate("01.02.03", &date, QDate(2024, 6, 1)));
        QCOMPARE(date, QDate(2003, 2, 1));
        QVERIFY(DateText::parseDate("01.02.1903", &date, QDate(2024, 6, 1)));
        QCOMPARE(date, QDate(1903, 2, 1));
    }

    void parsingIgnoresTheRegionalSettings()
    {
        // The default locale is saved so it can be put back.
        const QLocale previous;
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); // month first, "/" separator
        CaptureNotifier notifier;
        LX_DATE date;
        LX_DATE_NOYEAR day;
        LX_TIME time;
        const bool dateAccepted = date.SetValue("31.12.2099");
        const bool dayAccepted = day.SetValue("3112");
        const bool timeAccepted = time.SetValue("2330");
        // The locale is put back before any check, because a failed QVERIFY returns from the slot
        // and would leave en_US for later tests.
        QLocale::setDefault(previous);
        QVERIFY(dateAccepted);
        QVERIFY(dayAccepted);
        QVERIFY(timeAccepted);
        // 31.12.2099 is read day first whatever the locale, and stored as 311299.
        QCOMPARE(date.GetValue(), QByteArray("311299"));
        QVERIFY(notifier.messages.isEmpty());
    }
};

QTEST_GUILESS_MAIN(tst_model_time_date)
#include "tst_model_time_date.moc"
