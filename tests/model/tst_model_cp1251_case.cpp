/*
 * Checks the case-folding helpers for the single-byte Cyrillic code page against Qt's Unicode
 * rules. One test walks all 256 byte values: it decodes each byte, lowers the text and encodes it
 * again, and falls back to the byte itself when that round trip fails. A data-driven test then
 * feeds pairs to compareNoCase in both orders. For equal pairs it also requires the same hash and
 * the same lower-cased bytes.
 */
#include "model/cp1251.h"
#include "model/cp1251_case.h"

#include <QtTest>

class tst_model_cp1251_case : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void lowerCaseAgreesWithUnicodeForEveryByte()
    {
        for (int b = 0; b < 256; ++b) {
            const QByteArray one(1, char(b));
            const QString text = Cp1251::toUnicode(one);
            QByteArray expected = Cp1251::fromUnicode(text.toLower());
            // The lower form is rejected if it does not encode to exactly one byte or if it
            // decodes back to different text, so such bytes must map to themselves.
            if (expected.size() != 1 || Cp1251::toUnicode(expected) != text.toLower())
                expected = one; // no lower-case letter of its own in the code page
            QVERIFY2(Cp1251::toLower(char(b)) == expected.at(0), qPrintable(QString::number(b, 16)));
        }
    }

    void compare_data()
    {
        QTest::addColumn<QByteArray>("a");
        QTest::addColumn<QByteArray>("b");
        QTest::addColumn<int>("order"); // sign of compareNoCase
        QTest::newRow("latin") << QByteArray("Password[1]") << QByteArray("PASSWORD[1]") << 0;
        QTest::newRow("cyrillic") << CP("СodeXferLocal") << CP("сODEXFERLOCAL") << 0;
        QTest::newRow("yo") << CP("Ёж") << CP("ёЖ") << 0;
        QTest::newRow("ukrainian") << CP("ЇҐЄІ") << CP("їґєі") << 0;
        // The two letters look alike but are different bytes, so they must not compare equal; -1
        // means the Latin byte sorts first.
        QTest::newRow("latin c and cyrillic с differ") << QByteArray("c") << CP("с") << -1;
        QTest::newRow("prefix sorts first") << QByteArray("ab") << QByteArray("ABC") << -1;
        // The comparison goes byte by byte, not by number, so "20" sorts before "3" because '2' is
        // less than '3'.
        QTest::newRow("text order") << QByteArray("20") << QByteArray("3") << -1;
        QTest::newRow("empty") << QByteArray() << QByteArray() << 0;
        // The explicit length keeps the embedded NUL, and the third byte ('b' against 'C') decides
        // the order, so the comparison must not stop at NUL.
        QTest::newRow("nul bytes count") << QByteArray("a\0b", 3) << QByteArray("A\0C", 3) << -1;
    }

    void compare()
    {
        QFETCH(QByteArray, a);
        QFETCH(QByteArray, b);
        QFETCH(int, order);
        const auto sign = [](int n) { return n < 0 ? -1 : (n > 0 ? 1 : 0); };
        QCOMPARE(sign(Cp1251::compareNoCase(a, b)), order);
        // Swapping the arguments must flip the sign, which catches a comparison that is not
        // symmetric.
        QCOMPARE(sign(Cp1251::compareNoCase(b, a)), -order);
        QCOMPARE(Cp1251::equalsNoCase(a, b), order == 0);
        if (order == 0) {
            // Pairs that are equal ignoring case must also hash alike and lower to identical
            // bytes.
            QCOMPARE(Cp1251::hashNoCase(a), Cp1251::hashNoCase(b));
            QCOMPARE(Cp1251::toLower(a), Cp1251::toLower(b));
        }
    }
};

QTEST_GUILESS_MAIN(tst_model_cp1251_case)
#include "tst_model_cp1251_case.moc"
