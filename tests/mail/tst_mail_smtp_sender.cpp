/*
 * Drives SmtpSender::SendMessage against a local SmtpTestServer. The server records connections,
 * commands (events) and received mails as JSON summaries with raw bytes and decoded parts.
 * RecordingSendingUi records the sending window's texts, progress and closes, and can press
 * cancel. CaptureNotifier holds the notifications expected when quiet is false. Tests cover the
 * message layout, the greeting name, refusals and retries, unreachable servers, input checks made
 * before any connection, a missing file, cancel, timeout, reentry, and TLS with passwords from a
 * keyring or .netrc.
 */
#include "mail/secret_store.h"
#include "mail/smtp_sender.h"
#include "model/cp1251.h"
#include "support/capture_notifier.h"
#include "support/recording_sending_ui.h"
#include "support/smtp_test_server.h"
#include "support/test_wav.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

// A keyring holding one password (or none), recording what it was asked.
class FixedSecretStore final : public SecretStore {
public:
    // Records each lookup as "host|login" and returns whatever was stored; an empty optional means
    // the keyring has nothing.
    std::optional<QString> password(const QString& host, const QString& login) override
    {
        asked.append(host + '|' + login);
        return stored;
    }
    // Storing always fails; the tests only read passwords.
    bool setPassword(const QString&, const QString&, const QString&, QString*) override { return false; }

    std::optional<QString> stored;
    // Lets secureConnections check that exactly one lookup was made, and for which host and login.
    QStringList asked;
};

// Converts cp1251 bytes with Cp1251::toUnicode, so they can be compared with the text the server
// decoded.
QString u(const QByteArray& cp1251)
{
    return Cp1251::toUnicode(cp1251);
}

// Name of the shared test recording; sendsMessage checks that the attachment's filename equals the
// row's file name.
const char kMessageName[] = "070315143005-1m00s-ABC.wav";

// Makes the server refuse the named step; the table also uses "greeting:1", which in that row
// refuses only the first attempt.
SmtpTestServer::Options refusing(const QString& what)
{
    SmtpTestServer::Options options;
    options.refuse = QStringList { what };
    return options;
}

// Never answers the end of the message.
SmtpTestServer::Options stalling()
{
    // Used where only a cancel or the sender's own timeout can end the send.
    SmtpTestServer::Options options;
    options.stallData = true;
    return options;
}

} // namespace

// Needed so SendFailure can be a QTest data column and be read with QFETCH.
Q_DECLARE_METATYPE(SendFailure)

