/*
 * Checks how mail wording templates turn a voice message's facts into subject and body text, and
 * that the result reaches a real SMTP exchange intact. VoiceMessageFacts carries an owner, a time
 * text, a file name and a device. MailWording::fill replaces known {fields}, subjectProblem and
 * bodyProblem judge a template, and factsOfSubject reads the facts back out of the usual subject.
 * The last test sends through a local test SMTP server, either by forwarding or by SmtpSender
 * directly, and inspects the parsed mail. initTestCase writes one test recording and selects the
 * current model, which the device default depends on.
 */
#include "mail/forwarding.h"
#include "mail/mail_wording.h"
#include "mail/report_model.h"
#include "mail/smtp_sender.h"
#include "model/cp1251.h"
#include "model/current_model.h"
#include "support/smtp_test_server.h"
#include "support/test_wav.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The name carries the time stamp 070315143005 and the length 1m05s, which fill turns into
// 15.03.2007, 14:30 and 1:05.
const char kName[] = "070315143005-1m05s-77.wav";

VoiceMessageFacts facts(const QByteArray& file = kName)
{
    // Fields in order: owner, when, file, device.
    return { "25", "15.03.2007 14:30", file, "LX3106" };
}

} // namespace

class tst_mail_wording : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    QString m_wavPath;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_wavPath = m_dir.filePath(kName);
        QVERIFY(!writeTestWav(m_wavPath, 8000).isEmpty());
        QVERIFY(SelectModel(29));
    }

    void fill_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("filled");
        // {when} is the facts' own text, while {date}, {time} and {duration} come from the file
        // name.
        QTest::newRow("every field")
            << "{owner}|{date}|{time}|{when}|{duration}|{file}|{device}" << QByteArray(kName)
            << "25|15.03.2007|14:30|15.03.2007 14:30|1:05|070315143005-1m05s-77.wav|LX3106";
        QTest::newRow("repeated, with text around")
            << QString::fromUtf8("Ящик {owner}: {duration} ({owner})") << QByteArray(kName)
            << QString::fromUtf8("Ящик 25: 1:05 (25)");
        // Only known fields are replaced; other braces stay as written.
        QTest::newRow("unknown field and lone braces")
            << "{caller} {owner} {} { owner} {" << QByteArray(kName) << "{caller} 25 {} { owner} {";
        // A name without time stamp and length (a descriptor that could not be read).
        QTest::newRow("name without time stamp")
            << "{date}|{time}|{duration}" << QByteArray("message-25-5001-261213030455.wav")
            << QString::fromUtf8("<Неизвестная дата>||0:00");
        // Month 13 makes the date unknown and the time empty, but the length 0m09s is still read.
        QTest::newRow("impossible date")
            << "{date}|{time}|{duration}" << QByteArray("071315143005-0m09s-77.wav")
            << QString::fromUtf8("<Неизвестная дата>||0:09");
    }

    void fill()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, file);
        QFETCH(QString, filled);
        QCOMPARE(MailWording::fill(text, facts(file)), filled);
    }

    void deviceDefaultsToTheCurrentModel()
    {
        VoiceMessageFacts withoutDevice = facts();
        // An empty device falls back to the current model's caption, converted from code page
        // 1251.
        withoutDevice.device.clear();
        QVERIFY(!currentModel().Caption().isEmpty());
        QCOMPARE(MailWording::fill("{device}", withoutDevice), Cp1251::toUnicode(currentModel().Caption()));
    }

    void problems_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("subjectProblem");
        QTest::addColumn<QString>("bodyProblem");
        QTest::newRow("fine") << "{owner} {when}" << QString() << QString();
        QTest::newRow("unknown field") << "{owner} {caller}" << QString::fromUtf8("Неизвестное поле {caller}")
                                       << QString::fromUtf8("Неизвестное поле {caller}");
        // fill leaves "{}" as written, yet both checks still report it as an unknown field.
        QTest::newRow("empty field") << "{}" << QString::fromUtf8("Неизвестное поле {}")
                                     << QString::fromUtf8("Неизвестное поле {}");
        // Line breaks are refused only in the subject; a body may span lines.
        QTest::newRow("line break") << "{owner}\n{when}"
                                    << QString::fromUtf8("Тема письма не может содержать перевод строки")
                                    << QString();
        QTest::newRow("carriage return")
            << "a\rb" << QString::fromUtf8("Тема письма не может содержать перевод строки") << QString();
    }

    void problems()
    {
        QFETCH(QString, text);
        QFETCH(QString, subjectProblem);
        QFETCH(QString, bodyProblem);
        QCOMPARE(MailWording::subjectProblem(text), subjectProblem);
        QCOMPARE(MailWording::bodyProblem(text), bodyProblem);
    }

    void emptyTemplatesGiveTheUsualWording()
    {
        const MailWording usual;
        // A default-built wording is the usual one: a fixed subject naming the owner and the when
        // text, and an empty body.
        QVERIFY(usual.isUsual());
        QCOMPARE(usual.subject(facts()), CP("Голосовое сообщение на ящик 25 в 15.03.2007 14:30"));
        QCOMPARE(usual.body(facts()), QString());
    }

    // Whatever a field holds, the subject stays one header line.
    void subjectNeverBreaksTheHeader()
    {
        const MailWording wording(QStringLiteral("{owner} {file}"), QString());
        const QByteArray subject = wording.subject({ "25\r\nBcc: x@example.org", "", "a\nb.wav", "" });
        // CR and LF each become one space, so "\r\n" gives two spaces and no second header line
        // can appear.
        QCOMPARE(subject, QByteArray("25  Bcc: x@example.org a b.wav"));
    }

    void factsOfSubject_data()
    {
        QTest::addColumn<QByteArray>("subject");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QByteArray>("owner");
        QTest::addColumn<QByteArray>("when");
        // A when text holding only a time, as in this row, is read back as is; the file name is
        // passed in, not parsed from the subject.
        QTest::newRow("today") << CP("Голосовое сообщение на ящик 25 в 9:15") << true << QByteArray("25")
                               << QByteArray("9:15");
        QTest::newRow("another day") << CP("Голосовое сообщение на ящик 301 в 15.03.2007 14:30") << true
                                     << QByteArray("301") << QByteArray("15.03.2007 14:30");
        // A subject not in the usual form gives no facts.
        QTest::newRow("test message")
            << CP("Проверка настроек e-mail") << false << QByteArray() << QByteArray();
    }

    void factsOfSubject()
    {
        QFETCH(QByteArray, subject);
        QFETCH(bool, found);
        QFETCH(QByteArray, owner);
        QFETCH(QByteArray, when);
        const std::optional<VoiceMessageFacts> got = MailWording::factsOfSubject(subject, kName);
        QCOMPARE(got.has_value(), found);
        if (got) {
            QCOMPARE(got->owner, owner);
            QCOMPARE(got->when, when);
            QCOMPARE(got->file, QByteArray(kName));
        }
    }

    // The e-mail as it arrives: by the check's forwarding and by a send with the usual subject
    // (the access window's); a message that is no voice message keeps its subject.
    void templatesReachTheMail_data()
    {
        QTest::addColumn<int>("route"); // 0 forwarding, 1 usual subject, 2 another subject
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("body");
        QTest::newRow("forwarding") << 0 << QString::fromUtf8("Ящик 25: новое сообщение 1:05")
                                    << QString::fromUtf8("Сообщение от 15.03.2007 14:30 на LX3106.\nФайл: ")
                + kName;
        QTest::newRow("usual subject")
            << 1 << QString::fromUtf8("Ящик 25: новое сообщение 1:05")
            << QString::fromUtf8("Сообщение от 15.03.2007 14:30 на LX3106.\nФайл: ") + kName;
        QTest::newRow("other subject") << 2 << QString::fromUtf8("Проверка настроек e-mail") << QString();
    }

    void templatesReachTheMail()
    {
        QFETCH(int, route);
        QFETCH(QString, subject);
        QFETCH(QString, body);
        SmtpTestServer server;
        QVERIFY2(server.start(), qPrintable(server.error()));
        SmtpConfig config = server.config();
        config.subjectTemplate = QString::fromUtf8("Ящик {owner}: новое сообщение {duration}");
        config.bodyTemplate = QString::fromUtf8("Сообщение от {when} на {device}.\nФайл: {file}");
        SmtpSender sender(config);
        // The facts name no device: the current model's name is used.
        body.replace(QStringLiteral("LX3106"), Cp1251::toUnicode(currentModel().Caption()));
        if (route == 0) {
            // Forwarding is given a queue folder under the temporary folder, the recording path
            // and name, the when text, the recipient and the owner, and must report Sent.
            ReportModel report;
            QCOMPARE(ForwardMessage(sender, report, m_dir.filePath("Unsent"), m_wavPath, kName,
                         "15.03.2007 14:30", "owner@example.org", "25")
                         .result,
                ForwardResult::Sent);
        } else {
            // A send whose subject is the usual one is recognised and reworded through the
            // templates; any other subject is sent as given, with no body text.
            const QByteArray given = route == 1 ? CP("Голосовое сообщение на ящик 25 в 15.03.2007 14:30")
                                                : CP("Проверка настроек e-mail");
            QVERIFY(sender.SendMessage("owner@example.org", given, m_wavPath, true).ok);
        }
        const QList<SmtpTestServer::Mail> mails = server.messages();
        QCOMPARE(mails.size(), 1);
        const QJsonObject mail = mails[0].summary;
        QCOMPARE(mail["subject"].toString(), subject);
        // The parsed mail must show no defects, a first text part, and a second part that attaches
        // the recording under its name.
        QCOMPARE(mail["defects"].toArray(), QJsonArray());
        const QJsonObject text = mail["parts"].toArray()[0].toObject();
        QCOMPARE(text["content_type"].toString(), QStringLiteral("text/plain"));
        QCOMPARE(text["charset"].toString(),
            body.isEmpty() ? QStringLiteral("us-ascii") : QStringLiteral("utf-8"));
        QCOMPARE(QString::fromUtf8(mails[0].parts.value(0)), body);
        QCOMPARE(mail["parts"].toArray()[1].toObject()["filename"].toString(), QString(kName));
    }
};

QTEST_GUILESS_MAIN(tst_mail_wording)
#include "tst_mail_wording.moc"
