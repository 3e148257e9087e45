/*
 * Tests DeliveryLedger against a real file in a temporary folder, with the ledger's clock pinned
 * to m_now so timestamps and ages are exact. init wipes the folder, so each test starts with no
 * ledger file. Every call to ledger() builds a fresh instance over the same path, so entries
 * written by one instance and read back by another must have gone through the file. The tests
 * cover field bytes that come back whole, owner-only permissions, lookup by owner and descriptor,
 * pruning by age, damaged lines and the resend question text.
 */
#include "mail/delivery_ledger.h"
#include "model/cp1251.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

class tst_mail_delivery_ledger : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    // The instant the ledger's clock reports; tests move it forward to age entries without
    // waiting.
    QDateTime m_now;

    // A new object on every call, so no test can pass on state held in memory alone.
    std::unique_ptr<DeliveryLedger> ledger()
    {
        auto l = std::make_unique<DeliveryLedger>(m_dir.filePath("data/ledger.txt"));
        // The lambda reads m_now each time it is called, so a change to m_now affects the next
        // call through the same ledger.
        l->setClock([this] { return m_now; });
        return l;
    }

private Q_SLOTS:
    void init()
    {
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
        // A fixed UTC start. Entry times and the prune boundary are all measured from it.
        m_now = QDateTime(QDate(2026, 12, 13), QTime(8, 0), Qt::UTC);
    }

    // Whatever the fields hold comes back whole; the file is replaced, never left half written.
    void fieldsComeBackWhole()
    {
        // A percent sign, a tab and a space. The file stores tab-separated fields and escapes
        // colons as %3A (see damagedLinesPassedOver), so these bytes test the escaping.
        const QByteArray address = "a%b\t c@example.org";
        // A newline inside the folder, plus CP1251 bytes, so a value cannot simply be written out
        // as one raw line.
        const QByteArray folder = CP("/home/u/Сообщения\nвторая");
        QVERIFY(ledger()->record(DeliveryLedger::Kind::Sent, "25", "1:M0001:4000:261213075959:+7 495", address));
        QVERIFY(ledger()->record(DeliveryLedger::Kind::Saved, "25", "1:M0001:4000:261213075959:+7 495", folder));
        const QList<DeliveryLedger::Entry> all = ledger()->entries();
        QCOMPARE(all.size(), 2);
        QCOMPARE(all[0].kind, DeliveryLedger::Kind::Sent);
        QCOMPARE(all[0].where, address);
        QCOMPARE(all[1].where, folder);
        QCOMPARE(all[1].when, m_now);
        QCOMPARE(all[1].descriptor, QByteArray("1:M0001:4000:261213075959:+7 495"));
        // Hidden files are listed too: no temporary or leftover copy may sit beside ledger.txt
        // after the two writes.
        QCOMPARE(QDir(m_dir.filePath("data")).entryList(QDir::Files | QDir::Hidden), QStringList { "ledger.txt" });
    }

    // Descriptors, owners and addresses are nobody else's to read: the folder becomes 0700 and
    // the file 0600, also when they were there before, wider.
    void privateToTheUser_data()
    {
        QTest::addColumn<bool>("existedWide");
        QTest::newRow("new") << false;
        QTest::newRow("there before, readable by all") << true;
    }
    void privateToTheUser()
    {
        QFETCH(bool, existedWide);
        const QString folder = m_dir.filePath("data");
        const QString path = folder + QStringLiteral("/ledger.txt");
        // Creates the folder and an empty file first, then opens them to 0755 and 0644, so the
        // record has to narrow existing modes and not only set them on creation.
        if (existedWide) {
            QVERIFY(QDir().mkpath(folder));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
            QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0644), 0);
        }
        QVERIFY(ledger()->record(DeliveryLedger::Kind::Sent, "25", "1:M0001:4000:261213075959:+7 495", "a@b.org"));
        struct stat st { };
        QCOMPARE(::stat(QFile::encodeName(folder).constData(), &st), 0);
        // Masking with 0777 keeps only the permission bits, dropping the file-type bits from
        // st_mode.
        QCOMPARE(st.st_mode & 0777, mode_t(0700));
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, mode_t(0600));
        QCOMPARE(ledger()->entries().size(), 1);
    }

    // A message is the same wherever its slot is; the owner and the rest of the descriptor tell
    // messages apart.
    void lookUp_data()
    {
        QTest::addColumn<QByteArray>("owner");
        QTest::addColumn<QByteArray>("descriptor");
        QTest::addColumn<bool>("delivered");
        QTest::addColumn<bool>("sent");
        // The descriptor's first field is the slot. "slot moved" changes only that and still
        // matches, and "in braces" matches with the slot wrapped in braces.
        QTest::newRow("same slot") << QByteArray("25") << QByteArray("3:M0007:8000:261213070000") << true << true;
        QTest::newRow("slot moved") << QByteArray("25") << QByteArray("1:M0007:8000:261213070000") << true << true;
        QTest::newRow("in braces") << QByteArray("25") << QByteArray("{0:M0007:8000:261213070000}") << true << true;
        QTest::newRow("other owner") << QByteArray("26") << QByteArray("3:M0007:8000:261213070000") << false << false;
        QTest::newRow("other message") << QByteArray("25") << QByteArray("3:M0008:8000:261213070000") << false << false;
        // Differs from the recorded stamp only in its last digit, and that is enough to make it
        // another message.
        QTest::newRow("other stamp") << QByteArray("25") << QByteArray("3:M0007:8000:261213070001") << false << false;
        // M0009 has only a Saved entry, so it counts as delivered but not as sent.
        QTest::newRow("only saved") << QByteArray("25") << QByteArray("4:M0009:8000:261213070000") << true << false;
        QTest::newRow("no descriptor") << QByteArray("25") << QByteArray("-") << false << false;
    }
    void lookUp()
    {
        QFETCH(QByteArray, owner);
        QFETCH(QByteArray, descriptor);
        QFETCH(bool, delivered);
        QFETCH(bool, sent);
        QVERIFY(ledger()->record(DeliveryLedger::Kind::Parked, "25", "3:M0007:8000:261213070000", "x@example.org"));
        QVERIFY(ledger()->record(DeliveryLedger::Kind::Sent, "25", "3:M0007:8000:261213070000", "o@example.org"));
        QVERIFY(ledger()->record(DeliveryLedger::Kind::Saved, "25", "4:M0009:8000:261213070000", "/dl"));
        // bool() turns whatever delivered and lastSent return into a plain flag. lastSent's result
        // is also dereferenced with -> below.
        QCOMPARE(bool(ledger()->delivered(owner, descriptor)), delivered);
        QCOMPARE(bool(ledger()->lastSent(owner, descriptor)), sent);
        if (sent)
            QCOMPARE(ledger()->lastSent(owner, descriptor)->where, QByteArray("o@example.org"));
    }

    // Entries older than 90 days are forgotten, and dropped from the file at the next addition.
    void prunedAfterNinetyDays()
    {
        // Age is measured from m_now when the entry is recorded (08:00), not from the stamp inside
        // the descriptor.
        QVERIFY(ledger()->record(DeliveryLedger::Kind::Sent, "25", "1:M0001:4000:260901000000", "a@example.org"));
        // Exactly kKeepDays later the entry is still found, so the boundary is inclusive.
        m_now = m_now.addDays(DeliveryLedger::kKeepDays);
        QVERIFY(ledger()->delivered("25", "1:M0001:4000:260901000000"));
        // One second past the boundary the entry no longer counts, although it is still in the
        // file.
        m_now = m_now.addSecs(1);
        QVERIFY(!ledger()->delivered("25", "1:M0001:4000:260901000000"));
        // Only an addition rewrites the file, and that rewrite drops the expired M0001 line.
        QVERIFY(ledger()->record(DeliveryLedger::Kind::Sent, "25", "1:M0002:4000:261213000000", "a@example.org"));
        QFile file(m_dir.filePath("data/ledger.txt"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray content = file.readAll();
        QVERIFY(!content.contains("M0001"));
        QVERIFY(content.contains("M0002"));
    }

    // Damaged lines are passed over; the rest of the file still counts and is kept.
    void damagedLinesPassedOver()
    {
        QDir().mkpath(m_dir.filePath("data"));
        QFile file(m_dir.filePath("data/ledger.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A header, a garbage line, one valid Sent entry at 07:00 on the test day (one hour before
        // m_now), and a line whose time cannot be read.
        file.write("# Lirex delivery ledger 1\ngarbage\n2026-12-13T07:00:00Z\tsent\t25\t1%3AM0001%3A4000%3A261213000000\t"
                   "a@example.org\nnot-a-time\tsent\t25\tx\ty\n");
        file.close();
        // The stored descriptor has slot 1 and the lookup uses slot 5; they match because the slot
        // is ignored.
        QVERIFY(ledger()->delivered("25", "5:M0001:4000:261213000000"));
        QCOMPARE(ledger()->entries().size(), 1);
        QVERIFY(ledger()->record(DeliveryLedger::Kind::Saved, "25", "2:M0002:4000:261213000000", "/dl"));
        // The valid old line survives the rewrite beside the new one; the damaged lines are not
        // counted.
        QCOMPARE(ledger()->entries().size(), 2);
    }

    // The question of the access window names the earlier address and time.
    void resendQuestion()
    {
        // With no Sent entry for the message, the question is an empty array.
        QCOMPARE(ledger()->resendQuestion("25", "1:M0001:4000:261213000000"), QByteArray());
        QVERIFY(ledger()->record(DeliveryLedger::Kind::Sent, "25", "1:M0001:4000:261213000000", "a@example.org"));
        // The question shows the time in local time, so the expected text is built from m_now the
        // same way and the test passes in any time zone.
        const QString when = m_now.toLocalTime().toString(QStringLiteral("dd.MM.yyyy hh:mm"));
        QCOMPARE(Cp1251::toUnicode(ledger()->resendQuestion("25", "1:M0001:4000:261213000000")),
            QStringLiteral("Сообщение уже отправлено на a@example.org ") + when + QStringLiteral(". Отправить ещё раз?"));
    }
};

QTEST_GUILESS_MAIN(tst_mail_delivery_ledger)
#include "tst_mail_delivery_ledger.moc"
