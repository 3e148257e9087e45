#include "link/mailbox_device.h"
#include "mail/check_health.h"
#include "mail/delivery_ledger.h"
#include "model/cp1251.h"
#include "support/lxdevice_process.h"
#include "support/private_user.h"
#include "support/ser2net_process.h"
#include "support/smtp_test_server.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

// Devices watched from one computer under names of their own ("lirexctl devices"): two
// emulated devices, one on its pseudo-terminal and one behind ser2net, watched at once and
// each delivering to its own address with a ledger of its own; one device failing while the
// other works, alerting for itself and reported apart by `status`; each device's report in its
// own log file only; `status` over the devices; and what `devices add` refuses and `devices
// list` shows.

namespace {

struct Run {
    int status = -1;
    QString out;
    QString err;
};

bool writeAll(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// One user of one computer: home, settings and data folders of its own under a temporary
// folder, the stored settings naming the SMTP test server and the serial model.
class Computer {
public:
    explicit Computer(quint16 smtpPort)
        : m_env(privateEnvironment(m_root.path(), smtpPort))
    {
        QSettings settings(path("config/Brask/Lirex.ini"), QSettings::IniFormat);
        settings.setValue("AlertAfterFailedChecks", 1);
        settings.setValue("AlertAddress", "admin@example.org");
        settings.sync();
    }

    QString path(const QString& relative) const { return m_root.filePath(relative); }
    const QProcessEnvironment& env() const { return m_env; }

    QProcess* start(const QStringList& args)
    {
        auto* process = new QProcess;
        m_processes.emplace_back(process);
        process->setProcessEnvironment(m_env);
        process->setWorkingDirectory(m_root.path());
        process->start(qEnvironmentVariable("LIREX_LIREXCTL"), args);
        return process;
    }

    Run lirexctl(const QStringList& args)
    {
        QProcess* process = start(args);
        Run run;
        if (!process->waitForFinished(180000))
            return run;
        run.status = process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -2;
        run.out = QString::fromUtf8(process->readAllStandardOutput());
        run.err = QString::fromUtf8(process->readAllStandardError());
        return run;
    }

    // A mailbox base for owner 25 forwarding to `address`, named as device `name` on `port`
    // (with `extra` options of `devices add`).
    bool addDevice(
        const QString& name, const QString& port, const QByteArray& address, const QStringList& extra = {})
    {
        const QString base = path(name + ".lmb");
        const QByteArray text
            = "[25]\r\nOwnerNum=25\r\nPwd=63\r\nPCSaveLocally=0\r\nPCDeleteAfterDownload=1\r\n"
              "PCFwdToEmail=1\r\nPCFwdEmail="
            + address + "\r\n";
        if (!writeAll(base, text))
            return false;
        const Run run
            = lirexctl(QStringList { "devices", "add", name, "--base", base, "--port", port } + extra);
        if (run.status != 0)
            qWarning("devices add %s: %d %s%s", qPrintable(name), run.status, qPrintable(run.out),
                qPrintable(run.err));
        return run.status == 0;
    }

    QList<DeliveryLedger::Entry> ledger(const QString& relative) const
    {
        return DeliveryLedger(path("data/Brask/Lirex/" + relative)).entries();
    }

    // Every file under the settings folder, with its contents.
    QMap<QString, QByteArray> configFiles() const
    {
        QMap<QString, QByteArray> files;
        QDirIterator it(path("config"), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            files.insert(file, readAll(file));
        }
        return files;
    }

private:
    QTemporaryDir m_root;
    QProcessEnvironment m_env;
    std::vector<std::unique_ptr<QProcess>> m_processes;
};

// The emulator with mailbox 25 (password 63) in use, in the state folder `state`. With a
// message, the mailbox holds one new message of a fixed name, size and time stamp, so that two
// devices started alike hold the very same message as far as the ledger can tell.
bool startDevice(LxDeviceProcess& device, const QString& state, bool withMessage)
{
    if (!writeAll(state + "/settings.lxc", "[MAILBOX(0)]\r\nisVisible=1\r\nOwnerNum=25\r\nPwd=63\r\n"))
        return false;
    if (withMessage) {
        QByteArray audio;
        for (int i = 0; i < 6000; ++i)
            audio += char((i * 37) & 0xFF);
        if (!writeAll(state + "/mailboxes/0/1.lxm", audio)
            || !writeAll(state + "/mailboxes/0/messages.ini",
                "[Slot000]\r\nSerial=1\r\nName=M0001\r\nStamp=261201093000\r\nCaller=4951112233\r\nNew=1\r\n"
                "Audio=1.lxm\r\n"))
            return false;
    }
    QString error;
    if (!device.start({ "--state", state }, &error)) {
        qWarning("%s", qPrintable(error));
        return false;
    }
    return true;
}

// The addresses the server's messages went to, with their count.
QMap<QString, int> recipients(const SmtpTestServer& smtp)
{
    QMap<QString, int> count;
    for (const SmtpTestServer::Mail& mail : smtp.messages()) {
        for (const QJsonValue& to : mail.summary.value("rcpt_tos").toArray())
            ++count[to.toString()];
    }
    return count;
}

QStringList subjects(const SmtpTestServer& smtp)
{
    QStringList subjects;
    for (const SmtpTestServer::Mail& mail : smtp.messages())
        subjects.append(mail.summary.value("subject").toString());
    return subjects;
}

// Waits, handling events, until `condition` holds; false when time runs out first.
template <typename Condition> bool waitUntil(Condition condition, int timeoutMs = 180000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(100);
    }
    return true;
}

} // namespace

