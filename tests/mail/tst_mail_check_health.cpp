#include "link/link_result.h"
#include "mail/health_monitor.h"
#include "support/device_check_fixture.h"

#include <QFile>
#include <QLockFile>
#include <sys/stat.h>

using namespace device_check;

namespace {

// A sender that records plain-text e-mails and fails the ones it is told to.
class TextSender final : public MessageSender {
public:
    struct Sent {
        QByteArray address;
        QString subject;
        QString body;
    };
    QList<Sent> sends;
    bool fail = false;
    std::function<void()> during; // runs inside each send

    SendResult SendMessage(const QByteArray&, const QByteArray&, const QString&, bool) override
    {
        return SendResult::success();
    }
    SendResult SendText(const QByteArray& address, const QByteArray& subject, const QString& body, bool quiet) override
    {
        Q_ASSERT(quiet);
        sends.append({ address, Cp1251::toUnicode(subject), body });
        if (during)
            during();
        if (!fail)
            return SendResult::success();
        SendResult result;
        result.errorNumber = 111;
        result.failure = SendFailure::ConnectFailed;
        return result;
    }
};

class LinesReport final : public Report {
public:
    QByteArrayList lines;
    void write(const QByteArray& text, ReportKind kind) override
    {
        if (kind == ReportKind::CompleteLine && !lines.isEmpty())
            lines.last() += text;
        else
            lines.append(text);
    }
};

// One check as the health sees it: 'F' the mailbox could not be read (no answer), 'P' a wrong
// password, 'N' a message kept nowhere, '.' all well.
CheckResult checkOf(char kind)
{
    CheckResult check;
    check.ran = true;
    check.mailboxes = 1;
    MailboxPassResult pass;
    if (kind == 'F')
        pass.readError = Link::kNotConnected;
    else if (kind == 'P')
        pass.readError = Link::kWrongPassword;
    else if (kind == 'N')
        pass.notKept = 1;
    pass.failures = kind == '.' ? 0 : 1;
    check.passes.append({ "25", pass });
    check.lines = { CP("Подключение к ящику 25... ") + (kind == '.' ? QByteArray("OK") : CP("Ошибка 106")) };
    return check;
}

} // namespace

class tst_mail_check_health : public QObject, public DeviceCheckFixture {
    Q_OBJECT
private:
    QDateTime m_clock { QDate(2026, 12, 13), QTime(10, 20) };

    HealthMonitor monitor(int after = 3, const QByteArray& address = "admin@example.org", const QString& device = {})
    {
        HealthMonitor health({ after, address, 5, device }, m_unsent, m_dir->filePath("health.json"));
        health.setClock([this] { return m_clock; });
        return health;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(SelectModel(29)); }
    void init()
    {
        DeviceCheckFixture::init();
        m_clock = QDateTime(QDate(2026, 12, 13), QTime(10, 15));
    }
    void cleanup() { DeviceCheckFixture::cleanup(); }

    // A run of checks and what e-mails it gives: per check, '-' none, 'A' an alert, 'R' a
    // recovery notice, lower case when that send failed (and is tried again after the next check).
    void alertSequence_data()
    {
        QTest::addColumn<int>("after");
        QTest::addColumn<QString>("checks");
        QTest::addColumn<QString>("failingSends"); // '1' where the sender fails at that check
        QTest::addColumn<QString>("expected");
        QTest::newRow("three failed checks give one alert") << 3 << "FFFFF" << "00000" << "--A--";
        QTest::newRow("success after the alert gives one recovery") << 3 << "FFF..F" << "000000" << "--AR--";
        QTest::newRow("fewer than the threshold") << 3 << "FF.FF." << "000000" << "------";
        QTest::newRow("alerts off") << 0 << "FFFFFF" << "000000" << "------";
        QTest::newRow("a failed alert is tried at the next check") << 3 << "FFFFF" << "00100" << "--aA-";
        QTest::newRow("a failed recovery is tried at the next check") << 2 << "FF..." << "00100" << "-ArR-";
        QTest::newRow("a message kept nowhere counts") << 2 << "NN." << "000" << "-AR";
        QTest::newRow("a wrong password counts") << 1 << "P." << "00" << "AR";
    }
    void alertSequence()
    {
        QFETCH(int, after);
        QFETCH(QString, checks);
        QFETCH(QString, failingSends);
        QFETCH(QString, expected);
        TextSender sender;
        HealthMonitor health = monitor(after);
        QString got;
        for (int i = 0; i < checks.size(); ++i) {
            m_clock = m_clock.addSecs(5 * 60);
            sender.fail = failingSends.at(i) == QLatin1Char('1');
            LinesReport report;
            const qsizetype before = sender.sends.size();
            health.afterCheck(checkOf(char(checks.at(i).toLatin1())), sender, report);
            if (sender.sends.size() == before) {
                got += QLatin1Char('-');
                QCOMPARE(report.lines, QByteArrayList());
                continue;
            }
            QCOMPARE(sender.sends.size(), before + 1);
            const bool alert = sender.sends.last().subject.contains(QStringLiteral("не проходят"));
            got += sender.fail ? (alert ? QLatin1Char('a') : QLatin1Char('r')) : (alert ? QLatin1Char('A') : QLatin1Char('R'));
            // The send is reported, so that a failed one reaches the log file.
            QCOMPARE(report.lines.size(), 1);
            const QByteArray start = alert ? CP("Отправка предупреждения на admin@example.org... ")
                                           : CP("Отправка сообщения о восстановлении на admin@example.org... ");
            QCOMPARE(report.lines.first(), start + (sender.fail ? CP("Ошибка 111") : QByteArray("OK")));
        }
        QCOMPARE(got, expected);
    }

