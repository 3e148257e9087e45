#include "mail/auto_check.h"
#include "tables/lx_mailaccess_base.h"
#include "tables/lx_table_mailaccess.h"
#include "mail/report_model.h"
#include "mail/scan_scheduler.h"
#include "model/cp1251.h"
#include "support/capture_notifier.h"
#include "support/fake_mailbox_device.h"
#include "support/fake_message_sender.h"

#include <QDir>
#include <QLockFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QDateTime kNow(QDate(2026, 12, 13), QTime(3, 4, 55));

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// A timer that ticks when the test says so.
class ManualTimer final : public ScanTimer {
public:
    void start(int ms) override
    {
        interval = ms;
        active = true;
        starts.append(ms);
    }
    void stop() override { active = false; }
    bool isActive() const override { return active; }
    void tick()
    {
        if (onTimeout)
            onTimeout();
    }

    int interval = 0;
    bool active = false;
    QList<int> starts;
};

void addMailbox(LX_MAILACCESS_BASE& base, const QByteArray& owner, bool save, bool forward, bool deleteAfter,
    const QByteArray& folder, const QByteArray& address)
{
    auto box = std::make_unique<LX_TABLE_MAILACCESS>(
        owner, owner, QByteArray::number(base.MailboxCount()), nullptr);
    setMailboxSettings(*box, owner, save, forward, deleteAfter, folder, address);
    base.AddMailbox(std::move(box));
}

} // namespace

