/*
 * Checks that the code page 1251 conversion maps every defined byte to one Unicode character and
 * back unchanged, and that CP literals are stored as code page 1251 bytes.
 */
#include "model/cp1251.h"

#include <QtTest>

class tst_cp1251 : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyDefinedByteRoundTrips()
    {
        // 0x98 is the one byte that code page 1251 leaves undefined.
        for (int b = 1; b < 256; ++b) {
            if (b == 0x98)
                continue;
            const QByteArray one(1, char(b));
            const QString text = Cp1251::toUnicode(one);
            QCOMPARE(text.size(), 1);
            QVERIFY2(text.at(0) != QChar::ReplacementCharacter, qPrintable(QString::number(b, 16)));
            // Converting back must restore the same single byte.
            QCOMPARE(Cp1251::fromUnicode(text), one);
        }
    }

    void literalsBecomeCp1251()
    {
        QCOMPARE(CP("Ошибка"), QByteArray("\xCE\xF8\xE8\xE1\xEA\xE0"));
        QCOMPARE(CP("Ё ё №"), QByteArray("\xA8 \xB8 \xB9"));
    }
};

QTEST_GUILESS_MAIN(tst_cp1251)
#include "tst_cp1251.moc"