class tst_mail_smtp_sender : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    QString m_wavPath;
    // The written file's bytes, compared with the attachment the server decodes.
    QByteArray m_wav;

    QByteArray subject() const { return CP("Голосовое сообщение на ящик 25 в 15.03.2007 14:30"); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_wavPath = m_dir.filePath(kMessageName);
        // writeTestWav returns the bytes it wrote; an empty result means the file could not be
        // made.
        m_wav = writeTestWav(m_wavPath, 200 * 1024);
        QVERIFY(!m_wav.isEmpty());
    }

    void sendsMessage_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("fromName");
        QTest::addColumn<QString>("expectedFromName");
        QTest::newRow("Russian sender name")
            << kMessageName << CP("Автосекретарь") << QStringLiteral("Автосекретарь");
        QTest::newRow("ASCII name with quotes") << kMessageName << QByteArray("Office \"Main\" \\ Box")
                                                << QStringLiteral("Office \"Main\" \\ Box");
        QTest::newRow("no sender name") << kMessageName << QByteArray() << QString();
        QTest::newRow("Cyrillic file name") << QStringLiteral("070315143005-0m10s-Приёмная.wav")
                                            << CP("Автосекретарь") << QStringLiteral("Автосекретарь");
        QTest::newRow("quote in file name")
            << QStringLiteral("a\"b.wav") << CP("Автосекретарь") << QStringLiteral("Автосекретарь");
    }

    void sendsMessage()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, fromName);
        QFETCH(QString, expectedFromName);

        const QString wavPath = m_dir.filePath(fileName);
        // Rows with another file name get a copy of the same recording under that name.
        if (wavPath != m_wavPath)
            QVERIFY(QFile::copy(m_wavPath, wavPath));
        SmtpTestServer server;
        QVERIFY2(server.start(), qPrintable(server.error()));
        SmtpConfig config = server.config();
        config.fromName = fromName;
        RecordingSendingUi ui;
        CaptureNotifier notes;
        // nullptr is passed as the secret store; the window recorder is passed as the sending UI.
        SmtpSender sender(config, nullptr, &ui);

        // quiet is false, so any failure would raise a notification; the empty list below shows
        // there was none.
        const SendResult result = sender.SendMessage("owner@example.org", subject(), wavPath, false);
        QVERIFY2(result.ok, result.detail.constData());
        QCOMPARE(result.errorNumber, 0);
        QVERIFY(notes.messages.isEmpty());

        // The sending window: shown with the address, progress from 0 to 100, closed.
        QCOMPARE(ui.texts, QByteArrayList { CP("Отправка сообщения на ") + "owner@example.org" });
        // At least a start and an end report, from 0 to 100, never going down.
        QVERIFY(ui.progress.size() >= 2);
        QCOMPARE(ui.progress.first(), 0);
        QCOMPARE(ui.progress.last(), 100);
        QVERIFY(std::is_sorted(ui.progress.begin(), ui.progress.end()));
        QCOMPARE(ui.closed, 1);

        const QList<SmtpTestServer::Mail> mails = server.messages();
        QCOMPARE(mails.size(), 1);
        const QJsonObject mail = mails[0].summary;
        QVERIFY2(!mail.contains("parse_error"), qPrintable(mail["parse_error"].toString()));
        // The EHLO name with the server's default config; greetingName covers other names.
        QCOMPARE(mail["greeting"].toString(), QStringLiteral("lirex-pc"));
        QCOMPARE(mail["mail_from"].toString(), QStringLiteral("box@example.com"));
        QCOMPARE(mail["rcpt_tos"].toArray(), QJsonArray { "owner@example.org" });
        QCOMPARE(mail["subject"].toString(), u(subject()));
        QCOMPARE(mail["from_name"].toString(), expectedFromName);
        QCOMPARE(mail["from_address"].toString(), QStringLiteral("box@example.com"));
        QCOMPARE(mail["to"].toArray(), QJsonArray { "owner@example.org" });
        QVERIFY(mail["date_parsed"].toBool());
        QVERIFY(mail["message_id"].toString().endsWith(QStringLiteral("@example.com>")));
        QCOMPARE(mail["mime_version"].toString(), QStringLiteral("1.0"));
        QCOMPARE(mail["content_type"].toString(), QStringLiteral("multipart/mixed"));
        QCOMPARE(mail["defects"].toArray(), QJsonArray());

        // The header is 7-bit text in lines of at most 998 characters.
        const QByteArray header = mails[0].raw.left(mails[0].raw.indexOf("\r\n\r\n"));
        // Every header byte is below 0x80, so Cyrillic subjects and names, quotes and backslashes
        // must all be encoded into ASCII.
        QVERIFY(std::all_of(header.begin(), header.end(), [](char c) { return uchar(c) < 0x80; }));
        for (const QByteArray& line : header.split('\n'))
            QVERIFY(line.size() <= 998);

        const QJsonArray parts = mail["parts"].toArray();
        QCOMPARE(parts.size(), 2);
        const QJsonObject body = parts[0].toObject();
        QCOMPARE(body["content_type"].toString(), QStringLiteral("text/plain"));
        QCOMPARE(body["charset"].toString(), QStringLiteral("us-ascii"));
        // The text part is empty and has no disposition; the recording travels only as the
        // attachment.
        QCOMPARE(body["size"].toInt(), 0);
        QVERIFY(body["disposition"].isNull());
        const QJsonObject attachment = parts[1].toObject();
        QCOMPARE(attachment["content_type"].toString(), QStringLiteral("audio/wav"));
        QCOMPARE(attachment["encoding"].toString(), QStringLiteral("base64"));
        QCOMPARE(attachment["disposition"].toString(), QStringLiteral("attachment"));
        QCOMPARE(attachment["filename"].toString(), fileName);
        QCOMPARE(mails[0].parts.size(), 2);
        // The decoded attachment must equal the file byte for byte.
        QVERIFY(mails[0].parts[1] == m_wav);
    }

    void greetingName_data()
    {
        QTest::addColumn<QByteArray>("userID");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << QByteArray("office-pc") << "office-pc";
        // Spaces, '?', '#', '%' and '/' must reach the EHLO line unchanged, not escaped.
        QTest::newRow("characters with a meaning in addresses")
            << QByteArray("my pc?x#1%20/y") << "my pc?x#1%20/y";
        // An empty userID makes the sender greet with the machine's host name.
        QTest::newRow("empty: the machine's name") << QByteArray() << QSysInfo::machineHostName();
    }

    void greetingName()
    {
        QFETCH(QByteArray, userID);
        QFETCH(QString, expected);
        SmtpTestServer server;
        QVERIFY2(server.start(), qPrintable(server.error()));
        SmtpConfig config = server.config();
        config.userID = userID;
        SmtpSender sender(config);
        QVERIFY(sender.SendMessage("owner@example.org", subject(), m_wavPath, true).ok);
        // value(1) is the second recorded event, the EHLO line; value yields an empty string if
        // there are fewer events, so the compare fails instead of crashing.
        QCOMPARE(server.events().value(1), QStringLiteral("EHLO ") + expected);
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("refuse");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<SendFailure>("failure");
        QTest::addColumn<int>("errorNumber");
        QTest::addColumn<int>("connections");
        QTest::addColumn<QByteArrayList>("notifications");

        const QByteArray greeting = CP("Сервер не принял имя пользователя ") + "lirex-pc";
        // A refused greeting is retried on a new connection once; two refusals fail with 550 and
        // notify once per attempt.
        QTest::newRow("greeting, twice") << "greeting" << false << SendFailure::GreetingRefused << 550 << 2
                                         << QByteArrayList { greeting, greeting };
        // Refused only on the first connection: the second succeeds, but the first refusal still
        // notified.
        QTest::newRow("greeting, once: one more try")
            << "greeting:1" << true << SendFailure::None << 0 << 2 << QByteArrayList { greeting };
        // A refused EHLO falls back to HELO on the same connection, without notifying.
        QTest::newRow("EHLO only: HELO instead")
            << "ehlo" << true << SendFailure::None << 0 << 1 << QByteArrayList();
        QTest::newRow("sender") << "mail" << false << SendFailure::SenderRefused << 550 << 1
                                << QByteArrayList { CP("Сервер не принял адрес отправителя ")
                                       + "box@example.com" };
        QTest::newRow("recipient") << "rcpt" << false << SendFailure::RecipientRefused << 550 << 1
                                   << QByteArrayList { CP("Адрес ") + "owner@example.org"
                                          + CP(" не найден") };
        // A refusal after DATA is reported with 554 and no retry.
        QTest::newRow("data") << "data" << false << SendFailure::DataRefused << 554 << 1
                              << QByteArrayList { CP("Сервер не принял сообщение") };
    }

    void refusals()
    {
        QFETCH(QString, refuse);
        QFETCH(bool, ok);
        QFETCH(SendFailure, failure);
        QFETCH(int, errorNumber);
        QFETCH(int, connections);
        QFETCH(QByteArrayList, notifications);

        // Each row runs twice on a fresh server; only the quiet flag changes, and only the
        // notifications differ.
        for (const bool quiet : { true, false }) {
            SmtpTestServer server(refusing(refuse));
            QVERIFY2(server.start(), qPrintable(server.error()));
            RecordingSendingUi ui;
            CaptureNotifier notes;
            SmtpSender sender(server.config(), nullptr, &ui);
            const SendResult result = sender.SendMessage("owner@example.org", subject(), m_wavPath, quiet);
            QCOMPARE(result.ok, ok);
            QCOMPARE(result.failure, failure);
            QCOMPARE(result.errorNumber, errorNumber);
            QCOMPARE(server.connections(), connections);
            QCOMPARE(server.messages().size(), ok ? 1 : 0);
            QCOMPARE(notes.messages, quiet ? QByteArrayList() : notifications);
            // The window is closed exactly once, whether the send succeeded or not.
            QCOMPARE(ui.closed, 1);
        }
    }

    void unreachableServer_data()
    {
        QTest::addColumn<QByteArray>("host");
        QTest::addColumn<bool>("closedPort");
        QTest::addColumn<SendFailure>("failure");
        QTest::addColumn<int>("errorNumber");
        QTest::addColumn<QByteArrayList>("notifications");

        // The .invalid top-level domain never resolves.
        const QByteArray notFound = CP("Сервер ") + "nonexistent.invalid" + CP(" не найден");
        // A failed name lookup is tried once more, giving two notifications; the reported number
        // is pinned at 6.
        QTest::newRow("name not found: one more try")
            << QByteArray("nonexistent.invalid") << false << SendFailure::HostNotFound << 6
            << QByteArrayList { notFound, notFound };
        QTest::newRow("connection refused")
            << QByteArray("127.0.0.1") << true << SendFailure::ConnectFailed << int(ECONNREFUSED)
            << QByteArrayList { CP("Не удалось подключиться к серверу ") + "127.0.0.1" };
    }

    void unreachableServer()
    {
        QFETCH(QByteArray, host);
        QFETCH(bool, closedPort);
        QFETCH(SendFailure, failure);
        QFETCH(int, errorNumber);
        QFETCH(QByteArrayList, notifications);

        for (const bool quiet : { true, false }) {
            SmtpConfig config;
            config.host = host;
            // The name row uses port 25, but the lookup fails before any connection.
            config.port = closedPort ? SmtpTestServer::closedPort() : 25;
            config.fromAddress = "box@example.com";
            CaptureNotifier notes;
            SmtpSender sender(config);
            const SendResult result = sender.SendMessage("owner@example.org", subject(), m_wavPath, quiet);
            QVERIFY(!result.ok);
            QCOMPARE(result.failure, failure);
            QCOMPARE(result.errorNumber, errorNumber);
            QCOMPARE(notes.messages, quiet ? QByteArrayList() : notifications);
        }
    }

    void refusedBeforeSending_data()
    {
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QByteArray>("notification");

        const QByteArray badRecipient = CP("Недопустимый адрес получателя");
        QTest::newRow("CR LF in recipient")
            << QByteArray("to") << QByteArray("a@b.org\r\nRCPT TO:<c@d.org>") << badRecipient;
        QTest::newRow("LF in recipient") << QByteArray("to") << QByteArray("a@b.org\nDATA") << badRecipient;
        // The explicit length keeps the NUL and the byte after it; the literal alone would stop at
        // the NUL.
        QTest::newRow("NUL in recipient") << QByteArray("to") << QByteArray("a@b.org\0x", 9) << badRecipient;
        // A '>' would close the address inside RCPT TO:<...> and leave the rest as extra
        // parameters.
        QTest::newRow("angle bracket in recipient")
            << QByteArray("to") << QByteArray("a@b.org> NOTIFY=NEVER") << badRecipient;
        QTest::newRow("empty recipient")
            << QByteArray("to") << QByteArray() << CP("Не указан адрес получателя");
        QTest::newRow("CR LF in subject") << QByteArray("subject") << QByteArray("Hello\r\nBcc: x@y.org")
                                          << CP("Недопустимые символы в теме сообщения");
        // TAB is refused in the subject as well, not just CR and LF.
        QTest::newRow("TAB in subject")
            << QByteArray("subject") << QByteArray("a\tb") << CP("Недопустимые символы в теме сообщения");
        QTest::newRow("LF in sender name") << QByteArray("fromName") << QByteArray("Box\nBcc: x@y.org")
                                           << CP("Недопустимые символы в имени отправителя");
        QTest::newRow("CR in sender address") << QByteArray("fromAddress") << QByteArray("box@example.com\r")
                                              << CP("Недопустимый адрес отправителя");
        QTest::newRow("empty sender address")
            << QByteArray("fromAddress") << QByteArray() << CP("Не указан адрес отправителя");
        QTest::newRow("CR LF in greeting name")
            << QByteArray("userID") << QByteArray("pc\r\nMAIL FROM:<x@y.org>")
            << CP("Недопустимые символы в имени пользователя SMTP");
        QTest::newRow("LF in login") << QByteArray("login") << QByteArray("user\n")
                                     << CP("Недопустимые символы в имени для входа на сервер SMTP");
        // The server name must be a bare host: a path, a user@ part or a line break is refused.
        QTest::newRow("path in server name")
            << QByteArray("host") << QByteArray("127.0.0.1/evil") << CP("Недопустимое имя сервера SMTP");
        QTest::newRow("user in server name")
            << QByteArray("host") << QByteArray("x@127.0.0.1") << CP("Недопустимое имя сервера SMTP");
        QTest::newRow("LF in server name")
            << QByteArray("host") << QByteArray("127.0.0.1\n") << CP("Недопустимое имя сервера SMTP");
    }

    void refusedBeforeSending()
    {
        QFETCH(QByteArray, field);
        QFETCH(QByteArray, value);
        QFETCH(QByteArray, notification);

        SmtpTestServer server;
        QVERIFY2(server.start(), qPrintable(server.error()));
        SmtpConfig config = server.config();
        QByteArray to = "owner@example.org";
        QByteArray subjectText = subject();
        // Exactly one field gets the bad value; all the others keep the working values from
        // server.config().
        if (field == "to")
            to = value;
        else if (field == "subject")
            subjectText = value;
        else if (field == "fromName")
            config.fromName = value;
        else if (field == "fromAddress")
            config.fromAddress = value;
        else if (field == "userID")
            config.userID = value;
        else if (field == "login")
            config.login = value;
        else if (field == "host")
            config.host = value;

        // Both passes share one config; errorText equals the notification even in quiet mode, and
        // the window is never shown.
        for (const bool quiet : { true, false }) {
            RecordingSendingUi ui;
            CaptureNotifier notes;
            SmtpSender sender(config, nullptr, &ui);
            const SendResult result = sender.SendMessage(to, subjectText, m_wavPath, quiet);
            QVERIFY(!result.ok);
            QCOMPARE(result.failure, SendFailure::InvalidMessage);
            QCOMPARE(result.errorNumber, EINVAL);
            QCOMPARE(result.errorText, notification);
            QCOMPARE(notes.messages, quiet ? QByteArrayList() : QByteArrayList { notification });
            QVERIFY(ui.texts.isEmpty());
        }
        // Nothing reached the server, not even a connection.
        QCOMPARE(server.connections(), 0);
        QVERIFY(server.messages().isEmpty());
    }

    void missingFile()
    {
        SmtpTestServer server;
        QVERIFY2(server.start(), qPrintable(server.error()));
        SmtpSender sender(server.config());
        const SendResult result
            = sender.SendMessage("owner@example.org", subject(), m_dir.filePath("missing.wav"), true);
        // The file is read before connecting, so a missing file fails with ENOENT and the server
        // never sees a connection.
        QCOMPARE(result.failure, SendFailure::FileUnreadable);
        QCOMPARE(result.errorNumber, ENOENT);
        QCOMPARE(server.connections(), 0);
    }

    void cancelAbortsTheTransfer()
    {
        // The server never answers the end of the message; "Отмена" pressed once everything is
        // sent ends the wait at once.
        SmtpTestServer server(stalling());
        QVERIFY2(server.start(), qPrintable(server.error()));
        SmtpConfig config = server.config();
        // The timeout is long, so the Aborted result can come only from the cancel.
        config.timeoutMs = 120000;
        RecordingSendingUi ui;
        ui.cancelAt = 100;
        CaptureNotifier notes;
        SmtpSender sender(config, nullptr, &ui);
        const SendResult result = sender.SendMessage("owner@example.org", subject(), m_wavPath, false);
        QVERIFY(!result.ok);
        QCOMPARE(result.failure, SendFailure::Aborted);
        QVERIFY(notes.messages.isEmpty()); // the user asked for it: no message box
        QCOMPARE(ui.closed, 1);
        // No mail arrives, because the server never accepted the end of the data.
        QVERIFY(server.messages().isEmpty());
    }

    void eventsAreServedDuringASend()
    {
        // A timer of the window fires while the send waits; here it presses "Отмена".
        SmtpTestServer server(stalling());
        QVERIFY2(server.start(), qPrintable(server.error()));
        SmtpConfig config = server.config();
        config.timeoutMs = 120000;
        RecordingSendingUi ui;
        SmtpSender sender(config, nullptr, &ui);
        int ticks = 0;
        QTimer timer;
        // Fires every 50 ms while the send is waiting; a count of exactly 3 shows the events were
        // handled and the send returned before a fourth tick.
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (++ticks == 3)
                ui.pressCancel();
        });
        timer.start(50);
        const SendResult result = sender.SendMessage("owner@example.org", subject(), m_wavPath, true);
        QCOMPARE(result.failure, SendFailure::Aborted);
        QCOMPARE(ticks, 3);
    }

    void serverStopsAnswering()
    {
        SmtpTestServer server(stalling());
        QVERIFY2(server.start(), qPrintable(server.error()));
        SmtpConfig config = server.config();
        // With a 1 s timeout against a stalled server, the send fails as TimedOut with number 28
        // and notifies with the host name.
        config.timeoutMs = 1000;
        CaptureNotifier notes;
        SmtpSender sender(config);
        const SendResult result = sender.SendMessage("owner@example.org", subject(), m_wavPath, false);
        QCOMPARE(result.failure, SendFailure::TimedOut);
        QCOMPARE(result.errorNumber, 28);
        QCOMPARE(notes.messages, QByteArrayList { CP("Сервер ") + "127.0.0.1" + CP(" не отвечает") });
    }

    void oneSendAtATime()
    {
        SmtpTestServer server;
        QVERIFY2(server.start(), qPrintable(server.error()));
        SmtpSender sender(server.config());
        SendResult inner;
        // An event handled while the send waits tries to send again.
        QTimer::singleShot(
            0, [&] { inner = sender.SendMessage("other@example.org", subject(), m_wavPath, true); });
        const SendResult outer = sender.SendMessage("owner@example.org", subject(), m_wavPath, true);
        QVERIFY(outer.ok);
        QCOMPARE(inner.failure, SendFailure::Busy);
        QCOMPARE(server.messages().size(), 1);
    }

    void secureConnections_data()
    {
        QTest::addColumn<bool>("ssl");
        QTest::addColumn<QString>("keyringPassword"); // empty: none in the keyring
        QTest::addColumn<QByteArray>("netrc");
        QTest::addColumn<bool>("trustServer");
        QTest::addColumn<SendFailure>("failure");

        QTest::newRow("STARTTLS, password from the keyring")
            << false << "s3cret pass" << QByteArray() << true << SendFailure::None;
        QTest::newRow("SSL/TLS, password from the keyring")
            << true << "s3cret pass" << QByteArray() << true << SendFailure::None;
        QTest::newRow("STARTTLS, password from .netrc")
            << false << QString() << QByteArray("machine 127.0.0.1 login user password \"s3cret pass\"\n")
            << true << SendFailure::None;
        QTest::newRow("wrong password")
            << false << "wrong" << QByteArray() << true << SendFailure::AuthFailed;
        QTest::newRow("no password anywhere")
            << false << QString() << QByteArray() << true << SendFailure::AuthFailed;
        // A .netrc entry for another machine is ignored, which leaves no password.
        QTest::newRow(".netrc for another server")
            << false << QString() << QByteArray("machine 10.0.0.1 login user password \"s3cret pass\"\n")
            << true << SendFailure::AuthFailed;
        // Clearing caFile leaves the test server's certificate unverifiable, which fails TLS for
        // both STARTTLS and implicit SSL.
        QTest::newRow("server not trusted")
            << false << "s3cret pass" << QByteArray() << false << SendFailure::TlsFailed;
        QTest::newRow("SSL/TLS, server not trusted")
            << true << "s3cret pass" << QByteArray() << false << SendFailure::TlsFailed;
    }

    void secureConnections()
    {
        QFETCH(bool, ssl);
        QFETCH(QString, keyringPassword);
        QFETCH(QByteArray, netrc);
        QFETCH(bool, trustServer);
        QFETCH(SendFailure, failure);

        SmtpTestServer::Options options;
        // Exactly one of STARTTLS and implicit TLS is enabled, chosen by the row.
        options.startTls = !ssl;
        options.ssl = ssl;
        options.login = "user";
        options.password = "s3cret pass";
        SmtpTestServer server(options);
        QVERIFY2(server.start(), qPrintable(server.error()));

        QTemporaryDir home;
        const QByteArray previousHome = qgetenv("HOME");
        // HOME points at an empty folder, so the only .netrc that can be read is the one this row
        // writes.
        qputenv("HOME", QFile::encodeName(home.path()));
        // Restores HOME even when a QVERIFY below returns early.
        const auto restoreHome = qScopeGuard([&] { qputenv("HOME", previousHome); });
        if (!netrc.isEmpty()) {
            QFile file(home.filePath(".netrc"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(netrc);
        }

        SmtpConfig config = server.config();
        config.login = "user";
        if (!trustServer)
            config.caFile.clear();
        FixedSecretStore keyring;
        // An empty column leaves the optional empty, so the keyring reports no password.
        if (!keyringPassword.isEmpty())
            keyring.stored = keyringPassword;
        SmtpSender sender(config, &keyring);
        const SendResult result = sender.SendMessage("owner@example.org", subject(), m_wavPath, true);
        QCOMPARE(result.failure, failure);
        // The keyring is asked exactly once in every row, including rows where .netrc supplies the
        // password or TLS fails.
        QCOMPARE(keyring.asked, QStringList { QStringLiteral("127.0.0.1|user") });
        if (failure == SendFailure::None) {
            const QList<SmtpTestServer::Mail> mails = server.messages();
            QCOMPARE(mails.size(), 1);
            // A successful send must have used TLS and logged in as user.
            QVERIFY(mails[0].summary["tls"].toBool());
            QCOMPARE(mails[0].summary["auth"].toString(), QStringLiteral("user"));
            QVERIFY(mails[0].parts.value(1) == m_wav);
        } else {
            QVERIFY(server.messages().isEmpty());
        }
    }

    void startTlsRequiredButNotOffered()
    {
        SmtpTestServer server;
        QVERIFY2(server.start(), qPrintable(server.error()));
        SmtpConfig config = server.config();
        // STARTTLS is required, but the default test server does not offer it, so the send fails
        // and nothing is delivered.
        config.security = SmtpConfig::StartTls;
        SmtpSender sender(config);
        const SendResult result = sender.SendMessage("owner@example.org", subject(), m_wavPath, true);
        QCOMPARE(result.failure, SendFailure::TlsFailed);
        QVERIFY(server.messages().isEmpty());
    }
};

// Runs the slots under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(tst_mail_smtp_sender)
#include "tst_mail_smtp_sender.moc"