    // The alert says what fails since when, with the mailbox and the last report lines.
    void alertText()
    {
        TextSender sender;
        HealthMonitor health = monitor(2);
        LinesReport report;
        m_clock = m_clock.addSecs(300);
        health.afterCheck(checkOf('F'), sender, report);
        QCOMPARE(health.health().hint(m_clock), QStringLiteral("Lirex: устройство не отвечает с 10:20"));
        m_clock = m_clock.addSecs(300);
        health.afterCheck(checkOf('F'), sender, report);
        QCOMPARE(sender.sends.size(), 1);
        QCOMPARE(sender.sends[0].address, QByteArray("admin@example.org"));
        QCOMPARE(sender.sends[0].subject, QStringLiteral("Lirex: проверки ящиков не проходят"));
        const QString& body = sender.sends[0].body;
        QVERIFY2(body.startsWith(QStringLiteral("Проверки ящиков не проходят с 13.12.2026 10:20: устройство не отвечает.")),
            qPrintable(body));
        QVERIFY2(body.contains(QStringLiteral("Неудачных проверок подряд: 2")), qPrintable(body));
        QVERIFY2(body.contains(QStringLiteral("25: последняя удачная проверка —; ошибка 13.12.2026 10:25: Ошибка 106")),
            qPrintable(body));
        QVERIFY2(body.contains(QStringLiteral("Подключение к ящику 25... Ошибка 106")), qPrintable(body));
        // The hint keeps the start of the outage.
        QCOMPARE(health.health().hint(m_clock), QStringLiteral("Lirex: устройство не отвечает с 10:20"));
        health.afterCheck(checkOf('.'), sender, report);
        QCOMPARE(health.health().hint(m_clock), QStringLiteral("Lirex"));
    }

    // A named device is named in the subject and the first line of the alert and of the
    // recovery notice, so that one administrator of several devices knows which one it is.
    void namedDevice()
    {
        TextSender sender;
        HealthMonitor health = monitor(1, "admin@example.org", QStringLiteral("branch-2"));
        LinesReport report;
        health.afterCheck(checkOf('F'), sender, report);
        health.afterCheck(checkOf('.'), sender, report);
        QCOMPARE(sender.sends.size(), 2);
        QCOMPARE(sender.sends[0].subject, QStringLiteral("Lirex (branch-2): проверки ящиков не проходят"));
        QCOMPARE(sender.sends[1].subject, QStringLiteral("Lirex (branch-2): проверки ящиков снова проходят"));
        for (const auto& send : std::as_const(sender.sends))
            QVERIFY2(send.body.startsWith(QStringLiteral("Устройство: branch-2\n")), qPrintable(send.body));
    }

    // A parked message makes a check failed once it has waited more than a day.
    void parkedMessageAging()
    {
        TextSender sender;
        HealthMonitor health = monitor(1);
        const QString parked = m_unsent + QStringLiteral("070315143005-1m00s-ABC!25!x@example.org.wav");
        QFile file(parked);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("RIFF");
        file.setFileTime(m_clock.addSecs(-3600), QFileDevice::FileModificationTime);
        file.close();
        LinesReport report;
        health.afterCheck(checkOf('.'), sender, report);
        QCOMPARE(health.health().parked, 1);
        QVERIFY(!health.health().lastCheckFailed);
        QVERIFY(sender.sends.isEmpty());

        QVERIFY(file.open(QIODevice::Append));
        file.setFileTime(m_clock.addDays(-2), QFileDevice::FileModificationTime);
        file.close();
        health.afterCheck(checkOf('.'), sender, report);
        QVERIFY(health.health().lastCheckFailed);
        QCOMPARE(health.health().problem, QStringLiteral("сообщения не уходят по электронной почте"));
        QCOMPARE(sender.sends.size(), 1);
    }

    // Two programs checking the same device count the failed checks together, through the file.
    void sharedByTwoPrograms()
    {
        TextSender sender;
        HealthMonitor window = monitor(3);
        HealthMonitor watch = monitor(3);
        LinesReport report;
        window.afterCheck(checkOf('F'), sender, report);
        watch.afterCheck(checkOf('F'), sender, report);
        window.afterCheck(checkOf('F'), sender, report);
        QCOMPARE(sender.sends.size(), 1);
        watch.afterCheck(checkOf('F'), sender, report);
        QCOMPARE(sender.sends.size(), 1); // the other program knows the alert went out
        const std::optional<CheckHealth> stored = CheckHealth::read(m_dir->filePath("health.json"));
        QVERIFY(stored);
        QCOMPARE(stored->consecutiveFailed, 4);
        QVERIFY(stored->alertSent);
    }