class tst_ctl_devices : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Two devices holding the same message of the same owner, one on its pseudo-terminal and
    // one behind ser2net, watched by two `watch --device` runs at once: each message reaches
    // its own device's address once, and each device's ledger holds its own delivery only
    // (one shared ledger would take the second device's message for delivered already).
    void twoDevicesWatchedAtOnce()
    {
        SmtpTestServer smtp;
        QVERIFY2(smtp.start(), qPrintable(smtp.error()));
        Computer computer(smtp.port());
        LxDeviceProcess first;
        LxDeviceProcess second;
        QVERIFY(startDevice(first, computer.path("state1"), true));
        QVERIFY(startDevice(second, computer.path("state2"), true));
        Ser2NetProcess ser2net;
        QVERIFY2(
            ser2net.start(second.devicePath, Ser2NetProcess::Protocol::Raw), qPrintable(ser2net.error()));
        QVERIFY(computer.addDevice("branch1", QString::fromLocal8Bit(first.devicePath), "one@example.org"));
        QVERIFY(computer.addDevice("branch2", ser2net.url(), "two@example.org"));

        QProcess* watch1 = computer.start({ "watch", "--device", "branch1" });
        QProcess* watch2 = computer.start({ "watch", "--device", "branch2" });
        // A check has ended when its health record is written; both run at once.
        const bool ended = waitUntil([&] {
            return QFile::exists(computer.path("data/Brask/Lirex/devices/branch1/health.json"))
                && QFile::exists(computer.path("data/Brask/Lirex/devices/branch2/health.json"));
        });
        const bool running = watch1->state() == QProcess::Running && watch2->state() == QProcess::Running;
        for (QProcess* watch : { watch1, watch2 }) {
            watch->terminate();
            QVERIFY(watch->waitForFinished(60000));
        }
        const QString both
            = QString::fromUtf8(watch1->readAllStandardOutput() + watch1->readAllStandardError() + "\n---\n"
                + watch2->readAllStandardOutput() + watch2->readAllStandardError());
        QVERIFY2(ended && running, qPrintable(both));
        for (QProcess* watch : { watch1, watch2 }) {
            QCOMPARE(watch->exitStatus(), QProcess::NormalExit);
            QCOMPARE(watch->exitCode(), 0);
        }

        const QMap<QString, int> expected { { "one@example.org", 1 }, { "two@example.org", 1 } };
        QVERIFY2(recipients(smtp) == expected, qPrintable(both));

        const QList<DeliveryLedger::Entry> ledger1 = computer.ledger("devices/branch1/delivery-ledger.txt");
        const QList<DeliveryLedger::Entry> ledger2 = computer.ledger("devices/branch2/delivery-ledger.txt");
        QCOMPARE(ledger1.size(), 1);
        QCOMPARE(ledger2.size(), 1);
        QCOMPARE(ledger1.first().kind, DeliveryLedger::Kind::Sent);
        QCOMPARE(ledger1.first().owner, QByteArray("25"));
        QCOMPARE(ledger1.first().where, QByteArray("one@example.org"));
        QCOMPARE(ledger2.first().kind, DeliveryLedger::Kind::Sent);
        QCOMPARE(ledger2.first().owner, QByteArray("25"));
        QCOMPARE(ledger2.first().where, QByteArray("two@example.org"));
        // The same message as far as any ledger can tell.
        QCOMPARE(MailboxMessage::identity(ledger1.first().descriptor),
            MailboxMessage::identity(ledger2.first().descriptor));
        // Nothing of the named devices in the program's own records.
        QVERIFY(!QFile::exists(computer.path("data/Brask/Lirex/delivery-ledger.txt")));
        QVERIFY(!QFile::exists(computer.path("data/Brask/Lirex/health.json")));
    }

    // One device failing while the other works: the failing one alerts for itself, to the
    // alert address of its own mail settings file, and recovers for itself; `status` reports
    // each device on a line of its own and exits with the worse state.
    void oneDeviceFailing()
    {
        SmtpTestServer smtp;
        QVERIFY2(smtp.start(), qPrintable(smtp.error()));
        Computer computer(smtp.port());
        LxDeviceProcess good;
        LxDeviceProcess behindServer;
        QVERIFY(startDevice(good, computer.path("state1"), false));
        QVERIFY(startDevice(behindServer, computer.path("state2"), false));
        Ser2NetProcess ser2net;
        QVERIFY2(ser2net.start(behindServer.devicePath, Ser2NetProcess::Protocol::Raw),
            qPrintable(ser2net.error()));
        const QString mail = computer.path("branch2-mail.ini");
        {
            QSettings settings(mail, QSettings::IniFormat);
            settings.setValue("AlertAddress", "branch2-admin@example.org");
            settings.sync();
        }
        QVERIFY(computer.addDevice("branch1", QString::fromLocal8Bit(good.devicePath), "one@example.org"));
        QVERIFY(computer.addDevice("branch2", ser2net.url(), "two@example.org", { "--smtp", mail }));
        ser2net.stop();

        const Run fine = computer.lirexctl({ "check", "--device", "branch1" });
        QVERIFY2(fine.status == 0, qPrintable(fine.out + fine.err));
        const Run failed = computer.lirexctl({ "check", "--device", "branch2" });
        QVERIFY2(failed.status == 1, qPrintable(failed.out + failed.err));
        QVERIFY2(failed.out.contains(QStringLiteral("Подключение к ящику 25... Ошибка 106")),
            qPrintable(failed.out));

        QList<SmtpTestServer::Mail> mails = smtp.messages();
        QCOMPARE(mails.size(), 1);
        QCOMPARE(mails.first().summary.value("subject").toString(),
            QStringLiteral("Lirex (branch2): проверки ящиков не проходят"));
        QCOMPARE(
            mails.first().summary.value("rcpt_tos").toArray(), QJsonArray { "branch2-admin@example.org" });
        QVERIFY2(QString::fromUtf8(mails.first().parts.value(0))
                     .startsWith(QStringLiteral("Устройство: branch2\n")),
            mails.first().parts.value(0).constData());

        Run status = computer.lirexctl({ "status" });
        QCOMPARE(status.status, 2);
        QStringList lines = status.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines.at(0).startsWith(QStringLiteral("branch1: OK: ")), qPrintable(status.out));
        QVERIFY2(lines.at(1).startsWith(QStringLiteral("branch2: CRITICAL: ")), qPrintable(status.out));
        QCOMPARE(computer.lirexctl({ "status", "branch1" }).status, 0);
        status = computer.lirexctl({ "status", "branch2" });
        QCOMPARE(status.status, 2);
        QVERIFY2(status.out.startsWith(QStringLiteral("CRITICAL: ")), qPrintable(status.out));

        // The device is reached again: one recovery notice for it, and all is well.
        QVERIFY2(
            ser2net.start(behindServer.devicePath, Ser2NetProcess::Protocol::Raw, "38400n82", ser2net.port()),
            qPrintable(ser2net.error()));
        const Run again = computer.lirexctl({ "check", "--device", "branch2" });
        QVERIFY2(again.status == 0, qPrintable(again.out + again.err));
        QCOMPARE(computer.lirexctl({ "check", "--device", "branch1" }).status, 0);
        QCOMPARE(subjects(smtp),
            QStringList({ "Lirex (branch2): проверки ящиков не проходят",
                "Lirex (branch2): проверки ящиков снова проходят" }));
        status = computer.lirexctl({ "status" });
        QVERIFY2(status.status == 0, qPrintable(status.out));
        QCOMPARE(status.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size(), 2);
    }

    // A named device's report goes to its own log file, or to none: never to the log file of
    // the program's own checks, which would mix the reports of several devices.
    void ownLogOnly()
    {
        Computer computer(SmtpTestServer::closedPort());
        {
            QSettings settings(computer.path("config/Brask/Lirex.ini"), QSettings::IniFormat);
            settings.setValue("AutoModeLogOn", 1);
            settings.setValue("AutoModeLog", computer.path("program.log"));
        }
        const QString closed = QStringLiteral("tcp://127.0.0.1:%1").arg(SmtpTestServer::closedPort());
        QVERIFY(computer.addDevice("logged", closed, "one@example.org", { "--log", "logged.log" }));
        QVERIFY(computer.addDevice("unlogged", closed, "two@example.org"));
        for (const QString name : { "logged", "unlogged" }) {
            const Run run = computer.lirexctl({ "check", "--device", name });
            QVERIFY2(run.status == 1, qPrintable(run.out + run.err));
            QVERIFY2(run.out.contains(QStringLiteral("Подключение к ящику 25... Ошибка 106")),
                qPrintable(run.out));
        }
        const QString log = Cp1251::toUnicode(readAll(computer.path("logged.log")));
        QVERIFY2(log.contains(QStringLiteral("logged.lmb")) && log.contains(QStringLiteral("Ошибка 106")),
            qPrintable(log));
        QVERIFY2(!log.contains(QStringLiteral("unlogged.lmb")), qPrintable(log));
        QVERIFY2(!QFile::exists(computer.path("program.log")),
            qPrintable(Cp1251::toUnicode(readAll(computer.path("program.log")))));
    }

    // `status` over the named devices: a line per device (the program's own record first as
    // "-" when there is one), the exit status the worst of them: CRITICAL, then WARNING, then
    // UNKNOWN (a device not checked yet), then OK.
    void statusOverDevices_data()
    {
        QTest::addColumn<QStringList>("records"); // "NAME=STATE", "-" the program's own record
        QTest::addColumn<int>("expected");
        QTest::addColumn<QStringList>("lines"); // the beginnings of the lines
        QTest::newRow("all well") << QStringList { "alpha=ok", "beta=ok" } << 0
                                  << QStringList { "alpha: OK: ", "beta: OK: " };
        QTest::newRow("a device not checked yet") << QStringList { "alpha=ok", "beta=none" } << 3
                                                  << QStringList { "alpha: OK: ", "beta: UNKNOWN: " };
        QTest::newRow("a warning over a device not checked yet") << QStringList { "alpha=none",
            "beta=warning" } << 1 << QStringList { "alpha: UNKNOWN: ", "beta: WARNING: " };
        QTest::newRow("failing over a warning") << QStringList { "alpha=critical", "beta=warning" } << 2
                                                << QStringList { "alpha: CRITICAL: ", "beta: WARNING: " };
        QTest::newRow("the program's own record first") << QStringList { "-=critical", "alpha=ok" } << 2
                                                        << QStringList { "-: CRITICAL: ", "alpha: OK: " };
    }

    void statusOverDevices()
    {
        QFETCH(QStringList, records);
        QFETCH(int, expected);
        QFETCH(QStringList, lines);
        Computer computer(SmtpTestServer::closedPort());
        const QDateTime now = QDateTime::currentDateTime();
        for (const QString& record : records) {
            const QString name = record.section(QLatin1Char('='), 0, 0);
            const QString state = record.section(QLatin1Char('='), 1);
            const QString folder = name == "-" ? computer.path("data/Brask/Lirex/")
                                               : computer.path("data/Brask/Lirex/devices/" + name + "/");
            if (name != "-")
                QVERIFY(writeAll(computer.path("config/lirex/devices/" + name + ".conf"), "base=/x.lmb\n"));
            if (state == "none")
                continue;
            CheckHealth health;
            health.lastCheck = now;
            health.consecutiveFailed = state == "critical" ? 3 : state == "warning" ? 1 : 0;
            health.lastCheckFailed = health.consecutiveFailed > 0;
            health.problem = health.lastCheckFailed ? QStringLiteral("устройство не отвечает") : QString();
            health.failingSince = health.lastCheckFailed ? now : QDateTime();
            QVERIFY(QDir().mkpath(folder));
            QVERIFY(health.write(folder + "health.json"));
        }
        const Run run = computer.lirexctl({ "status" });
        QCOMPARE(run.status, expected);
        const QStringList got = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(got.size(), lines.size());
        for (qsizetype i = 0; i < lines.size(); ++i)
            QVERIFY2(got.at(i).startsWith(lines.at(i)), qPrintable(run.out));
    }

    // What `devices add` refuses: usage errors (exit 2) that write nothing and leave a device
    // of that name alone.
    void addRefused_data()
    {
        QTest::addColumn<QStringList>("args"); // after "devices add"; BASE is a base that exists
        QTest::addColumn<QString>("message");
        const QString badName = QStringLiteral("a device name is 1 to 32 letters");
        QTest::newRow("a path") << QStringList { "../x", "--base", "BASE" } << badName;
        QTest::newRow("a leading dash") << QStringList { "-a", "--base", "BASE" } << badName;
        QTest::newRow("a blank") << QStringList { "a b", "--base", "BASE" } << badName;
        QTest::newRow("a dot") << QStringList { "a.b", "--base", "BASE" } << badName;
        QTest::newRow("33 characters")
            << QStringList { QString(33, QLatin1Char('a')), "--base", "BASE" } << badName;
        QTest::newRow("an empty name") << QStringList { "", "--base", "BASE" } << badName;
        QTest::newRow("no name") << QStringList { "--base", "BASE" } << "devices add NAME";
        QTest::newRow("no --base") << QStringList { "office" } << "devices add needs --base";
        QTest::newRow("--base without a value") << QStringList { "office", "--base" } << "devices add NAME";
        QTest::newRow("an empty --port")
            << QStringList { "office", "--base", "BASE", "--port", "" } << "devices add NAME";
        QTest::newRow("an unknown option")
            << QStringList { "office", "--base", "BASE", "--bogus", "x" } << "devices add NAME";
        QTest::newRow("a base that does not exist")
            << QStringList { "office", "--base", "missing.lmb" } << "missing.lmb: no such mailbox base";
        QTest::newRow("a mail settings file that does not exist") << QStringList { "office", "--base", "BASE",
            "--smtp", "missing.ini" } << "missing.ini: cannot read";
        QTest::newRow("a device of that name")
            << QStringList { "kept", "--base", "BASE", "--port", "/dev/ttyS1" } << "device kept exists";
    }

    void addRefused()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        Computer computer(SmtpTestServer::closedPort());
        QVERIFY(writeAll(computer.path("b.lmb"), "[25]\r\nOwnerNum=25\r\nPwd=63\r\n"));
        QCOMPARE(computer.lirexctl({ "devices", "add", "kept", "--base", "b.lmb" }).status, 0);
        const QMap<QString, QByteArray> before = computer.configFiles();

        args.replaceInStrings(QRegularExpression("^BASE$"), computer.path("b.lmb"));
        const Run run = computer.lirexctl(QStringList { "devices", "add" } + args);
        QCOMPARE(run.status, 2);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        QVERIFY2(run.out.isEmpty(), qPrintable(run.out));
        QCOMPARE(computer.configFiles(), before);
    }

    // `devices list`: a line per device, sorted by name, "NAME<tab>STATE<tab>PORT<tab>BASE", the
    // base absolute; a device file that cannot be read is listed as ERROR and files that name no
    // device are passed over. A removed device leaves its state behind.
    void list()
    {
        Computer computer(SmtpTestServer::closedPort());
        QVERIFY(writeAll(computer.path("b.lmb"), "[25]\r\nOwnerNum=25\r\nPwd=63\r\n"));
        const QString longName(32, QLatin1Char('z'));
        QCOMPARE(computer.lirexctl({ "devices", "add", "beta", "--base", "b.lmb" }).status, 0);
        QCOMPARE(
            computer
                .lirexctl({ "devices", "add", "alpha", "--base", "b.lmb", "--port", "tcp://127.0.0.1:4001" })
                .status,
            0);
        QCOMPARE(computer.lirexctl({ "devices", "add", longName, "--base", "b.lmb" }).status, 0);
        const QString devices = computer.path("config/lirex/devices/");
        QVERIFY(writeAll(devices + "broken.conf", "base=/x.lmb\ncolour=blue\n"));
        QVERIFY(writeAll(devices + "not a name.conf", "base=/x.lmb\n"));
        CheckHealth health;
        health.lastCheck = QDateTime::currentDateTime();
        QVERIFY(QDir().mkpath(computer.path("data/Brask/Lirex/devices/alpha")));
        QVERIFY(health.write(computer.path("data/Brask/Lirex/devices/alpha/health.json")));

        const Run run = computer.lirexctl({ "devices", "list" });
        QCOMPARE(run.status, 0);
        const QString base = computer.path("b.lmb");
        const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines.at(0), "alpha\tOK\ttcp://127.0.0.1:4001\t" + base);
        QCOMPARE(lines.at(1), "beta\tUNKNOWN\t(stored port)\t" + base);
        QVERIFY2(lines.at(2).startsWith("broken\tERROR\t"), qPrintable(lines.at(2)));
        QCOMPARE(lines.at(3), longName + "\tUNKNOWN\t(stored port)\t" + base);

        QCOMPARE(computer.lirexctl({ "devices", "remove", "alpha" }).status, 0);
        QVERIFY(!QFile::exists(devices + "alpha.conf"));
        QVERIFY(QFile::exists(computer.path("data/Brask/Lirex/devices/alpha/health.json")));
        QCOMPARE(computer.lirexctl({ "devices", "remove", "alpha" }).status, 1);
        QCOMPARE(computer.lirexctl({ "devices", "list" }).out.count(QLatin1Char('\n')), 3);
    }
};

QTEST_GUILESS_MAIN(tst_ctl_devices)
#include "tst_ctl_devices.moc"
