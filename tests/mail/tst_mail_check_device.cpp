/*
 * Tests one check of a simulated device against a local SMTP test server. Each test starts the
 * device with mailbox and password pairs, adds messages, configures a mailbox record and runs the
 * check. It then compares the report lines, the mails the server got, the files left in the temp,
 * download and Unsent folders, and the message counts left on the device. The fixture's init and
 * cleanup run around every test.
 */
#include "support/device_check_fixture.h"

using namespace device_check;

class tst_mail_check_device : public QObject, public DeviceCheckFixture {
    Q_OBJECT
private Q_SLOTS:
    // A failed model selection here stops every test of the file, since it runs once before them
    // all.
    void initTestCase() { QVERIFY(SelectModel(29)); }
    void init() { DeviceCheckFixture::init(); }
    void cleanup() { DeviceCheckFixture::cleanup(); }

    // The report of one check with one mailbox (three messages, one new) whose message is
    // forwarded, not saved locally, and deleted.
    void reportOfACheck()
    {
        QVERIFY(startDevice({ { "25", "63" } }));
        addMessage("25", false);
        addMessage("25", true);
        addMessage("25", false);
        SmtpTestServer server;
        QVERIFY2(server.start(), qPrintable(server.error()));
        SmtpSender sender(server.config());
        addMailbox("25", false, true, true, {}, "owner@example.org");

        const CheckResult result = runCheck(sender);
        QCOMPARE(m_report->lines().mid(1),
            QByteArrayList({ line("Подключение к ящику 25... OK"),
                line("Новых сообщений: 1, всего сообщений: 3"), line("Загрузка сообщения 1/1... OK"),
                line("Отправка сообщения на owner@example.org... OK"),
                line("Удаление сообщений из устройства... OK") }));
        QVERIFY(m_report->lines().first().endsWith(line(" Проверка, база: /base.lmb")));
        QVERIFY(result.ok());
        QCOMPARE(server.messages().size(), 1);
        // The pair reads as two messages left and none new: the forwarded new one was deleted and
        // the two old ones stay.
        QCOMPARE(deviceCounts("25"), qMakePair(2, 0));
        // No temporary file may outlive the check.
        QCOMPARE(filesBelow(m_temp), QStringList());
    }

    // Saved into a folder named without a trailing separator and forwarded: the attachment
    // decodes to exactly the saved WAV, the Russian subject decodes whole.
    void savedAndForwarded()
    {
        QVERIFY(startDevice({ { "31", "4455" } }));
        addMessage("31", true, 3);
        SmtpTestServer server;
        QVERIFY2(server.start(), qPrintable(server.error()));
        SmtpSender sender(server.config());
        const QString dl = m_dir->filePath("Сообщения");
        LX_TABLE_MAILACCESS* box
            = addMailbox("31", true, true, true, Cp1251::fromUnicode(dl), "owner@example.org");
        // The record's password must match the one the device was started with for mailbox 31.
        box->FindRecord("Pwd")->SetValue("4455");

        QVERIFY(runCheck(sender).ok());
        const QStringList saved = entries(dl);
        QCOMPARE(saved.size(), 1);
        const QByteArray wav = readAll(dl + '/' + saved.first());
        QVERIFY(wav.startsWith("RIFF"));
        QVERIFY(wav.size() > 3 * 16000);

        const QList<SmtpTestServer::Mail> mails = server.messages();
        QCOMPARE(mails.size(), 1);
        // Part 1 is the attachment; QList::value gives an empty array when the part is missing, so
        // the comparison fails instead of reading out of range.
        QVERIFY(mails[0].parts.value(1) == wav);
        QCOMPARE(mails[0].summary["parts"].toArray()[1].toObject()["filename"].toString(), saved.first());
        const QString subject = mails[0].summary["subject"].toString();
        // The date is optional and the hour may have one or two digits.
        QVERIFY2(QRegularExpression(
                     QStringLiteral(
                         "^Голосовое сообщение на ящик 31 в (\\d\\d\\.\\d\\d\\.\\d{4} )?\\d{1,2}:\\d\\d$"))
                     .match(subject)
                     .hasMatch(),
            qPrintable(subject));
        // The password is passed because mailbox 31 was started with a non-default one.
        QCOMPARE(deviceCounts("31", "4455"), qMakePair(0, 0));
    }

