/*
 * Drives ForwardMessage and UnsentPass against SmtpTestServer, which keeps every mail it receives
 * for inspection, or against a port that refuses connections. Each test gets its own temporary
 * folder whose temp subfolder holds a test WAV named kName, and init does not create Unsent. A
 * failed ForwardMessage copies the file into Unsent under a name carrying box number and address,
 * or reports that it cannot be kept, and each step adds a line to a ReportModel. UnsentPass
 * retries every parked file, deletes those sent and takes a lock file so only one pass works on
 * the folder at a time.
 */
#include "mail/forwarding.h"
#include "mail/report_model.h"
#include "mail/smtp_sender.h"
#include "mail/unsent_queue.h"
#include "model/cp1251.h"
#include "support/smtp_test_server.h"
#include "support/test_wav.h"

#include <QDir>
#include <QJsonArray>
#include <QLockFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Lists every entry, hidden and system ones included but not . and .., so an emptiness check also
// catches a leftover lock or temporary file; a folder that does not exist gives an empty list.
QStringList allEntries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A sender whose server is down: the connection is refused.
SmtpConfig downConfig()
{
    SmtpConfig config;
    config.host = "127.0.0.1";
    config.port = SmtpTestServer::closedPort();
    config.userID = "lirex-pc";
    config.fromAddress = "box@example.com";
    return config;
}

QByteArray sendingLine(const QByteArray& address, const QByteArray& end)
{
    // Expected report line for one send attempt: fixed text, the recipient address, "... ", then
    // "OK" or the error text; the tests compare whole lines, so the wording must match the
    // forwarding code byte for byte.
    return CP("Отправка сообщения на ") + address + "... " + end;
}

QByteArray parkedLine()
{
    return CP("Cooбщение помещено в папку \\Unsent и будет отправлено позже.");
}

// The leading twelve digits are read as a date and time when a parked copy is sent, so
// 070315143005 becomes "15.03.2007 14:30" in the subject, and a parked name keeps everything
// before ".wav".
const char kName[] = "070315143005-1m00s-ABC.wav";

} // namespace

Q_DECLARE_METATYPE(ForwardResult)