class tst_mail_auto_check : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_temp;
    QString m_unsent;
    std::unique_ptr<LX_MAILACCESS_BASE> m_base;
    std::unique_ptr<FakeMailboxDevice> m_device;
    std::unique_ptr<FakeMessageSender> m_sender;
    std::unique_ptr<ReportModel> m_report;
    std::unique_ptr<AutoCheck> m_check;
    std::unique_ptr<CaptureNotifier> m_notifier;

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_temp = m_dir->filePath("temp/");
        m_unsent = m_dir->filePath("Unsent/");
        QVERIFY(QDir().mkpath(m_temp));
        QVERIFY(QDir().mkpath(m_unsent));
        m_base = std::make_unique<LX_MAILACCESS_BASE>(
            "LX_BASE_MAILACCESS", CP("База ящиков: t.lmb"), "29", nullptr);
        m_device = std::make_unique<FakeMailboxDevice>();
        m_sender = std::make_unique<FakeMessageSender>();
        m_report = std::make_unique<ReportModel>();
        m_check = std::make_unique<AutoCheck>(*m_device, *m_sender, *m_report, m_temp, m_unsent);
        m_check->setClock([] { return kNow; });
        m_notifier = std::make_unique<CaptureNotifier>();
    }

    void cleanup()
    {
        QCOMPARE(m_notifier->messages, QByteArrayList());
        m_check.reset();
    }

    void headerLine()
    {
        const QByteArray line = AutoCheck::headerLine(kNow, QStringLiteral("/home/u/ящики.lmb"));
        const QLocale locale = QLocale::system();
        QVERIFY(line.startsWith(Cp1251::fromUnicode(locale.toString(kNow.date(), QLocale::ShortFormat))));
        QVERIFY(line.contains(Cp1251::fromUnicode(longTimeText(kNow.time()))));
        QVERIFY(longTimeText(kNow.time()).contains(QStringLiteral("04:55")));
        QVERIFY(!longTimeText(kNow.time()).contains(QStringLiteral("UTC")));
        QVERIFY(line.endsWith(CP(" Проверка, база: /home/u/ящики.lmb")));
    }

    // Every mailbox in base order, a failing one not stopping the check, then the Unsent pass,
    // which sends what this check parked once the server is back.
    void checkOfSeveralMailboxes()
    {
        const QString dl = m_dir->filePath("dl");
        m_device->addMessage("31", "1:5:4000:070315143005", true);
        m_device->mailboxes["20"].password = "77"; // the base has the default "63"
        m_device->addMessage("20", "1:6:4000:070315143005", true);
        m_device->addMessage("12", "1:7:4000:070316143005", true);
        addMailbox(*m_base, "31", false, true, true, {}, "a@example.org");
        addMailbox(*m_base, "20", true, false, true, dl.toUtf8(), {});
        addMailbox(*m_base, "12", true, false, false, dl.toUtf8(), {});

        // The server refuses the forward of mailbox 31; it is parked, and the Unsent pass of the
        // same check tries it once more (and fails again).
        m_sender->failure = 111;
        const CheckResult result = m_check->run(*m_base, QStringLiteral("/b.lmb"));
        const QByteArrayList expected {
            AutoCheck::headerLine(kNow, QStringLiteral("/b.lmb")),
            CP("Подключение к ящику 31... OK"),
            CP("Новых сообщений: 1, всего сообщений: 1"),
            CP("Загрузка сообщения 1/1... OK"),
            CP("Отправка сообщения на a@example.org... Ошибка 111"),
            CP("Cooбщение помещено в папку \\Unsent и будет отправлено позже."),
            CP("Удаление сообщений из устройства... OK"),
            CP("Подключение к ящику 20... Ошибка 102"),
            CP("Подключение к ящику 12... OK"),
            CP("Новых сообщений: 1, всего сообщений: 1"),
            CP("Загрузка сообщения 1/1... OK"),
            CP("Cообщение помещено в папку ") + dl.toUtf8(),
            CP("Отметка сообщений как прочитанных... OK"),
            CP("Отправка сообщений из папки \\Unsent..."),
            CP("Отправка сообщения на a@example.org... Ошибка 111"),
        };
        QCOMPARE(m_report->lines(), expected);
        QVERIFY(result.ran);
        QCOMPARE(result.mailboxes, 3);
        QCOMPARE(result.failures, 3);
        QCOMPARE(entries(m_unsent), QStringList { "070315143005-0m01s-5!31!a@example.org.wav" });

        // Next check: the server takes it; the parked file goes, nothing is sent twice.
        m_sender->failure = 0;
        const int before = m_sender->sends.size();
        const CheckResult second = m_check->run(*m_base, QStringLiteral("/b.lmb"));
        QVERIFY(!second.ok()); // mailbox 20 still refuses the password
        QCOMPARE(m_sender->sends.size(), before + 1);
        QCOMPARE(m_sender->sends.last().subject, CP("Голосовое сообщение на ящик 31 в 15.03.2007 14:30"));
        QCOMPARE(m_report->lines().last(), CP("Отправка сообщения на a@example.org... OK"));
        QCOMPARE(entries(m_unsent), QStringList());

        // A third check has nothing to send and writes no Unsent line.
        m_check->run(*m_base, QStringLiteral("/b.lmb"));
        QCOMPARE(m_report->lines().last(), CP("Новых сообщений: 0, всего сообщений: 1"));
    }

    // Another program's check is sending from the Unsent folder: this check leaves it alone.
    void unsentFolderInUse()
    {
        QFile parked(m_unsent + "x!25!a@b.wav");
        QVERIFY(parked.open(QIODevice::WriteOnly));
        parked.close();
        QLockFile other(m_unsent + ".unsent.lock");
        QVERIFY(other.tryLock(0));
        const CheckResult result = m_check->run(*m_base, "b.lmb");
        QCOMPARE(
            m_report->lines().last(), CP("Папку \\Unsent обрабатывает другая проверка: отправка отложена"));
        QVERIFY(m_sender->sends.isEmpty());
        QVERIFY(result.ok());
        other.unlock();
        m_check->run(*m_base, "b.lmb");
        QCOMPARE(m_sender->sends.size(), 1);
        QVERIFY(!QFile::exists(parked.fileName()));
    }

    void quietDuringTheCheckOnly()
    {
        m_device->addMessage("25", "1:5:4000:070315143005", false);
        addMailbox(*m_base, "25", true, false, true, "x", {});
        bool quietInside = false;
        m_device->onOperation = [&](const QString&) { quietInside = m_device->quiet(); };
        m_device->setQuiet(false);
        m_check->run(*m_base, "b.lmb");
        QVERIFY(quietInside);
        QVERIFY(!m_device->quiet());
    }

    // With the log on, the connection line and its OK are one line of the log file, in cp1251.
    void logFileLines()
    {
        m_device->addMessage("25", "1:5:4000:070315143005", false);
        addMailbox(*m_base, "25", true, false, true, "x", {});
        const QString log = m_dir->filePath("lxmlog.txt");
        m_report->setLogFile(log);
        m_check->run(*m_base, "b.lmb");
        const QByteArray expected = AutoCheck::headerLine(kNow, "b.lmb") + "\r\n"
            + CP("Подключение к ящику 25... OK") + "\r\n" + CP("Новых сообщений: 0, всего сообщений: 1")
            + "\r\n";
        QCOMPARE(readAll(log), expected);
    }

    // A check asked for while one runs (from an event handled during a wait) does not start.
    void checksNeverOverlap()
    {
        m_device->addMessage("25", "1:5:4000:070315143005", false);
        addMailbox(*m_base, "25", true, false, true, "x", {});
        CheckResult inner;
        m_device->onOperation = [&](const QString&) {
            QVERIFY(m_check->isRunning());
            inner = m_check->run(*m_base, "b.lmb");
        };
        const CheckResult outer = m_check->run(*m_base, "b.lmb");
        QVERIFY(outer.ran);
        QVERIFY(!inner.ran);
        QCOMPARE(m_device->calls, QStringList { "read 25" });
        QVERIFY(!m_check->isRunning());
    }

    // stop() during the first mailbox: its download ends with 101, the remaining mailboxes and
    // the Unsent pass are skipped, the check says it was cut short.
    void stopEndsAtTheNextWait()
    {
        m_device->addMessage("25", "1:5:4000:070315143005", true);
        m_device->addMessage("26", "1:5:4000:070315143005", true);
        addMailbox(*m_base, "25", true, false, true, m_dir->filePath("dl").toUtf8(), {});
        addMailbox(*m_base, "26", true, false, true, m_dir->filePath("dl").toUtf8(), {});
        QFile parked(m_unsent + "x!25!a@b.wav");
        QVERIFY(parked.open(QIODevice::WriteOnly));
        parked.close();
        bool aborted = false;
        m_check->setSendAbort([&] { aborted = true; });
        m_device->onOperation = [&](const QString& call) {
            if (call.startsWith(QLatin1String("download")))
                m_check->stop();
        };
        const CheckResult result = m_check->run(*m_base, "b.lmb");
        QVERIFY(result.stopped);
        QVERIFY(aborted);
        QCOMPARE(m_device->calls, QStringList({ "read 25", "download 25 5000" }));
        QCOMPARE(m_report->lines().mid(3),
            QByteArrayList({ CP("Загрузка сообщения 1/1... Ошибка 101"), CP("Проверка прервана") }));
        QVERIFY(m_sender->sends.isEmpty());
        QVERIFY(m_device->mailboxes["25"].messages[0].isNew);
        QVERIFY(!m_device->stopPending());
        // Outside a check stop() does nothing: the next check runs whole.
        m_check->stop();
        m_device->onOperation = nullptr;
        QVERIFY(m_check->run(*m_base, "b.lmb").ok());
        QCOMPARE(m_device->calls.count(QStringLiteral("read 26")), 1);
    }

    // --- scheduling ---

    // Entering: the first check 3 s ahead. After a check the next is the interval later,
    // counted from the end of the check; the timer is stopped while the check runs.
    void schedule()
    {
        QDateTime now = kNow;
        auto* timer = new ManualTimer;
        int checks = 0;
        ScanScheduler* schedulerPtr = nullptr;
        ScanScheduler scheduler(
            [&] {
                ++checks;
                QVERIFY(!timer->isActive());
                QVERIFY(schedulerPtr->isChecking());
                QVERIFY(!schedulerPtr->buttonsEnabled());
                QCOMPARE(schedulerPtr->statusText(), CP("Проверка ящиков..."));
                QVERIFY(schedulerPtr->nextCheck().isNull());
                // A second press of "Проверить ящики" while checking does nothing.
                schedulerPtr->checkNow();
                now = now.addSecs(95); // the check takes 95 s
            },
            std::unique_ptr<ScanTimer>(timer));
        schedulerPtr = &scheduler;
        scheduler.setClock([&] { return now; });
        scheduler.setIntervalMinutes(7);

        // Ticks outside automatic mode do nothing.
        timer->tick();
        QCOMPARE(checks, 0);

        scheduler.enter();
        QCOMPARE(timer->starts, QList<int> { 3000 });
        QCOMPARE(scheduler.nextCheck(), kNow.addSecs(3));
        QCOMPARE(scheduler.statusText(), CP("Время следующей проверки"));

        now = now.addSecs(3);
        timer->tick();
        QCOMPARE(checks, 1);
        QCOMPARE(timer->starts, QList<int>({ 3000, 7 * 60000 }));
        QVERIFY(timer->isActive());
        QCOMPARE(scheduler.nextCheck(), kNow.addSecs(3 + 95 + 7 * 60));
        QVERIFY(scheduler.buttonsEnabled());

        // The button runs a check at once and reschedules from its end.
        scheduler.setIntervalMinutes(1000);
        scheduler.checkNow();
        QCOMPARE(checks, 2);
        QCOMPARE(timer->interval, 1000 * 60000);
        QCOMPARE(scheduler.nextCheck(), now.addSecs(16 * 3600 + 40 * 60));

        // Leaving: ticks do nothing; entering again starts with 3 s.
        scheduler.leave();
        timer->tick();
        QCOMPARE(checks, 2);
        scheduler.enter();
        QCOMPARE(timer->interval, 3000);
    }

    void intervalClamped_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("used");
        QTest::newRow("0") << 0 << 1;
        QTest::newRow("negative") << -5 << 1;
        QTest::newRow("1") << 1 << 1;
        QTest::newRow("1000") << 1000 << 1000;
        QTest::newRow("1001") << 1001 << 1000;
        QTest::newRow("a day") << 1440 << 1000;
    }

    void intervalClamped()
    {
        QFETCH(int, stored);
        QFETCH(int, used);
        auto* timer = new ManualTimer;
        ScanScheduler scheduler([] {}, std::unique_ptr<ScanTimer>(timer));
        scheduler.setClock([] { return kNow; });
        scheduler.setReport(m_report.get());
        scheduler.setIntervalMinutes(stored);
        scheduler.enter();
        timer->tick();
        timer->tick();
        QCOMPARE(timer->interval, used * 60000);
        QCOMPARE(scheduler.nextCheck(), kNow.addSecs(used * 60));
        // Noted once.
        const QByteArrayList expected = stored == used
            ? QByteArrayList()
            : QByteArrayList { CP("Интервал проверки ") + QByteArray::number(stored)
                  + CP(" мин. вне пределов 1..1000, принят ") + QByteArray::number(used) + CP(" мин.") };
        QCOMPARE(m_report->lines(), expected);
    }

    // Shutting down during a check: the check is left to end, nothing is scheduled after it.
    void shutdownDuringCheck()
    {
        auto* timer = new ManualTimer;
        ScanScheduler* schedulerPtr = nullptr;
        ScanScheduler scheduler([&] { schedulerPtr->shutdown(); }, std::unique_ptr<ScanTimer>(timer));
        schedulerPtr = &scheduler;
        QSignalSpy finished(&scheduler, &ScanScheduler::checkFinished);
        scheduler.enter();
        timer->tick();
        QCOMPARE(finished.size(), 1);
        QVERIFY(!timer->isActive());
        QVERIFY(scheduler.nextCheck().isNull());
        scheduler.enter();
        scheduler.checkNow();
        QCOMPARE(finished.size(), 1);
    }

    // The real timer: the first check comes 3 s after entering.
    void firstCheckOnTheEventLoop()
    {
        int checks = 0;
        ScanScheduler scheduler([&] { ++checks; });
        QElapsedTimer clock;
        clock.start();
        scheduler.enter();
        QTRY_COMPARE_WITH_TIMEOUT(checks, 1, 60000);
        QVERIFY(clock.elapsed() >= 2900);
        QCOMPARE(checks, 1);
    }
};

QTEST_GUILESS_MAIN(tst_mail_auto_check)
#include "tst_mail_auto_check.moc"
