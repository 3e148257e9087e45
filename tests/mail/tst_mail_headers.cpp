/*
 * Checks the header helpers of MailHeaders: free-text encoding, display names, the Date field and
 * the Message-ID field. For free text the test unfolds the value, decodes every encoded word and
 * joins the bytes, so one check covers the length of each word, that no character is split between
 * words and that the text comes back whole.
 */
#include "mail/mail_headers.h"

#include <QTimeZone>
#include <QtTest>

namespace {

// The encoded words of a header value, unfolded.
QByteArrayList words(const QByteArray& value)
{
    // Splitting at "\n" and trimming drops the CR and the leading space of each fold, leaving one
    // encoded word per non-empty piece.
    QByteArrayList result;
    for (QByteArray word : value.split('\n')) {
        word = word.trimmed();
        if (!word.isEmpty())
            result.append(word);
    }
    return result;
}

} // namespace

class tst_mail_headers : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void unstructured_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("encoded");
        QTest::newRow("ASCII") << "Voice message for box 25" << false;
        // Already looks like an encoded word, so even this ASCII text must be encoded to be read
        // back as written.
        QTest::newRow("ASCII that looks encoded") << "=?UTF-8?B?SGk=?=" << true;
        QTest::newRow("Russian") << QStringLiteral("Голосовое сообщение на ящик 25 в 15.03.2007 14:30")
                                 << true;
        QTest::newRow("long Russian") << QStringLiteral("ящик ").repeated(60) << true;
        // Characters outside the basic plane take four UTF-8 bytes and the repeats force several
        // words, so a word boundary must not cut one.
        QTest::newRow("outside the basic plane")
            << QStringLiteral("звонок 🎙️📞").repeated(12) << true;
        // Latin-1 letters are encoded too; only ASCII goes out raw.
        QTest::newRow("Latin-1 letters") << QStringLiteral("Grüße") << true;
    }

    void unstructured()
    {
        QFETCH(QString, text);
        QFETCH(bool, encoded);
        const QByteArray value = MailHeaders::unstructured(text);
        if (!encoded) {
            QCOMPARE(value, text.toLatin1());
            return;
        }
        // Encoded words of at most 75 characters, each holding whole characters, one per line.
        QByteArray utf8;
        for (const QByteArray& word : words(value)) {
            QVERIFY(word.size() <= 75);
            QVERIFY(word.startsWith("=?UTF-8?B?") && word.endsWith("?="));
            // Strips the 10 characters of "=?UTF-8?B?" and the 2 of "?="; a 75-character word
            // leaves 63 characters of base64.
            const QByteArray bytes = QByteArray::fromBase64(word.mid(10, word.size() - 12));
            // Bytes survive a round trip through QString only if they are complete UTF-8 on their
            // own, which fails when a character is cut between words.
            QCOMPARE(QString::fromUtf8(bytes).toUtf8(), bytes);
            QVERIFY(!QString::fromUtf8(bytes).contains(QChar::ReplacementCharacter));
            utf8 += bytes;
        }
        QCOMPARE(QString::fromUtf8(utf8), text);
        QVERIFY(!value.contains('\r') || value.count("\r\n ") == value.count('\r'));
    }

    void displayName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("none") << QString() << QByteArray();
        QTest::newRow("ASCII") << "Office Box" << QByteArray("\"Office Box\"");
        // Inside the quotes each quote and backslash gets a backslash before it.
        QTest::newRow("quotes and backslash") << "A \"B\" \\ C" << QByteArray("\"A \\\"B\\\" \\\\ C\"");
        QTest::newRow("Russian") << QStringLiteral("Автосекретарь")
                                 << "=?UTF-8?B?" + QStringLiteral("Автосекретарь").toUtf8().toBase64() + "?=";
    }

    void displayName()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, expected);
        QCOMPARE(MailHeaders::displayName(name), expected);
    }

    void dateField()
    {
        const QDateTime moscow(QDate(2007, 3, 15), QTime(14, 30, 5), QTimeZone(3 * 3600));
        QCOMPARE(MailHeaders::dateField(moscow), QByteArray("Date: Thu, 15 Mar 2007 14:30:05 +0300"));
        const QDateTime west(QDate(2024, 12, 1), QTime(9, 5, 0), QTimeZone(-(3 * 3600 + 1800)));
        // The offset of the given zone is written, not UTC; minus three and a half hours gives
        // "-0330".
        QCOMPARE(MailHeaders::dateField(west), QByteArray("Date: Sun, 01 Dec 2024 09:05:00 -0330"));
    }

    void messageIdField()
    {
        const QByteArray a = MailHeaders::messageIdField("box@mail.example.com");
        QVERIFY(a.startsWith("Message-ID: <"));
        QVERIFY(a.endsWith("@mail.example.com>"));
        QVERIFY(a != MailHeaders::messageIdField("box@mail.example.com"));
        // A domain that is not a plain name is not copied into the field.
        QVERIFY(MailHeaders::messageIdField("box@[1.2.3.4]").endsWith("@localhost>"));
        QVERIFY(MailHeaders::messageIdField("nobody").endsWith("@localhost>"));
    }
};

QTEST_GUILESS_MAIN(tst_mail_headers)
#include "tst_mail_headers.moc"
