/*
 * Exercises the unsent-mail queue: building a parked file name from a recording's name, an owner
 * and an address, reading such names back, turning a name's leading time stamp into display text,
 * copying a recording into the queue folder, and listing what is queued. Before each test, init
 * provides a fresh temporary folder holding one recording, and the queue folder is a path inside
 * it that only the listing test creates beforehand. Refusals and failures are checked to leave no
 * file behind. A name that parkedName accepts must parse back into the same owner and address.
 */
#include "mail/unsent_queue.h"
#include "model/cp1251.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Hidden and system entries are listed too, so a stray dot or temporary file would still show; a
// folder that does not exist yields an empty list.
QStringList allEntries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

bool writeFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    // Succeeds only if the whole buffer was written; a short write counts as failure.
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class tst_mail_unsent_queue : public QObject {
    Q_OBJECT
private:
    // Held by pointer so init can replace it: QtTest calls init before every test function, and
    // resetting the pointer removes the previous folder with its contents.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_unsent;
    QString m_wav;

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        // The trailing slash lets tests form paths as m_unsent + name.
        m_unsent = m_dir->filePath("Unsent/");
        m_wav = m_dir->filePath("070315143005-1m00s-ABC.wav");
        // 10 leading bytes plus 5000 filler bytes make a 5010-byte source, so a copy that stopped
        // early or altered bytes would fail the content comparisons.
        QVERIFY(writeFile(m_wav, QByteArray("RIFF\0\r\n.\r\n", 10) + QByteArray(5000, 'x')));
    }

    void parkedName_data()
    {
        QTest::addColumn<QByteArray>("fileName");
        QTest::addColumn<QByteArray>("owner");
        QTest::addColumn<QByteArray>("address");
        QTest::addColumn<QString>("expected"); // empty: refused

        const QByteArray name = "070315143005-1m00s-ABC.wav";
        QTest::newRow("plain") << name << QByteArray("25") << QByteArray("name@example.com")
                               << "070315143005-1m00s-ABC!25!name@example.com.wav";
        QTest::newRow("address with !") << name << QByteArray("25") << QByteArray("a!b@example.com")
                                        << "070315143005-1m00s-ABC!25!a!b@example.com.wav";
        QTest::newRow("Cyrillic address") << name << QByteArray("7") << CP("ящик@пример.рф")
                                          << QStringLiteral("070315143005-1m00s-ABC!7!ящик@пример.рф.wav");
        // The stem's own "!" becomes "_", so the only "!" before the address are the two
        // separators, while an address keeps its "!" as written.
        QTest::newRow("! in the message name")
            << QByteArray("070315143005-1m00s-A!B.wav") << QByteArray("25") << QByteArray("x@example.com")
            << "070315143005-1m00s-A_B!25!x@example.com.wav";
        // From here on every row expects refusal: a slash, control character or empty value in the
        // address, a "!", a "/" or emptiness in the owner, and an over-long result.
        QTest::newRow("/ in address")
            << name << QByteArray("25") << QByteArray("../../etc/x@example.com") << QString();
        QTest::newRow("CR LF in address")
            << name << QByteArray("25") << QByteArray("x@example.com\r\n") << QString();
        QTest::newRow("NUL in address")
            << name << QByteArray("25") << QByteArray("x@exa\0mple.com", 14) << QString();
        QTest::newRow("TAB in address")
            << name << QByteArray("25") << QByteArray("x@\texample.com") << QString();
        QTest::newRow("empty address") << name << QByteArray("25") << QByteArray() << QString();
        QTest::newRow("! in owner") << name << QByteArray("2!5") << QByteArray("x@example.com") << QString();
        QTest::newRow("/ in owner") << name << QByteArray("2/5") << QByteArray("x@example.com") << QString();
        QTest::newRow("empty owner") << name << QByteArray() << QByteArray("x@example.com") << QString();
        // The address alone is 252 bytes, so the full name would be 22 + 4 + 252 + 4 = 282
        // characters.
        QTest::newRow("name too long")
            << name << QByteArray("25") << QByteArray(240, 'a') + "@example.com" << QString();
    }

    void parkedName()
    {
        QFETCH(QByteArray, fileName);
        QFETCH(QByteArray, owner);
        QFETCH(QByteArray, address);
        QFETCH(QString, expected);

        const std::optional<QString> name = UnsentQueue::parkedName(fileName, owner, address);
        QCOMPARE(name.value_or(QString()), expected);
        if (!name) {
            // Refused names are never written.
            QCOMPARE(UnsentQueue::park(m_wav, m_unsent, fileName, owner, address),
                UnsentQueue::ParkResult::Refused);
            // A missing queue folder also lists as empty, so this proves no file was written, not
            // whether the folder was made.
            QVERIFY(allEntries(m_unsent).isEmpty());
            return;
        }
        // Read back whole: owner and address, the "!" of an address included.
        const std::optional<UnsentQueue::Entry> entry = UnsentQueue::parse(*name);
        QVERIFY(entry);
        QCOMPARE(entry->owner, owner);
        QCOMPARE(entry->address, address);
        // replace works in place, so the fetched name is copied first; the stem is the recording
        // name without ".wav", after the same "!" to "_" swap that parkedName does.
        QCOMPARE(entry->stem + ".wav", QByteArray(fileName).replace('!', '_'));
    }

    void dateText_data()
    {
        QTest::addColumn<QByteArray>("stem");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray unknown = CP("<Неизвестная дата>");
        // The first twelve characters are read as year, month, day, hour, minute and second, two
        // digits each; "070315143005" gives 15.03.2007 14:30, with the seconds dropped.
        QTest::newRow("message name")
            << QByteArray("070315143005-1m00s-ABC") << QByteArray("15.03.2007 14:30");
        QTest::newRow("hour without leading zero")
            << QByteArray("070305090500") << QByteArray("05.03.2007 9:05");
        // Characters after the twelve digits are ignored, and 2024 is a leap year, so 29 February
        // is accepted.
        QTest::newRow("midnight") << QByteArray("240229000000x") << QByteArray("29.02.2024 0:00");
        QTest::newRow("last second of 2099") << QByteArray("991231235959") << QByteArray("31.12.2099 23:59");
        // Each row from here is refused: every field is range-checked as a real calendar date and
        // clock time, and fewer than twelve digits or any non-digit among them gives the
        // unknown-date text.
        QTest::newRow("month 13") << QByteArray("071315143005") << unknown;
        QTest::newRow("30 February") << QByteArray("070230143005") << unknown;
        QTest::newRow("29 February of a common year") << QByteArray("070229143005") << unknown;
        QTest::newRow("hour 24") << QByteArray("070315243005") << unknown;
        QTest::newRow("second 60") << QByteArray("070315143060") << unknown;
        QTest::newRow("not digits") << QByteArray("garbage-name-here") << unknown;
        QTest::newRow("a letter inside") << QByteArray("0703151430a5") << unknown;
        QTest::newRow("sign inside") << QByteArray("07-315143005") << unknown;
        QTest::newRow("too short") << QByteArray("0703151430") << unknown;
        QTest::newRow("empty") << QByteArray() << unknown;
    }

    void dateText()
    {
        QFETCH(QByteArray, stem);
        QFETCH(QByteArray, expected);
        QCOMPARE(UnsentQueue::dateText(stem), expected);
    }

    void parkCopiesTheFile()
    {
        const QString name = "070315143005-1m00s-ABC!25!x@example.com.wav";
        QCOMPARE(UnsentQueue::park(m_wav, m_unsent, name), UnsentQueue::ParkResult::Parked);
        QCOMPARE(allEntries(m_unsent), QStringList { name });
        QCOMPARE(readAll(m_unsent + name), readAll(m_wav));
        QVERIFY(QFile::exists(m_wav)); // a copy: the temp file stays for the caller
    }

    void notParkedTwice()
    {
        const QString name = "070315143005-1m00s-ABC!25!x@example.com.wav";
        QCOMPARE(UnsentQueue::park(m_wav, m_unsent, name), UnsentQueue::ParkResult::Parked);
        const QByteArray first = readAll(m_unsent + name);
        QVERIFY(writeFile(m_wav, "changed"));
        // The second park sees the existing entry and reports AlreadyParked, leaving the first
        // copy in place even though the source has since changed.
        QCOMPARE(UnsentQueue::park(m_wav, m_unsent, name), UnsentQueue::ParkResult::AlreadyParked);
        QCOMPARE(allEntries(m_unsent), QStringList { name });
        QCOMPARE(readAll(m_unsent + name), first);
    }

    void failedParkingLeavesNothing()
    {
        const QString name = "070315143005-1m00s-ABC!25!x@example.com.wav";
        // The source is gone.
        QCOMPARE(UnsentQueue::park(m_dir->filePath("missing.wav"), m_unsent, name),
            UnsentQueue::ParkResult::Failed);
        QVERIFY(allEntries(m_unsent).isEmpty());
        // The folder cannot be made: a file is in its way.
        QVERIFY(writeFile(m_dir->filePath("Blocked"), "file"));
        QCOMPARE(UnsentQueue::park(m_wav, m_dir->filePath("Blocked/Unsent"), name),
            UnsentQueue::ParkResult::Failed);
        // Neither failed call left anything behind: there is no Unsent folder from the first call,
        // and Blocked stays a plain file.
        QCOMPARE(allEntries(m_dir->path()), QStringList({ "070315143005-1m00s-ABC.wav", "Blocked" }));
    }

    void listsParkedMessagesOnly()
    {
        QVERIFY(QDir().mkpath(m_unsent));
        // Only regular files named stem!owner!address with a .wav extension in any case are kept,
        // in name order: "a!1.wav" lacks the address part, "plain.wav" has no separators, and the
        // .tmp file has the wrong extension.
        for (const char* name : { "b!2!y@example.com.wav", "a!1!x@example.com.wav", "c!3!z!w@example.com.WAV",
                 "a!1.wav", "plain.wav", "a!1!x@example.com.wav.tmp" })
            QVERIFY(writeFile(m_unsent + name, "x"));
        // A folder and a link with queue-style names must also be skipped.
        QVERIFY(QDir().mkpath(m_unsent + "d!4!folder.wav"));
        QVERIFY(QFile::link(m_wav, m_unsent + "e!5!link@example.com.wav"));
        QCOMPARE(UnsentQueue::list(m_unsent),
            QStringList({ "a!1!x@example.com.wav", "b!2!y@example.com.wav", "c!3!z!w@example.com.WAV" }));
    }
};

QTEST_GUILESS_MAIN(tst_mail_unsent_queue)
#include "tst_mail_unsent_queue.moc"
