#include "core/device_profile.h"
#include "mail/check_health.h"
#include "mail/health_verdict.h"

#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// `lirexctl status` reads the health file of the checks and exits as monitoring plugins do.
class tst_ctl_status : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;

    struct Run {
        int status = -1;
        QString out;
    };

    // Runs `lirexctl status` with its configuration and data folders under the test's own folder.
    Run status(const QStringList& args)
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", m_dir.filePath("config"));
        env.insert("XDG_DATA_HOME", m_dir.filePath("data"));
        process.setProcessEnvironment(env);
        process.start(qEnvironmentVariable("LIREX_LIREXCTL"), QStringList { "status" } + args);
        Run run;
        if (!process.waitForFinished(30000))
            return run;
        run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
        run.out = QString::fromUtf8(process.readAllStandardOutput());
        return run;
    }

    QString healthPath() const { return m_dir.filePath("data/Brask/Lirex/health.json"); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The named devices this test makes, where `lirexctl status` looks for them.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.filePath("config")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.filePath("data")));
    }
    void init()
    {
        QDir(m_dir.filePath("config")).removeRecursively();
        QFile::remove(healthPath());
        QDir().mkpath(QFileInfo(healthPath()).absolutePath());
    }

    void exitStatus_data()
    {
        QTest::addColumn<int>("failedInARow");
        QTest::addColumn<int>("parked");
        QTest::addColumn<int>("minutesAgo"); // of the last check
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("expected");
        QTest::addColumn<QString>("firstLine");
        QTest::newRow("all well") << 0 << 0 << 2 << QStringList() << 0 << "OK: последняя проверка";
        QTest::newRow("parked messages") << 0 << 2 << 2 << QStringList() << 1 << "WARNING: сообщений в папке Unsent: 2";
        QTest::newRow("one failed check") << 1 << 0 << 2 << QStringList() << 1
                                          << "WARNING: последняя проверка не прошла: устройство не отвечает";
        QTest::newRow("failing") << 3 << 0 << 2 << QStringList() << 2
                                 << "CRITICAL: проверки не проходят: устройство не отвечает";
        QTest::newRow("no check for three intervals") << 0 << 0 << 16 << QStringList() << 2 << "CRITICAL: нет проверок с";
        QTest::newRow("younger than --max-age") << 0 << 0 << 16 << QStringList { "--max-age", "20" } << 0 << "OK:";
        QTest::newRow("older than --max-age") << 0 << 0 << 3 << QStringList { "--max-age", "2" } << 2 << "CRITICAL:";
    }
    void exitStatus()
    {
        QFETCH(int, failedInARow);
        QFETCH(int, parked);
        QFETCH(int, minutesAgo);
        QFETCH(QStringList, args);
        QFETCH(int, expected);
        QFETCH(QString, firstLine);
        const QDateTime now = QDateTime::currentDateTime();
        CheckHealth health;
        health.intervalMinutes = 5;
        health.alertAfter = 3;
        health.lastCheck = now.addSecs(-60 * minutesAgo);
        health.consecutiveFailed = failedInARow;
        health.lastCheckFailed = failedInARow > 0;
        health.problem = failedInARow > 0 ? QStringLiteral("устройство не отвечает") : QString();
        health.failingSince = failedInARow > 0 ? health.lastCheck : QDateTime();
        health.parked = parked;
        health.oldestParked = parked > 0 ? now.addSecs(-3600) : QDateTime();
        health.mailboxes = { { QStringLiteral("101"), now.addSecs(-600), {}, {} },
            { QStringLiteral("102"), {}, health.lastCheck, QStringLiteral("Ошибка 102: неверный пароль") } };
        QVERIFY(health.write(healthPath()));

        const Run run = status(args);
        QCOMPARE(run.status, expected);
        const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY2(!lines.isEmpty() && lines.first().startsWith(firstLine), qPrintable(run.out));
        QVERIFY2(lines.filter(QStringLiteral("102: последняя удачная проверка никогда, ошибка")).size() == 1,
            qPrintable(run.out));
    }

    void missingFileIsUnknown()
    {
        const Run run = status({});
        QCOMPARE(run.status, 3);
        QVERIFY2(run.out.startsWith(QStringLiteral("UNKNOWN:")), qPrintable(run.out));
        QCOMPARE(status({ "--bogus" }).status, 3);
    }

    void jsonPrintsTheFile()
    {
        CheckHealth health;
        health.lastCheck = QDateTime::currentDateTime();
        QVERIFY(health.write(healthPath()));
        const Run run = status({ "--json" });
        QCOMPARE(run.status, 0);
        const QJsonDocument json = QJsonDocument::fromJson(run.out.toUtf8());
        QVERIFY(json.isObject());
        QCOMPARE(json.object().value("format").toString(), QStringLiteral("lirex-health-1"));
    }

    // With named devices, `status` gives each a line of its own ("NAME: STATE: summary", the
    // program's own record first as "-"), the lines the window's automatic-mode panel shows as
    // well, and exits with the worst state.
    void namedDevicesALineEach()
    {
        const QDateTime now = QDateTime::currentDateTime();
        CheckHealth good;
        good.lastCheck = now;
        QVERIFY(good.write(healthPath()));
        for (const char* name : { "branch2", "branch1" }) {
            DeviceProfile profile;
            profile.name = QLatin1String(name);
            profile.base = QStringLiteral("/srv/branch.lmb");
            QVERIFY(profile.write());
        }
        CheckHealth failing = good;
        failing.lastCheckFailed = true;
        failing.consecutiveFailed = 3;
        failing.failingSince = QDateTime(QDate(2026, 12, 1), QTime(10, 20));
        failing.problem = QStringLiteral("устройство не отвечает");
        QVERIFY(QDir().mkpath(DeviceProfile::stateFolder(QStringLiteral("branch2"))));
        QVERIFY(failing.write(DeviceProfile::healthFilePath(QStringLiteral("branch2"))));

        const Run run = status({});
        QCOMPARE(run.status, 2);
        QCOMPARE(run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts),
            (QStringList { QStringLiteral("-: OK: последняя проверка %1 прошла без ошибок").arg(healthTimeText(now)),
                QStringLiteral("branch1: UNKNOWN: нет сведений о проверках"),
                QStringLiteral("branch2: CRITICAL: проверки не проходят: устройство не отвечает с 01.12.2026 "
                               "10:20, неудачных проверок подряд: 3") }));
    }
};

QTEST_GUILESS_MAIN(tst_ctl_status)
#include "tst_ctl_status.moc"
