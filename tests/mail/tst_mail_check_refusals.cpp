#include "support/changing_mailbox_fixture.h"

using namespace device_check;

// The device refuses a step, the local folder cannot be written, the device is in use by
// another check, the list closes up under a transfer: failed steps say so and make the check
// fail, and nothing is lost, mislabelled or delivered twice.
class tst_mail_check_refusals : public QObject, public ChangingMailboxFixture {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QVERIFY(SelectModel(29)); }
    void init() { initChanges(); }
    void cleanup() { cleanupChanges(); }

    // A mark as read or a deletion that the device refuses is a failed step with a line of its
    // own; the message is not delivered again by the next check, which marks or deletes it.
    void refusedMarkOrDeletion_data()
    {
        QTest::addColumn<QByteArray>("plant");
        QTest::addColumn<bool>("deleteAfter");
        QTest::addColumn<bool>("firstOk");
        QTest::addColumn<QByteArray>("refusedLine");
        QTest::addColumn<QStringList>("deviceAfterFirst");
        QTest::addColumn<QStringList>("deviceAfterSecond");

        QTest::newRow("setp refused, deletion off")
            << QByteArray("err setp 3") << false << false
            << QByteArray("-M0001.wav не отмечено как прочитанное: Ошибка 3")
            << QStringList { "M0001 new", "M0002 old" } << QStringList { "M0001 old", "M0002 old" };
        // Deleting needs no mark: the refusal never comes.
        QTest::newRow("setp refused, deletion on")
            << QByteArray("err setp 3") << true << true << QByteArray() << QStringList() << QStringList();
        QTest::newRow("del refused, deletion on")
            << QByteArray("err del 3") << true << false
            << QByteArray("-M0002.wav не удалено из устройства: Ошибка 3") << QStringList { "M0002 new" }
            << QStringList();
    }

    void refusedMarkOrDeletion()
    {
        QFETCH(QByteArray, plant);
        QFETCH(bool, deleteAfter);
        QFETCH(bool, firstOk);
        QFETCH(QByteArray, refusedLine);
        QFETCH(QStringList, deviceAfterFirst);
        QFETCH(QStringList, deviceAfterSecond);

        QVERIFY(startDevice({ { "25", "63" } }));
        leaveMessage("25");
        leaveMessage("25");
        addMailbox("25", false, true, deleteAfter, {}, "owner@example.org");
        QCOMPARE(m_device->control(plant), QByteArray("OK"));

        const CheckResult first = check(*m_ops);
        QByteArrayList lines = m_report->lines();
        QCOMPARE(first.ok(), firstOk);
        if (!refusedLine.isEmpty()) {
            const QByteArray wanted = Cp1251::fromUtf8(refusedLine.constData());
            QVERIFY2(lines.last().startsWith(CP("Сообщение ")) && lines.last().endsWith(wanted),
                qPrintable(Cp1251::toUnicode(lines.join('\n'))));
            QVERIFY(lines.at(lines.size() - 2).endsWith(CP("... Ошибка 3")));
        }
        QCOMPARE(deviceList("25"), deviceAfterFirst);
        QCOMPARE(sentNames(), QStringList({ "M0001", "M0002" }));

        const qsizetype before = m_report->lines().size();
        const CheckResult second = check(*m_ops);
        QVERIFY2(second.ok(), m_report->lines().join('\n').constData());
        lines = m_report->lines().mid(before);
        QCOMPARE(lines.contains(CP("Загрузка сообщения 1/1... Сообщение уже доставлено ранее")),
            !deviceAfterFirst.isEmpty());
        QCOMPARE(deviceList("25"), deviceAfterSecond);
        QCOMPARE(sentNames(), QStringList({ "M0001", "M0002" }));
    }

    // The local folder cannot be made and nothing else keeps the message: it stays new. Once
    // the folder can be made, the next check delivers it, once.
    void unwritableFolderThenMended_data()
    {
        QTest::addColumn<bool>("deleteAfter");
        QTest::newRow("deletion on") << true;
        QTest::newRow("deletion off") << false;
    }

    void unwritableFolderThenMended()
    {
        QFETCH(bool, deleteAfter);
        QVERIFY(startDevice({ { "25", "63" } }));
        leaveMessage("25");
        const QString parent = m_dir->filePath("missing");
        const QString dl = parent + QStringLiteral("/dl");
        addMailbox("25", true, false, deleteAfter, dl.toUtf8());

        QVERIFY(!check(*m_ops).ok());
        QCOMPARE(deviceList("25"), QStringList { "M0001 new" });
        QVERIFY(m_ledger->entries().isEmpty());

        QVERIFY(QDir().mkpath(parent));
        QVERIFY2(check(*m_ops).ok(), m_report->lines().join('\n').constData());
        const QStringList files = entries(dl);
        QCOMPARE(files.size(), 1);
        QCOMPARE(nameOfFile(files.first()), QStringLiteral("M0001"));
        QVERIFY(readAll(dl + '/' + files.first()) == m_audio.value("M0001"));
        QCOMPARE(deviceList("25"), deleteAfter ? QStringList() : QStringList { "M0001 old" });

        QVERIFY(check(*m_ops).ok());
        QCOMPARE(m_ledger->entries().size(), 1);
        QCOMPARE(m_ledger->entries().first().kind, DeliveryLedger::Kind::Saved);
    }

    // A second check of the same device waits for the first one; when the device stays in use
    // longer than it waits, it says so, touches nothing and fails.
    void deviceInUse()
    {
        QVERIFY(startDevice({ { "25", "63" } }));
        leaveMessage("25");
        addMailbox("25", false, true, true, {}, "owner@example.org");
        DeviceLock other(m_ops->devicePath());
        QVERIFY(other.tryLock());

        AutoCheck busy(*m_ops, m_sender, *m_report, m_temp, m_unsent);
        busy.setDeviceWaitMs(300);
        const CheckResult refused = busy.run(*m_base, QStringLiteral("/base.lmb"));
        QVERIFY(!refused.ok());
        QCOMPARE(m_report->lines().mid(1), QByteArrayList { CP("Устройство занято другой проверкой") });
        QCOMPARE(deviceList("25"), QStringList { "M0001 new" });

        // Let go while the next check waits: it goes on at once.
        QTimer::singleShot(300, [&] { other.unlock(); });
        AutoCheck waiting(*m_ops, m_sender, *m_report, m_temp, m_unsent);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(waiting.run(*m_base, QStringLiteral("/base.lmb")).ok());
        QVERIFY(clock.elapsed() < DeviceLock::kWaitMs / 2);
        QCOMPARE(sentNames(), QStringList { "M0001" });
        QCOMPARE(deviceList("25"), QStringList());
    }

    // A device that does not serve single descriptors (it refuses " getp " once, or every
    // time) while the list shifts between the downloads: every message is still found in the
    // whole list, delivered once with its own audio, and deleted.
    void singleReadsRefused_data()
    {
        QTest::addColumn<QByteArray>("plant");
        QTest::newRow("refused once") << QByteArray("err getp 2");
        QTest::newRow("refused always") << QByteArray("err getp 2 1000");
    }

    void singleReadsRefused()
    {
        QFETCH(QByteArray, plant);
        QVERIFY(startDevice({ { "25", "63" } }));
        leaveMessage("25", false);
        leaveMessage("25");
        leaveMessage("25");
        addMailbox("25", false, true, true, {}, "owner@example.org");
        QCOMPARE(m_device->control(plant), QByteArray("OK"));

        HookedDevice device(*m_ops);
        device.before = [&](const QString& point) {
            if (point != QLatin1String("download 2"))
                return;
            QCOMPARE(m_device->control("phone-delete 25 M0001").left(2), QByteArray("OK"));
            leaveMessage("25");
        };
        const CheckResult first = check(device);
        QVERIFY2(first.ok(), m_report->lines().join('\n').constData());
        QCOMPARE(sentNames(), QStringList({ "M0002", "M0003" }));
        QCOMPARE(deviceList("25"), QStringList { "M0004 new" });

        device.before = nullptr;
        QVERIFY2(check(device).ok(), m_report->lines().join('\n').constData());
        QCOMPARE(sentNames(), QStringList({ "M0002", "M0003", "M0004" }));
        QCOMPARE(deviceList("25"), QStringList());
    }

    // The owner deletes the message above while this one travels (the list closes up under the
    // log-in): the slot no longer holds the message once the transfer ends, so the audio is
    // thrown away and fetched again from the message's new slot.
    void listClosesUpDuringATransfer()
    {
        // The device holds its answer 200 ms after the transfer: the moment the owner deletes.
        QVERIFY(startDevice({ { "25", "63" } }, { "--baud", "38400", "--quiet-after-transfer", "200" }));
        leaveMessage("25", false);
        const QString wavPath = m_wavFolder + QStringLiteral("/long.wav");
        const QByteArray wav = writeTestWav(wavPath, 64000, 4242); // 16000 bytes on the line: about 5 s
        QVERIFY(m_device->control("add-message 25 " + QFile::encodeName(wavPath) + " new").startsWith("OK"));
        QByteArray adpcm;
        QByteArray expected;
        QVERIFY(wavToAdpcmData(wav, adpcm) == AudioResult::Ok && adpcmToWavData(adpcm, expected) == AudioResult::Ok);
        m_audio.insert(QStringLiteral("M0002"), expected);
        addMailbox("25", false, true, true, {}, "owner@example.org");

        bool deleted = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            for (const QString& f : filesBelow(m_temp)) {
                if (!deleted && f.endsWith(QLatin1String(".lxm"))) {
                    deleted = true;
                    QCOMPARE(m_device->control("phone-delete 25 M0001"), QByteArray("OK 0"));
                }
            }
        });
        watch.start(20);
        const CheckResult result = check(*m_ops);
        watch.stop();
        QVERIFY(deleted);
        QVERIFY2(result.ok(), qPrintable(Cp1251::toUnicode(m_report->lines().join('\n'))));
        QCOMPARE(sentNames(), QStringList { "M0002" });
        QCOMPARE(deviceList("25"), QStringList());
    }
};

QTEST_GUILESS_MAIN(tst_mail_check_refusals)
#include "tst_mail_check_refusals.moc"