    // Each refusal of the server ends the sending line with its error; the message is parked
    // and, being kept there, deleted from the device.
    void refusals_data()
    {
        QTest::addColumn<QString>("refuse");
        QTest::addColumn<QByteArray>("error");
        // Each refuse name is an SMTP stage; only the data stage answers 554, the others 550.
        QTest::newRow("greeting") << "greeting" << QByteArray("550");
        QTest::newRow("sender") << "mail" << QByteArray("550");
        QTest::newRow("recipient") << "rcpt" << QByteArray("550");
        QTest::newRow("message") << "data" << QByteArray("554");
    }

    void refusals()
    {
        QFETCH(QString, refuse);
        QFETCH(QByteArray, error);
        QVERIFY(startDevice({ { "25", "63" } }));
        addMessage("25", true);
        SmtpTestServer::Options options;
        options.refuse = QStringList { refuse };
        SmtpTestServer server(options);
        QVERIFY2(server.start(), qPrintable(server.error()));
        SmtpSender sender(server.config());
        addMailbox("25", false, true, true, {}, "owner@example.org");

        const CheckResult result = runCheck(sender);
        QVERIFY(!result.ok());
        const QByteArrayList lines = m_report->lines();
        // indexOf gives -1 when the line is missing; requiring more than zero also needs a line
        // before it.
        const qsizetype at = lines.indexOf(line("Отправка сообщения на owner@example.org... Ошибка ", error));
        QVERIFY2(at > 0, lines.join('|').constData());
        QCOMPARE(lines.at(at + 1), line("Cooбщение помещено в папку \\Unsent и будет отправлено позже."));
        QCOMPARE(lines.at(at + 2), line("Удаление сообщений из устройства... OK"));
        // The Unsent pass of the same check tried it again.
        QCOMPARE(lines.last(), line("Отправка сообщения на owner@example.org... Ошибка ", error));
        // Exactly one file is parked, and its name ends with the mailbox and the address.
        QCOMPARE(entries(m_unsent).size(), 1);
        QVERIFY(entries(m_unsent).first().endsWith(QStringLiteral("!25!owner@example.org.wav")));
        // The device is emptied even though nothing was sent, because the Unsent copy keeps the
        // message.
        QCOMPARE(deviceCounts("25"), qMakePair(0, 0));
    }

    // Server down: parked; server up: sent from the Unsent folder and removed; sent once.
    void unsentRoundTrip()
    {
        QVERIFY(startDevice({ { "25", "63" } }));
        addMessage("25", true, 2);
        addMailbox("25", true, true, true, m_dir->filePath("dl").toUtf8(), "owner@example.org");
        SmtpConfig down;
        down.host = "127.0.0.1";
        // A closed port makes the connection fail, so the message must be parked; the check's
        // result is not needed.
        down.port = SmtpTestServer::closedPort();
        down.userID = "lirex-pc";
        down.fromAddress = "box@example.com";
        {
            // The block ends this sender's lifetime before the live server's sender is made.
            SmtpSender sender(down);
            runCheck(sender);
        }
        QCOMPARE(entries(m_unsent).size(), 1);
        const QByteArray saved
            = readAll(m_dir->filePath("dl") + '/' + entries(m_dir->filePath("dl")).value(0));
        // m_unsent is joined without a separator, so it carries its own trailing one; the parked
        // file must equal the saved copy byte for byte.
        QCOMPARE(readAll(m_unsent + entries(m_unsent).first()), saved);
        QCOMPARE(deviceCounts("25"), qMakePair(0, 0));

        SmtpTestServer server;
        QVERIFY2(server.start(), qPrintable(server.error()));
        SmtpSender sender(server.config());
        const CheckResult second = runCheck(sender);
        QVERIFY(second.ok());
        // One message went out from the Unsent folder, and that folder is empty afterwards.
        QCOMPARE(second.unsent.sent, 1);
        QCOMPARE(entries(m_unsent), QStringList());
        QCOMPARE(server.messages().size(), 1);
        QVERIFY(server.messages()[0].parts.value(1) == saved);
        QVERIFY(server.messages()[0].summary["subject"].toString().startsWith(
            QStringLiteral("Голосовое сообщение на ящик 25 в ")));

        // A third check must send nothing: the parked file is gone and the device holds no
        // message.
        runCheck(sender);
        QCOMPARE(server.messages().size(), 1);
    }
};

QTEST_GUILESS_MAIN(tst_mail_check_device)
#include "tst_mail_check_device.moc"
