/*
 * Runs `lirexctl status` as a child process with XDG_CONFIG_HOME and XDG_DATA_HOME pointed into
 * one temporary folder, after writing health records there through CheckHealth and DeviceProfile,
 * and checks the exit status and output lines. The statuses follow the monitoring-plugin scheme
 * the tests expect: 0 OK, 1 WARNING, 2 CRITICAL, 3 UNKNOWN. initTestCase sets the same variables
 * in this process, so the records written here land where the child looks. init clears the
 * configuration, the program's own health file and the per-device folders before each test
 * function and data row, so no row sees another's records.
 */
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
    // One folder for the whole case, holding config/ and data/; init empties it between tests.
    QTemporaryDir m_dir;

    // status stays -1 when the run times out.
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
        // The program comes from LIREX_LIREXCTL, the same variable the other lirexctl tests use.
        process.start(qEnvironmentVariable("LIREX_LIREXCTL"), QStringList { "status" } + args);
        Run run;
        if (!process.waitForFinished(30000))
            return run;
        // A crash gives -2, which no expected status 0 to 3 can match.
        run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
        run.out = QString::fromUtf8(process.readAllStandardOutput());
        return run;
    }

    // Where the tests place the program's own health record, under the data home.
    QString healthPath() const { return m_dir.filePath("data/Brask/Lirex/health.json"); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The named devices this test makes, where `lirexctl status` looks for them.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.filePath("config")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.filePath("data")));
    }
    // Runs before every test function and every data row.
    void init()
    {
        QDir(m_dir.filePath("config")).removeRecursively();
        QFile::remove(healthPath());
        // Recreates the folder that the removal of its file left, so health.write can write there.
        QDir().mkpath(QFileInfo(healthPath()).absolutePath());
        QDir(m_dir.filePath("data/Brask/Lirex/devices")).removeRecursively();
    }

    // A named device: its file, and its health record when `state` is not 'n' (none):
    // 'o' all well, 'w' one failed check, 'c' failing.
    void addDevice(const QString& name, char state)
    {
        // A named device is a .conf file under config/lirex/devices; its base path points nowhere,
        // and status gives a state from the health record alone.
        const QString config = m_dir.filePath("config/lirex/devices/");
        QDir().mkpath(config);
        QFile file(config + name + ".conf");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("base=/nowhere/" + name.toUtf8() + ".lmb\n");
        if (state == 'n')
            return;
        CheckHealth health;
        // The last check is a minute old, so the 'o' device is expected OK rather than stale.
        health.lastCheck = QDateTime::currentDateTime().addSecs(-60);
        // 'w' gives one failure in a row and 'c' three; 'o' reaches here with none.
        health.consecutiveFailed = state == 'w' ? 1 : state == 'c' ? 3 : 0;
        health.lastCheckFailed = health.consecutiveFailed > 0;
        health.problem = health.lastCheckFailed ? QStringLiteral("устройство не отвечает") : QString();
        health.failingSince = health.lastCheckFailed ? health.lastCheck : QDateTime();
        const QString folder = m_dir.filePath("data/Brask/Lirex/devices/" + name);
        QDir().mkpath(folder);
        QVERIFY(health.write(folder + "/health.json"));
    }

    // With an interval of 5 minutes and alertAfter 3, a last check 16 minutes ago is past three
    // intervals (15 minutes) and CRITICAL; --max-age 20 turns the same record OK, and --max-age 2
    // makes a 3-minute-old check CRITICAL.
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
        // Mailbox 101 last succeeded ten minutes ago; 102 has an empty second field and an error
        // text, and every row expects exactly one line saying 102 never succeeded.
        health.mailboxes = { { QStringLiteral("101"), now.addSecs(-600), {}, {} },
            { QStringLiteral("102"), {}, health.lastCheck, QStringLiteral("Ошибка 102: неверный пароль") } };
        QVERIFY(health.write(healthPath()));

        const Run run = status(args);
        QCOMPARE(run.status, expected);
        // SkipEmptyParts drops the empty piece after the final newline.
        const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY2(!lines.isEmpty() && lines.first().startsWith(firstLine), qPrintable(run.out));
        QVERIFY2(lines.filter(QStringLiteral("102: последняя удачная проверка никогда, ошибка")).size() == 1,
            qPrintable(run.out));
    }

    // init has removed every health file, so there is nothing to read; an unknown option is
    // UNKNOWN (3) too.
    void missingFileIsUnknown()
    {
        const Run run = status({});
        QCOMPARE(run.status, 3);
        QVERIFY2(run.out.startsWith(QStringLiteral("UNKNOWN:")), qPrintable(run.out));
        QCOMPARE(status({ "--bogus" }).status, 3);
    }

    // With named devices, `status` reports each on a line of its own and exits with the worst
    // state; `status NAME` reports that device alone, in full.
    void severalDevices_data()
    {
        QTest::addColumn<QByteArray>("states"); // one per device a, b, c; '-': the device is not there
        QTest::addColumn<int>("expected");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("all well") << QByteArray("oo-") << 0 << QStringList { "a: OK:", "b: OK:" };
        QTest::newRow("one warning") << QByteArray("ow-") << 1 << QStringList { "a: OK:", "b: WARNING:" };
        // The worst state is not the largest status: "wcn" exits 2 although c's UNKNOWN is 3,
        // "nw-" exits 1, and UNKNOWN wins only over OK.
        QTest::newRow("critical beats warning and unknown")
            << QByteArray("wcn") << 2 << QStringList { "a: WARNING:", "b: CRITICAL:", "c: UNKNOWN:" };
        QTest::newRow("warning beats unknown") << QByteArray("nw-") << 1 << QStringList { "a: UNKNOWN:", "b: WARNING:" };
        QTest::newRow("unknown beats ok") << QByteArray("on-") << 3 << QStringList { "a: OK:", "b: UNKNOWN:" };
    }
    void severalDevices()
    {
        QFETCH(QByteArray, states);
        QFETCH(int, expected);
        QFETCH(QStringList, lines);
        // Devices are named a, b, c by position; an 'n' device has its .conf but no health record.
        for (int i = 0; i < states.size(); ++i) {
            if (states[i] != '-')
                addDevice(QString(QChar('a' + i)), states[i]);
        }
        const Run run = status({});
        QCOMPARE(run.status, expected);
        const QStringList got = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Exactly one line per device, in the order the rows list them.
        QCOMPARE(got.size(), lines.size());
        for (int i = 0; i < lines.size(); ++i)
            QVERIFY2(got[i].startsWith(lines[i]), qPrintable(run.out));

        // Each device alone: its own state, in the one-record form.
        for (int i = 0; i < states.size(); ++i) {
            if (states[i] == '-')
                continue;
            // What each device alone must give: o 0, w 1, c 2, n 3.
            const int alone = states[i] == 'o' ? 0 : states[i] == 'w' ? 1 : states[i] == 'c' ? 2 : 3;
            const Run one = status({ QString(QChar('a' + i)) });
            QCOMPARE(one.status, alone);
            // The single-device form has no "name:" prefix.
            QVERIFY2(!one.out.startsWith(QChar('a' + i)), qPrintable(one.out));
        }

        // The program's own record, when there is one, comes first as "-".
        CheckHealth own;
        // Once the program's own record exists, it comes before the devices' lines.
        own.lastCheck = QDateTime::currentDateTime();
        QVERIFY(own.write(healthPath()));
        QVERIFY(status({}).out.startsWith(QStringLiteral("-: OK:")));
    }

    // All of these are usage errors with status 3: an unknown name, a path-like name even though a
    // exists, two names, and a name together with --file.
    void deviceUsageErrors()
    {
        addDevice("a", 'o');
        QCOMPARE(status({ "nosuch" }).status, 3);
        QCOMPARE(status({ "../a" }).status, 3);
        QCOMPARE(status({ "a", "b" }).status, 3);
        QCOMPARE(status({ "a", "--file", healthPath() }).status, 3);
    }

    // --json prints the record as JSON with its format tag, and the status stays that of the
    // record.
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
        // The profiles are written branch2 first, yet branch1 is printed first, so the lines are
        // not in creation order.
        const QDateTime now = QDateTime::currentDateTime();
        CheckHealth good;
        good.lastCheck = now;
        QVERIFY(good.write(healthPath()));
        for (const char* name : { "branch2", "branch1" }) {
            DeviceProfile profile;
            profile.name = QLatin1String(name);
            profile.base = QStringLiteral("/srv/branch.lmb");
            // The profile is written in this process and relies on the XDG variables set in
            // initTestCase to land where the child reads.
            QVERIFY(profile.write());
        }
        CheckHealth failing = good;
        failing.lastCheckFailed = true;
        failing.consecutiveFailed = 3;
        // A fixed time, so the expected line can spell it out exactly.
        failing.failingSince = QDateTime(QDate(2026, 12, 1), QTime(10, 20));
        failing.problem = QStringLiteral("устройство не отвечает");
        // branch1 gets no health record and so reports UNKNOWN.
        QVERIFY(QDir().mkpath(DeviceProfile::stateFolder(QStringLiteral("branch2"))));
        QVERIFY(failing.write(DeviceProfile::healthFilePath(QStringLiteral("branch2"))));

        const Run run = status({});
        // branch2's CRITICAL outranks branch1's UNKNOWN, so the status is 2.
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
