/*
 * Covers forwarding one recorded message to several addresses: how an address list is split, how
 * one SMTP transaction serves every recipient, and what becomes of recipients the server refuses.
 * It uses a local SmtpTestServer that can refuse chosen addresses, either for good with a 5xx code
 * or for a number of attempts with a 4xx code. Permanent refusals are only reported. Temporary
 * ones are parked as files in the Unsent folder named stem!owner!addresses.wav, and later Unsent
 * passes send them until nothing waits. Further cases check the messages and boxes shown for a
 * send that is not quiet, addresses rejected before any connection, parking when a single name
 * would be too long, and the delivery ledger written by a mailbox pass. init writes a fresh test
 * WAV into the temp folder before each test function.
 */
#include "mail/delivery_ledger.h"
#include "mail/forwarding.h"
#include "mail/mail_recipients.h"
#include "mail/mailbox_pass.h"
#include "mail/report_model.h"
#include "mail/smtp_sender.h"
#include "model/cp1251.h"
#include "support/capture_notifier.h"
#include "support/fake_mailbox_device.h"
#include "support/recording_sending_ui.h"
#include "support/smtp_test_server.h"
#include "support/test_wav.h"
#include "tables/lx_table_mailaccess.h"

#include <QDir>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The message name and its stem without the extension; parked files are built as stem + "!owner!"
// + recipients + ".wav".
const char kName[] = "070315143005-1m00s-ABC.wav";
const char kStem[] = "070315143005-1m00s-ABC";

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

QStringList strings(const QJsonArray& array)
{
    QStringList list;
    for (const QJsonValue& value : array)
        list.append(value.toString());
    return list;
}

// How many copies of the messages stored by `server` each address received.
QMap<QString, int> copiesPerAddress(const SmtpTestServer& server)
{
    QMap<QString, int> copies;
    for (const SmtpTestServer::Mail& mail : server.messages()) {
        for (const QString& address : strings(mail.summary["rcpt_tos"].toArray()))
            ++copies[address];
    }
    return copies;
}

QByteArray sendingLine(const QByteArray& address, const QByteArray& end)
{
    return CP("Отправка сообщения на ") + address + "... " + end;
}

// Each refusal reads "address=code", optionally followed by ":n"; in the forward rows, b=451:1 is
// taken by the first Unsent pass and c=451:2 only by the second.
SmtpTestServer::Options refusingRecipients(const QStringList& refusals)
{
    SmtpTestServer::Options options;
    options.refuseRecipient = refusals;
    return options;
}

} // namespace