class tst_mail_forwarding : public QObject {
    Q_OBJECT
private:
    // Recreated by init before every test; replacing the pointer destroys the previous
    // QTemporaryDir, which removes its folder, so no test sees the files of another.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_temp;
    QString m_unsent;
    QString m_wavPath;
    QByteArray m_wav;

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_temp = m_dir->filePath("temp/");
        m_unsent = m_dir->filePath("Unsent/");
        QVERIFY(QDir().mkpath(m_temp));
        m_wavPath = m_temp + kName;
        m_wav = writeTestWav(m_wavPath, 30000);
        QVERIFY(!m_wav.isEmpty());
    }

    void parkedLineStartsWithLatinLetters()
    {
        // "Coo" are Latin letters, the rest of the word Cyrillic.
        const QByteArray line = parkedLine();
        QVERIFY(line.startsWith("Coo"));
        QCOMPARE(uchar(line.at(3)), uchar(0xE1)); // б
    }

    void forwardSends()
    {
        SmtpTestServer server;
        QVERIFY2(server.start(), qPrintable(server.error()));
        SmtpSender sender(server.config());
        ReportModel report;
        const ForwardResult result
            = ForwardMessage(sender, report, m_unsent, m_wavPath, kName, "14:30", "owner@example.org", "25")
                  .result;
        QCOMPARE(result, ForwardResult::Sent);
        QCOMPARE(report.lines(), QByteArrayList { sendingLine("owner@example.org", "OK") });
        const QList<SmtpTestServer::Mail> mails = server.messages();
        QCOMPARE(mails.size(), 1);
        // The subject joins box number "25" and the time text exactly as passed, "14:30"; on a
        // direct send no date is added to it.
        QCOMPARE(
            mails[0].summary["subject"].toString(), QStringLiteral("Голосовое сообщение на ящик 25 в 14:30"));
        // Index 1 of the summary's parts is the attachment, named after the message and holding
        // the WAV bytes unchanged.
        QCOMPARE(mails[0].summary["parts"].toArray()[1].toObject()["filename"].toString(), QString(kName));
        QVERIFY(mails[0].parts.value(1) == m_wav);
        QVERIFY(allEntries(m_unsent).isEmpty());
    }

    void failedForwardIsParked_data()
    {
        // Three ways a send can fail, each expected to end in the same parking: a refused
        // connection, reported with the number ECONNREFUSED, or a running server told to refuse
        // RCPT or DATA, reported with its reply code 550 or 554.
        QTest::addColumn<bool>("serverUp");
        QTest::addColumn<QString>("refuse");
        QTest::addColumn<QByteArray>("error");
        QTest::newRow("server down") << false << QString()
                                     << CP("Ошибка ") + QByteArray::number(ECONNREFUSED);
        QTest::newRow("recipient refused") << true << "rcpt" << CP("Ошибка 550");
        QTest::newRow("message refused") << true << "data" << CP("Ошибка 554");
    }

    void failedForwardIsParked()
    {
        QFETCH(bool, serverUp);
        QFETCH(QString, refuse);
        QFETCH(QByteArray, error);

        SmtpTestServer::Options options;
        if (!refuse.isEmpty())
            options.refuse = QStringList { refuse };
        SmtpTestServer server(options);
        if (serverUp)
            QVERIFY2(server.start(), qPrintable(server.error()));
        SmtpSender sender(serverUp ? server.config() : downConfig());
        ReportModel report;
        const ForwardResult result = ForwardMessage(
            sender, report, m_unsent, m_wavPath, kName, "15.03.2007 14:30", "owner@example.org", "25")
                                         .result;
        QCOMPARE(result, ForwardResult::Parked);
        QCOMPARE(report.lines(), QByteArrayList({ sendingLine("owner@example.org", error), parkedLine() }));
        // Parked name is the message name without ".wav", then "!", box number, "!", address and
        // ".wav"; the date text passed as time is not in it, so UnsentPass has to rebuild the date
        // from the message name.
        const QString parked = "070315143005-1m00s-ABC!25!owner@example.org.wav";
        QCOMPARE(allEntries(m_unsent), QStringList { parked });
        QVERIFY(readAll(m_unsent + parked) == m_wav);
    }

    void messageThatCannotBeParked_data()
    {
        // Addresses a parked name cannot hold; the error column is the failure of the send, which
        // is reported before parking is tried.
        QTest::addColumn<QByteArray>("address");
        QTest::addColumn<QByteArray>("error");
        // The send may try it (a "/" is allowed in an address) but the file name may not hold it.
        QTest::newRow("/ in address")
            << QByteArray("a/b@example.org") << CP("Ошибка ") + QByteArray::number(ECONNREFUSED);
        // Refused by the send and by the Unsent folder alike.
        QTest::newRow("line break in address") << QByteArray("a@example.org\r\nx") << CP("Ошибка 22");
    }

    void messageThatCannotBeParked()
    {
        QFETCH(QByteArray, address);
        QFETCH(QByteArray, error);
        SmtpSender sender(downConfig());
        ReportModel report;
        const ForwardResult result
            = ForwardMessage(sender, report, m_unsent, m_wavPath, kName, "14:30", address, "25").result;
        // NotKept means neither sent nor parked; the second report line gives the reason and
        // Unsent stays empty.
        QCOMPARE(result, ForwardResult::NotKept);
        QCOMPARE(report.lines().size(), 2);
        QVERIFY(report.lines()[0].endsWith("... " + error));
        QCOMPARE(report.lines()[1],
            CP("Сообщение не помещено в папку \\Unsent: адрес или номер ящика недопустим в имени файла"));
        QVERIFY(allEntries(m_unsent).isEmpty());
        QVERIFY(allEntries(m_dir->path()).contains("temp"));
    }

    void messageIsNotParkedTwice()
    {
        // Both calls fail to send and park the same message; the second must not add a file beside
        // the first and still ends with the parked notice.
        SmtpSender sender(downConfig());
        ReportModel report;
        QCOMPARE(
            ForwardMessage(sender, report, m_unsent, m_wavPath, kName, "14:30", "owner@example.org", "25")
                .result,
            ForwardResult::Parked);
        QCOMPARE(
            ForwardMessage(sender, report, m_unsent, m_wavPath, kName, "14:30", "owner@example.org", "25")
                .result,
            ForwardResult::Parked);
        QCOMPARE(allEntries(m_unsent), QStringList { "070315143005-1m00s-ABC!25!owner@example.org.wav" });
        QCOMPARE(report.lines().last(), parkedLine());
    }

    void unsentRoundTrip()
    {
        // Server down: both messages are parked, one for an address holding "!".
        const QString secondPath = m_temp + "070316091500-0m05s-XYZ.wav";
        const QByteArray second = writeTestWav(secondPath, 12000, 2);
        {
            SmtpSender sender(downConfig());
            ReportModel report;
            QCOMPARE(
                ForwardMessage(sender, report, m_unsent, m_wavPath, kName, "14:30", "owner@example.org", "25")
                    .result,
                ForwardResult::Parked);
            QCOMPARE(ForwardMessage(sender, report, m_unsent, secondPath, "070316091500-0m05s-XYZ.wav",
                         "9:15", "a!b@example.org", "31")
                         .result,
                ForwardResult::Parked);
        }
        const QStringList parked { "070315143005-1m00s-ABC!25!owner@example.org.wav",
            "070316091500-0m05s-XYZ!31!a!b@example.org.wav" };
        QCOMPARE(allEntries(m_unsent), parked);

        // Still down: every message fails and stays; the copies made for sending are gone.
        {
            SmtpSender sender(downConfig());
            ReportModel report;
            // A pass writes a header line, then one send line per parked file in name order, and
            // counts sent and failed messages.
            const UnsentPassResult pass = UnsentPass(sender, report, m_unsent);
            QCOMPARE(pass.sent, 0);
            QCOMPARE(pass.failed, 2);
            const QByteArray error = CP("Ошибка ") + QByteArray::number(ECONNREFUSED);
            QCOMPARE(report.lines(),
                QByteArrayList({ CP("Отправка сообщений из папки \\Unsent..."),
                    sendingLine("owner@example.org", error), sendingLine("a!b@example.org", error) }));
            QCOMPARE(allEntries(m_unsent), parked);
        }

        // The server is back: both are sent and removed.
        SmtpTestServer server;
        QVERIFY2(server.start(), qPrintable(server.error()));
        SmtpSender sender(server.config());
        ReportModel report;
        const UnsentPassResult pass = UnsentPass(sender, report, m_unsent);
        QCOMPARE(pass.sent, 2);
        QCOMPARE(pass.failed, 0);
        QCOMPARE(report.lines(),
            QByteArrayList({ CP("Отправка сообщений из папки \\Unsent..."),
                sendingLine("owner@example.org", "OK"), sendingLine("a!b@example.org", "OK") }));
        QVERIFY(allEntries(m_unsent).isEmpty());

        const QList<SmtpTestServer::Mail> mails = server.messages();
        QCOMPARE(mails.size(), 2);
        // The date comes from the name, always with the day; the attachment has the message's name.
        QCOMPARE(mails[0].summary["subject"].toString(),
            QStringLiteral("Голосовое сообщение на ящик 25 в 15.03.2007 14:30"));
        QCOMPARE(mails[0].summary["rcpt_tos"].toArray(), QJsonArray { "owner@example.org" });
        QCOMPARE(mails[0].summary["parts"].toArray()[1].toObject()["filename"].toString(), QString(kName));
        QVERIFY(mails[0].parts.value(1) == m_wav);
        // From 070316091500: 16.03.2007 and 9:15, the hour written without a leading zero.
        QCOMPARE(mails[1].summary["subject"].toString(),
            QStringLiteral("Голосовое сообщение на ящик 31 в 16.03.2007 9:15"));
        QCOMPARE(mails[1].summary["rcpt_tos"].toArray(), QJsonArray { "a!b@example.org" });
        QCOMPARE(mails[1].summary["parts"].toArray()[1].toObject()["filename"].toString(),
            QStringLiteral("070316091500-0m05s-XYZ.wav"));
        QVERIFY(mails[1].parts.value(1) == second);
    }

    void unknownDate()
    {
        QVERIFY(QDir().mkpath(m_unsent));
        // "voice-note" has no leading digits to read as a date; box "7" and the address follow the
        // usual two "!" marks.
        QVERIFY(QFile::copy(m_wavPath, m_unsent + "voice-note!7!x@example.org.wav"));
        SmtpTestServer server;
        QVERIFY2(server.start(), qPrintable(server.error()));
        SmtpSender sender(server.config());
        ReportModel report;
        QCOMPARE(UnsentPass(sender, report, m_unsent).sent, 1);
        const QList<SmtpTestServer::Mail> mails = server.messages();
        QCOMPARE(mails.size(), 1);
        // With no date in the name the subject ends in a fixed placeholder, and the attachment is
        // named from the part before the first "!", giving "voice-note.wav".
        QCOMPARE(mails[0].summary["subject"].toString(),
            QStringLiteral("Голосовое сообщение на ящик 7 в <Неизвестная дата>"));
        QCOMPARE(mails[0].summary["parts"].toArray()[1].toObject()["filename"].toString(),
            QStringLiteral("voice-note.wav"));
    }

    // Two programs of the user (the window's automatic mode and a watch, or the watches of two
    // devices sharing the folder) must not both send what was parked before they began: a pass
    // that finds another under way leaves the folder to it, and the message goes once.
    void onePassAtATime()
    {
        QVERIFY(QDir().mkpath(m_unsent));
        QVERIFY(QFile::copy(m_wavPath, m_unsent + "070315143005-1m00s-ABC!25!owner@example.org.wav"));
        SmtpTestServer server;
        QVERIFY2(server.start(), qPrintable(server.error()));
        SmtpSender sender(server.config());
        {
            // Taking ".pass.lock" in the Unsent folder makes the folder look busy to UnsentPass;
            // tryLock(0) gives up at once instead of waiting.
            QLockFile otherPass(m_unsent + ".pass.lock");
            QVERIFY(otherPass.tryLock(0));
            ReportModel report;
            const UnsentPassResult pass = UnsentPass(sender, report, m_unsent);
            QCOMPARE(pass.sent, 0);
            QCOMPARE(pass.failed, 0);
            QCOMPARE(report.lines(), QByteArrayList { CP("Папка \\Unsent обрабатывается другой программой") });
            QCOMPARE(server.messages().size(), 0);
            // UnsentQueue::list still finds the one message and does not count the lock file as
            // another.
            QCOMPARE(UnsentQueue::list(m_unsent).size(), 1);
        }
        // The lock was released when otherPass left its scope, so this pass sends the message; the
        // empty folder afterwards shows that the pass also removes its own lock file.
        ReportModel report;
        QCOMPARE(UnsentPass(sender, report, m_unsent).sent, 1);
        QCOMPARE(server.messages().size(), 1);
        QVERIFY(allEntries(m_unsent).isEmpty());
    }

    void nothingParkedWritesNothing()
    {
        SmtpSender sender(downConfig());
        ReportModel report;
        // No folder at all, then a folder without parked messages.
        QCOMPARE(UnsentPass(sender, report, m_unsent).failed, 0);
        QVERIFY(QDir().mkpath(m_unsent));
        // "plain.wav" has no "!" and "one!mark.wav" only one, not the two of a parked name, so the
        // pass skips both.
        QVERIFY(QFile::copy(m_wavPath, m_unsent + "plain.wav"));
        QVERIFY(QFile::copy(m_wavPath, m_unsent + "one!mark.wav"));
        QCOMPARE(UnsentPass(sender, report, m_unsent).failed, 0);
        // Neither pass wrote a line, not even the header, when there was nothing to send.
        QCOMPARE(report.rowCount(), 0);
    }
};

QTEST_GUILESS_MAIN(tst_mail_forwarding)
#include "tst_mail_forwarding.moc"