    // The alert is claimed in the record before it is sent, and sent with the record free: the
    // other program, finishing a check meanwhile, neither waits nor sends it again, and both
    // counts stay. A claim whose program ended in the middle of the send is void later.
    void alertClaimedBeforeTheSend()
    {
        TextSender sender;
        HealthMonitor window = monitor(2);
        HealthMonitor watch = monitor(2);
        LinesReport report;
        window.afterCheck(checkOf('F'), sender, report);
        bool recordFree = false;
        bool once = true;
        sender.during = [&] {
            if (!std::exchange(once, false))
                return;
            QLockFile other(m_dir->filePath("health.json.lock"));
            recordFree = other.tryLock(0);
            other.unlock();
            watch.afterCheck(checkOf('F'), sender, report);
        };
        window.afterCheck(checkOf('F'), sender, report);
        QVERIFY(recordFree);
        QCOMPARE(sender.sends.size(), 1);
        std::optional<CheckHealth> stored = CheckHealth::read(m_dir->filePath("health.json"));
        QVERIFY(stored);
        QCOMPARE(stored->consecutiveFailed, 3);
        QVERIFY(stored->alertSent);
        QVERIFY(!stored->alertClaimed.isValid());

        // A program that claimed the recovery notice and ended before sending it.
        stored->alertClaimed = m_clock;
        QVERIFY(stored->write(m_dir->filePath("health.json")));
        m_clock = m_clock.addSecs(60);
        watch.afterCheck(checkOf('.'), sender, report);
        QCOMPARE(sender.sends.size(), 1);
        m_clock = m_clock.addSecs(CheckHealth::kClaimSecs);
        watch.afterCheck(checkOf('.'), sender, report);
        QCOMPARE(sender.sends.size(), 2);
        QCOMPARE(sender.sends.last().subject, QStringLiteral("Lirex: проверки ящиков снова проходят"));
    }

    // A record that another program keeps locked is left alone: no update lost to a blind
    // write, no e-mail, and a line in the report says so. The health file is the user's alone.
    void recordLockedElsewhere()
    {
        TextSender sender;
        HealthMonitor health = monitor(1);
        LinesReport report;
        health.afterCheck(checkOf('.'), sender, report);
        const QString path = m_dir->filePath("health.json");
        struct stat st { };
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, mode_t(0600));
        const QByteArray before = [&] {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();

        QLockFile other(path + QStringLiteral(".lock"));
        QVERIFY(other.tryLock(0));
        health.setLockWaitMs(200);
        health.afterCheck(checkOf('F'), sender, report);
        QVERIFY(sender.sends.isEmpty());
        QCOMPARE(report.lines.last(), CP("Состояние проверок не обновлено: файл ") + Cp1251::fromUnicode(path)
                + CP(" занят другой программой"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
        other.unlock();
        health.afterCheck(checkOf('F'), sender, report);
        QCOMPARE(sender.sends.size(), 1);
    }

    // End to end: a mailbox whose password the device refuses fails three checks in a row,
    // and the real SMTP server gets one alert; with the password mended, one recovery notice.
    void alertThroughTheServer()
    {
        QVERIFY(startDevice({ { "25", "63" } }));
        SmtpTestServer server;
        QVERIFY2(server.start(), qPrintable(server.error()));
        SmtpSender sender(server.config());
        LX_TABLE_MAILACCESS* box = addMailbox("25", false, true, true, {}, "owner@example.org");
        box->FindRecord("Pwd")->SetValue("99");
        HealthMonitor health = monitor(3, "admin@example.org");
        AutoCheck check(*m_ops, sender, *m_report, m_temp, m_unsent);
        check.setClock([this] { return m_clock; });
        check.setHealthMonitor(&health);
        for (int i = 0; i < 4; ++i) {
            m_clock = m_clock.addSecs(300);
            QVERIFY(!check.run(*m_base, QStringLiteral("/base.lmb")).ok());
        }
        QCOMPARE(server.messages().size(), 1);
        const SmtpTestServer::Mail alert = server.messages().first();
        QCOMPARE(alert.summary["subject"].toString(), QStringLiteral("Lirex: проверки ящиков не проходят"));
        QVERIFY(alert.raw.contains("To: <admin@example.org>"));
        const QString body = QString::fromUtf8(alert.parts.value(0));
        QVERIFY2(body.contains(QStringLiteral("неверный пароль ящика 25")), qPrintable(body));
        QVERIFY(m_report->lines().contains(line("Отправка предупреждения на admin@example.org... OK")));

        box->FindRecord("Pwd")->SetValue("63");
        m_clock = m_clock.addSecs(300);
        QVERIFY(check.run(*m_base, QStringLiteral("/base.lmb")).ok());
        QCOMPARE(server.messages().size(), 2);
        QCOMPARE(server.messages().last().summary["subject"].toString(),
            QStringLiteral("Lirex: проверки ящиков снова проходят"));
    }
};

QTEST_GUILESS_MAIN(tst_mail_check_health)
#include "tst_mail_check_health.moc"