class tst_mail_recipients : public QObject {
    Q_OBJECT
private:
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
        // The file is written in the temp folder under kName, and its bytes are kept to compare
        // with the attachment the server receives.
        m_wav = writeTestWav(m_wavPath, 30000);
        QVERIFY(!m_wav.isEmpty());
    }

    void split_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArrayList>("addresses");
        QTest::newRow("one address") << QByteArray("a@example.org") << QByteArrayList { "a@example.org" };
        QTest::newRow("comma") << QByteArray("a@example.org,b@example.org")
                               << QByteArrayList { "a@example.org", "b@example.org" };
        QTest::newRow("semicolon and spaces") << QByteArray("  a@example.org ;  b@example.org ")
                                              << QByteArrayList { "a@example.org", "b@example.org" };
        // Commas and semicolons both separate; pieces are trimmed and empty ones dropped, so
        // leading, trailing and doubled separators leave nothing behind.
        QTest::newRow("empty pieces") << QByteArray(";a@example.org,, ;b@example.org;")
                                      << QByteArrayList { "a@example.org", "b@example.org" };
        QTest::newRow("nothing") << QByteArray(" ; ") << QByteArrayList();
        QTest::newRow("named twice") << QByteArray("a@example.org; b@example.org, A@Example.org")
                                     << QByteArrayList { "a@example.org", "b@example.org" };
        // A space inside an address is not a separator: the send refuses that address.
        QTest::newRow("space inside") << QByteArray("a b@example.org, c@example.org")
                                      << QByteArrayList { "a b@example.org", "c@example.org" };
        // Non-ASCII text and '!' pass through the split unchanged; only separators and surrounding
        // spaces are touched.
        QTest::newRow("Cyrillic and !") << CP("почта!1@пример.рф; x@example.org")
                                        << QByteArrayList { CP("почта!1@пример.рф"), "x@example.org" };
    }

    void split()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArrayList, addresses);
        QCOMPARE(MailRecipients::split(text), addresses);
    }

    // One connection, one message, one RCPT TO per address; the header names everyone.
    void oneTransactionForEveryone()
    {
        SmtpTestServer server;
        QVERIFY2(server.start(), qPrintable(server.error()));
        RecordingSendingUi ui;
        // The recording UI captures the progress text, which lists every address joined by ", ".
        SmtpSender sender(server.config(), nullptr, &ui);
        const SendResult result = sender.SendMessage("a@example.org; b@example.org", "Test", m_wavPath, true);
        // quiet is true here, so no message box is expected for this send.
        QVERIFY2(result.ok, result.detail.constData());
        QVERIFY(result.refusedRecipients.isEmpty());
        QCOMPARE(ui.texts, QByteArrayList { CP("Отправка сообщения на ") + "a@example.org, b@example.org" });
        QCOMPARE(server.connections(), 1);
        QCOMPARE(server.events().filter(QStringLiteral("RCPT ")),
            QStringList({ "RCPT a@example.org", "RCPT b@example.org" }));
        const QList<SmtpTestServer::Mail> mails = server.messages();
        QCOMPARE(mails.size(), 1);
        QCOMPARE(strings(mails[0].summary["rcpt_tos"].toArray()),
            QStringList({ "a@example.org", "b@example.org" }));
        QCOMPARE(
            strings(mails[0].summary["to"].toArray()), QStringList({ "a@example.org", "b@example.org" }));
        QCOMPARE(mails[0].summary["defects"].toArray(), QJsonArray());
        // Part 1 of the stored mail is the attachment, which must equal the WAV file byte for
        // byte.
        QVERIFY(mails[0].parts.value(1) == m_wav);
    }

    void refusedRecipients_data()
    {
        QTest::addColumn<QStringList>("refusals");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QByteArrayList>("refused"); // "address code"
        QTest::addColumn<QStringList>("received");
        // The refusal codes behave differently: 550 is reported as not found, 451 as temporarily
        // not accepted.
        QTest::addColumn<QByteArrayList>("shown"); // message boxes of a send that is not quiet

        QTest::newRow("one refused for good")
            << QStringList { "b@example.org=550" } << true << QByteArrayList { "b@example.org 550" }
            << QStringList { "a@example.org" } << QByteArrayList { CP("Адрес b@example.org не найден") };
        QTest::newRow("one refused for now")
            << QStringList { "a@example.org=451" } << true << QByteArrayList { "a@example.org 451" }
            << QStringList { "b@example.org" }
            << QByteArrayList { CP(
                   "Сервер временно не принял адрес a@example.org, сообщение на него не отправлено") };
        // Nobody takes it: a failed send, reported for the first address as with one recipient.
        QTest::newRow("all refused") << QStringList { "a@example.org=550", "b@example.org=451" } << false
                                     << QByteArrayList { "a@example.org 550", "b@example.org 451" }
                                     << QStringList()
                                     << QByteArrayList { CP("Адрес a@example.org не найден") };
    }

    void refusedRecipients()
    {
        QFETCH(QStringList, refusals);
        QFETCH(bool, ok);
        QFETCH(QByteArrayList, refused);
        QFETCH(QStringList, received);
        QFETCH(QByteArrayList, shown);

        SmtpTestServer server(refusingRecipients(refusals));
        QVERIFY2(server.start(), qPrintable(server.error()));
        CaptureNotifier notes;
        // quiet is false below, so the boxes raised for refused addresses reach the local
        // CaptureNotifier.
        SmtpSender sender(server.config());
        const SendResult result
            = sender.SendMessage("a@example.org, b@example.org", "Test", m_wavPath, false);
        QCOMPARE(result.ok, ok);
        QByteArrayList got;
        for (const RecipientRefusal& refusal : result.refusedRecipients)
            got.append(refusal.address + ' ' + QByteArray::number(refusal.replyCode));
        QCOMPARE(got, refused);
        QCOMPARE(notes.messages, shown);
        if (!ok) {
            QCOMPARE(result.failure, SendFailure::RecipientRefused);
            // When every address is refused, errorNumber carries the code of the last refusal, b's
            // 451, while the box names the first address.
            QCOMPARE(result.errorNumber, 451); // the last refusal
        }
        const QList<SmtpTestServer::Mail> mails = server.messages();
        // A mail is stored only when at least one address was accepted, and then it lists only the
        // accepted ones.
        QCOMPARE(mails.size(), received.isEmpty() ? 0 : 1);
        if (!mails.isEmpty())
            QCOMPARE(strings(mails[0].summary["rcpt_tos"].toArray()), received);
    }

    // Each address is checked as a single one is: one unusable address stops the whole send.
    void unusableAddressAmongSeveral()
    {
        SmtpTestServer server;
        QVERIFY2(server.start(), qPrintable(server.error()));
        SmtpSender sender(server.config());
        const SendResult result
            = sender.SendMessage("a@example.org, b c@example.org", "Test", m_wavPath, true);
        QVERIFY(!result.ok);
        QCOMPARE(result.failure, SendFailure::InvalidMessage);
        QCOMPARE(result.errorText, CP("Недопустимый адрес получателя b c@example.org"));
        // Address checks happen before any connection: no connection is opened at all.
        QCOMPARE(server.connections(), 0);
    }

    // Forwarding to several recipients, then Unsent passes until nothing is parked: what is
    // parked after each step, and how many copies each address received in the end.
    void forwardThenUnsentPasses_data()
    {
        QTest::addColumn<QByteArray>("address");
        QTest::addColumn<QStringList>("refusals");
        QTest::addColumn<QByteArrayList>("forwardLines");
        // parked[0] is the Unsent folder after the forward and parked[i] after Unsent pass i;
        // entries are joined with '|', so "" stands for an empty folder.
        QTest::addColumn<QStringList>("parked"); // after the forward, then after each pass; "" for none
        QTest::addColumn<QStringList>("copies"); // "address n"

        const QByteArray sent = sendingLine("a@example.org, b@example.org", "OK");
        QTest::newRow("both accepted")
            << QByteArray("a@example.org, b@example.org") << QStringList() << QByteArrayList { sent }
            << QStringList { "" } << QStringList { "a@example.org 1", "b@example.org 1" };
        QTest::newRow("one refused 550")
            << QByteArray("a@example.org, b@example.org") << QStringList { "b@example.org=550" }
            << QByteArrayList { sent, CP("Адрес b@example.org не принят сервером: Ошибка 550") }
            << QStringList { "" } << QStringList { "a@example.org 1" };
        QTest::newRow("one refused 451, accepted by the Unsent pass")
            << QByteArray("a@example.org, b@example.org") << QStringList { "b@example.org=451:1" }
            << QByteArrayList { sent, CP("Адрес b@example.org временно не принят сервером: Ошибка 451"),
                   CP("Cooбщение для b@example.org помещено в папку \\Unsent и будет отправлено позже.") }
            << QStringList { QString(kStem) + "!25!b@example.org.wav", "" }
            << QStringList { "a@example.org 1", "b@example.org 1" };
        QTest::newRow("550, 451 and accepted")
            << QByteArray("a@example.org; b@example.org; c@example.org")
            << QStringList { "b@example.org=550", "c@example.org=451:1" }
            << QByteArrayList { sendingLine("a@example.org, b@example.org, c@example.org", "OK"),
                   CP("Адрес b@example.org не принят сервером: Ошибка 550"),
                   CP("Адрес c@example.org временно не принят сервером: Ошибка 451"),
                   CP("Cooбщение для c@example.org помещено в папку \\Unsent и будет отправлено позже.") }
            << QStringList { QString(kStem) + "!25!c@example.org.wav", "" }
            << QStringList { "a@example.org 1", "c@example.org 1" };
        // Two wait; the Unsent pass gets it to one of them and keeps it for the other alone.
        QTest::newRow("two wait, one longer")
            << QByteArray("a@example.org, b@example.org, c@example.org")
            << QStringList { "b@example.org=451:1", "c@example.org=451:2" }
            << QByteArrayList { sendingLine("a@example.org, b@example.org, c@example.org", "OK"),
                   CP("Адрес b@example.org временно не принят сервером: Ошибка 451"),
                   CP("Адрес c@example.org временно не принят сервером: Ошибка 451"),
                   CP("Cooбщение для b@example.org, c@example.org помещено в папку \\Unsent и будет "
                      "отправлено "
                      "позже.") }
            << QStringList { QString(kStem) + "!25!b@example.org,c@example.org.wav",
                   QString(kStem) + "!25!c@example.org.wav", "" }
            << QStringList { "a@example.org 1", "b@example.org 1", "c@example.org 1" };
        // Nobody takes it at first: a failed send, parked for everyone in one file.
        QTest::newRow("all refused for now")
            << QByteArray("a@example.org,b@example.org")
            << QStringList { "a@example.org=451:1", "b@example.org=450:1" }
            << QByteArrayList { sendingLine("a@example.org, b@example.org", CP("Ошибка 450")),
                   CP("Cooбщение помещено в папку \\Unsent и будет отправлено позже.") }
            << QStringList { QString(kStem) + "!25!a@example.org,b@example.org.wav", "" }
            << QStringList { "a@example.org 1", "b@example.org 1" };
    }

    void forwardThenUnsentPasses()
    {
        QFETCH(QByteArray, address);
        QFETCH(QStringList, refusals);
        QFETCH(QByteArrayList, forwardLines);
        QFETCH(QStringList, parked);
        QFETCH(QStringList, copies);

        SmtpTestServer server(refusingRecipients(refusals));
        QVERIFY2(server.start(), qPrintable(server.error()));
        SmtpSender sender(server.config());
        ReportModel report;
        const ForwardOutcome outcome
            = ForwardMessage(sender, report, m_unsent, m_wavPath, kName, "14:30", address, "25");
        QCOMPARE(report.lines(), forwardLines);
        // Joining an empty list gives "", which matches the "" entries for an empty folder.
        QCOMPARE(entries(m_unsent).join(QLatin1Char('|')), parked.value(0));
        for (int pass = 1; pass < parked.size(); ++pass) {
            ReportModel unsentReport;
            const UnsentPassResult result = UnsentPass(sender, unsentReport, m_unsent);
            // Every pass in the table sends the one parked file; failed is 1 exactly when
            // something is still parked after it.
            QCOMPARE(result.sent, 1);
            QCOMPARE(entries(m_unsent).join(QLatin1Char('|')), parked[pass]);
            QCOMPARE(result.failed, parked[pass].isEmpty() ? 0 : 1);
        }
        // One more pass has nothing left to send.
        ReportModel last;
        // The final pass finds nothing parked and writes no line, not even the heading.
        UnsentPass(sender, last, m_unsent);
        QCOMPARE(last.rowCount(), 0);

        QStringList got;
        const QMap<QString, int> perAddress = copiesPerAddress(server);
        for (auto it = perAddress.begin(); it != perAddress.end(); ++it)
            got.append(it.key() + ' ' + QString::number(it.value()));
        QCOMPARE(got, copies);
        // Every copy is the whole message under its own name.
        for (const SmtpTestServer::Mail& mail : server.messages()) {
            QVERIFY(mail.parts.value(1) == m_wav);
            // The attachment's file name is kName on every copy, including those sent later from
            // Unsent under a parked name.
            QCOMPARE(mail.summary["parts"].toArray()[1].toObject()["filename"].toString(), QString(kName));
        }
        // The outcome is Parked only when nobody accepted the forward, as in the last row;
        // otherwise it is Sent.
        QCOMPARE(outcome.result, outcome.sentTo.isEmpty() ? ForwardResult::Parked : ForwardResult::Sent);
    }

    // The Unsent pass writes what became of each recipient of a parked message.
    void unsentPassReportsRecipients()
    {
        QVERIFY(QDir().mkpath(m_unsent));
        QVERIFY(
            QFile::copy(m_wavPath, m_unsent + kStem + "!25!a@example.org,b@example.org,c@example.org.wav"));
        // b is refused for good and c temporarily, so after the pass only a has the message, and
        // the file is parked again for c alone.
        SmtpTestServer server(refusingRecipients({ "b@example.org=550", "c@example.org=451" }));
        QVERIFY2(server.start(), qPrintable(server.error()));
        SmtpSender sender(server.config());
        ReportModel report;
        const UnsentPassResult pass = UnsentPass(sender, report, m_unsent);
        QCOMPARE(report.lines(),
            QByteArrayList({ CP("Отправка сообщений из папки \\Unsent..."),
                sendingLine("a@example.org, b@example.org, c@example.org", "OK"),
                CP("Адрес b@example.org не принят сервером: Ошибка 550"),
                CP("Адрес c@example.org временно не принят сервером: Ошибка 451") }));
        QCOMPARE(pass.sent, 1);
        // One file was sent and one remains, counted as failed.
        QCOMPARE(pass.failed, 1);
        // Kept for c alone; the copy made for sending is gone.
        QCOMPARE(entries(m_unsent), QStringList { QString(kStem) + "!25!c@example.org.wav" });
    }

    // A name listing every recipient would be too long: each waits in a file of its own.
    void tooManyForOneName()
    {
        QByteArrayList addresses;
        // Eight addresses of about forty characters each; joined into one parked name they would
        // be too long.
        for (int i = 0; i < 8; ++i)
            addresses.append("recipient-with-a-long-name-" + QByteArray::number(i) + "@example.org");
        SmtpSender sender([] {
            SmtpConfig config;
            config.host = "127.0.0.1";
            // closedPort gives a port with no server listening, so the send fails and every
            // recipient has to be parked.
            config.port = SmtpTestServer::closedPort();
            config.userID = "lirex-pc";
            config.fromAddress = "box@example.com";
            return config;
        }());
        ReportModel report;
        const ForwardOutcome outcome
            = ForwardMessage(sender, report, m_unsent, m_wavPath, kName, "14:30", addresses.join(','), "25");
        QCOMPARE(outcome.result, ForwardResult::Parked);
        // parkedFor lists every address in the order given.
        QCOMPARE(outcome.parkedFor, addresses);
        QStringList expected;
        for (const QByteArray& address : addresses)
            expected.append(QString(kStem) + "!25!" + QString::fromLatin1(address) + ".wav");
        // Sorted to match entries, which lists the folder by name.
        expected.sort();
        QCOMPARE(entries(m_unsent), expected);
    }

    // The mailbox check records who received the message and for whom it waits.
    void ledgerRecordsWhoReceivedIt()
    {
        SmtpTestServer server(refusingRecipients({ "b@example.org=550", "c@example.org=451" }));
        QVERIFY2(server.start(), qPrintable(server.error()));
        SmtpSender sender(server.config());
        FakeMailboxDevice device;
        device.addMessage("25", "2:78:12000:070316090000", true);
        LX_TABLE_MAILACCESS box("25", "25", "0", nullptr);
        // Forward only, with deletion on; the three addresses meet the refusals set up above: a
        // accepted, b refused for good, c refused for now.
        setMailboxSettings(box, "25", false, true, true, {}, "a@example.org, b@example.org, c@example.org");
        ReportModel report;
        DeliveryLedger ledger(m_dir->filePath("ledger.txt"));
        MailboxPass pass(device, sender, report, m_temp, m_unsent);
        pass.setLedger(&ledger);
        const MailboxPassResult result = pass.run(box);

        // The message counts as kept because a received it and c's copy is parked; the permanent
        // refusal of b is the one failure.
        QCOMPARE(result.kept, 1);
        QCOMPARE(result.failures, 1);
        QCOMPARE(device.mailboxes["25"].messages.size(), 0); // kept, so deleted
        const QList<DeliveryLedger::Entry> recorded = ledger.entries();
        // Only a (sent) and c (parked) are recorded; b, refused for good, has no entry.
        QCOMPARE(recorded.size(), 2);
        QCOMPARE(recorded[0].kind, DeliveryLedger::Kind::Sent);
        QCOMPARE(recorded[0].where, QByteArray("a@example.org"));
        QCOMPARE(recorded[1].kind, DeliveryLedger::Kind::Parked);
        QCOMPARE(recorded[1].where, QByteArray("c@example.org"));
        // The parked name uses the stem of the downloaded message, built from its descriptor, and
        // owner 25.
        QCOMPARE(entries(m_unsent), QStringList { "070316090000-0m03s-78!25!c@example.org.wav" });
        QCOMPARE(copiesPerAddress(server), (QMap<QString, int> { { "a@example.org", 1 } }));
    }
};

QTEST_GUILESS_MAIN(tst_mail_recipients)
#include "tst_mail_recipients.moc"
