/*
 * Tests SplitDialString, which cuts a dial string into steps according to an LX_SPEC built from
 * the selected groups. A step lives in three parallel arrays of DialStringSteps: the recognised
 * pattern, its descriptive text and the digits it carries. The test first checks that the three
 * arrays have the same length, then compares them as "pattern|text|digits" strings converted from
 * CP1251. In the expected results, plain digits form steps with an empty pattern. A star
 * combination becomes its own step only when its group is selected and enough digits follow;
 * otherwise its star is dropped and its digits stay plain.
 */
#include "model/cp1251.h"
#include "model/dial_string_steps.h"
#include "model/lx_spec.h"

#include <QtTest>

namespace {

// One step as "pattern|text|digits", readable.
QStringList stepsOf(const DialStringSteps& steps)
{
    // All three arrays are indexed with the same i up to steps.count(). split() checks that their
    // sizes match before calling this.
    QStringList out;
    for (int i = 0; i < steps.count(); ++i) {
        out.append(Cp1251::toUnicode(steps.patterns.at(i)) + '|' + Cp1251::toUnicode(steps.texts.at(i)) + '|'
            + Cp1251::toUnicode(steps.digits.at(i)));
    }
    return out;
}

} // namespace

class tst_tables_dial_string : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void split_data()
    {
        QTest::addColumn<QByteArray>("groups"); // the selected groups, e.g. "01"
        QTest::addColumn<QByteArray>("dial");
        QTest::addColumn<QStringList>("steps");
        // The "**" becomes a step of its own with no digits, and it splits the surrounding digits
        // into two plain steps.
        QTest::newRow("star between digits") << QByteArray("0") << QByteArray("123**45")
                                             << QStringList { "|123|123", "**|Вставить *|", "|45|45" };
        QTest::newRow("play message") << QByteArray("01") << QByteArray("*95123")
                                      << QStringList { "*95123|Проиграть сообщение 123 из таблицы|123" };
        // One digit short of the full form, the combination is not recognised. Its star is dropped
        // and "9512" stays as plain digits.
        QTest::newRow("play message short of a digit")
            << QByteArray("01") << QByteArray("*9512") << QStringList { "|9512|9512" };
        QTest::newRow("skip digits") << QByteArray("4") << QByteArray("*507")
                                     << QStringList { "*507|Пропустить 7 цифр, X=1..9|7" };
        QTest::newRow("transfer default")
            << QByteArray("012") << QByteArray("*6*7*0")
            << QStringList { "*6|Флэш|", "*7|Пауза 1с|", "*0|Вставить номер |" };
        // "*815" takes exactly two digits, "15". The following "12" is left as a separate plain
        // step.
        QTest::newRow("two digits filled in")
            << QByteArray("1") << QByteArray("*81512")
            << QStringList { "*815|Ждать сигнала готовности 15 секунд|15", "|12|12" };
        // Once "*9005" has taken its two digits, the "*93" that follows is read as a new
        // combination, not as more digits of the first.
        QTest::newRow("pause, not another *9 entry") << QByteArray(
            "1") << QByteArray("*9005*93") << QStringList { "*9005|Пауза 05 секунд|05", "*93|Новый звонок|" };
        QTest::newRow("pound") << QByteArray("0") << QByteArray("12*1")
                               << QStringList { "|12|12", "*1|Вставить #|" };
        // With only group 0 selected, "*6" is not recognised, so only "61" survives.
        QTest::newRow("combination outside the groups: star dropped")
            << QByteArray("0") << QByteArray("*61") << QStringList { "|61|61" };
        // With no group selected, neither star forms a combination; both are dropped and only "5"
        // remains.
        QTest::newRow("no groups") << QByteArray() << QByteArray("**5") << QStringList { "|5|5" };
        // The blanks, the 'a' and the trailing '*' are discarded. The '#' is discarded too, but it
        // still ends the first digit step, so "12" and "3" become separate steps.
        QTest::newRow("blanks around, other characters dropped")
            << QByteArray("0") << QByteArray("  12#3 a*") << QStringList { "|12|12", "|3|3" };
        // A string of blanks yields no steps at all, whatever groups are selected.
        QTest::newRow("empty") << QByteArray("01234") << QByteArray("   ") << QStringList {};
        QTest::newRow("last numbers")
            << QByteArray("3") << QByteArray("*40*41*42")
            << QStringList {
                   "*40|Вставить последний номер, на который был произведен перевод звонка|",
                   "*41|Вставить последний номер почтового ящика, к которому был доступ|",
                   "*42|Вставить последний номер внутреннего абонента, полученный от УАТС|",
               };
        QTest::newRow("menu jump") << QByteArray("1") << QByteArray("*9407")
                                   << QStringList { "*9407|Перейти к меню 07|07" };
        QTest::newRow("digit classes")
            << QByteArray("4") << QByteArray("*513*529")
            << QStringList { "*513|Следующие 3 цифр - цифры номера внутреннего абонента, X=1..9|3",
                   "*529|Следующие 9 цифр - цифры номера вызывающего абонента, X=1..9|9" };
        // "*8" needs digits and finds a star after it, so its star is dropped and "8" becomes
        // plain. The "*7" after it is still recognised on its own.
        QTest::newRow("X run needs digits")
            << QByteArray("1") << QByteArray("*8*7") << QStringList { "|8|8", "*7|Пауза 1с|" };
    }
    void split()
    {
        QFETCH(QByteArray, groups);
        QFETCH(QByteArray, dial);
        QFETCH(QStringList, steps);

        // One flag per group, taken from whether the digits '0' to '4' appear in the row's groups,
        // in that order.
        const LX_SPEC spec(groups.contains('0'), groups.contains('1'), groups.contains('2'),
            groups.contains('3'), groups.contains('4'));
        const DialStringSteps split = SplitDialString(dial, spec);
        QCOMPARE(split.patterns.size(), split.texts.size());
        QCOMPARE(split.digits.size(), split.texts.size());
        QCOMPARE(stepsOf(split), steps);
    }
};

QTEST_GUILESS_MAIN(tst_tables_dial_string)
#include "tst_tables_dial_string.moc"
