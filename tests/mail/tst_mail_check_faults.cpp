#include "support/device_check_fixture.h"

using namespace device_check;

class tst_mail_check_faults : public QObject, public DeviceCheckFixture {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QVERIFY(SelectModel(29)); }
    void init() { DeviceCheckFixture::init(); }
    void cleanup() { DeviceCheckFixture::cleanup(); }

    // The line drops in the middle of a download: that message stays new on the device, no
    // part of it is left where it would be taken for the whole, the other mailbox is still
    // served, and the next check downloads it completely.
    void lineDroppedMidDownload()
    {
        // The device holds its answer 200 ms after the transfer: the moment the line drops.
        QVERIFY(startDevice(
            { { "25", "63" }, { "26", "63" } }, { "--baud", "38400", "--quiet-after-transfer", "200" }));
        addMessage("25", true, 4); // 16000 bytes on the line: about 5 s
        addMessage("26", true, 1);
        const QString dl = m_dir->filePath("dl");
        addMailbox("25", true, false, true, dl.toUtf8());
        addMailbox("26", true, false, true, dl.toUtf8());
        FakeNoSender sender;
        // Drop the line once the transfer has begun: the received file appears in the temp folder.
        bool dropped = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (dropped)
                return;
            for (const QString& f : filesBelow(m_temp)) {
                if (f.endsWith(QLatin1String(".lxm"))) {
                    dropped = true;
                    QCOMPARE(m_device->control("drop"), QByteArray("OK"));
                }
            }
        });
        watch.start(20);
        const CheckResult result = runCheck(sender);
        watch.stop();
        QVERIFY(dropped);
        QVERIFY(!result.ok());
        const QByteArrayList lines = m_report->lines();
        QVERIFY2(
            lines.at(3).startsWith(line("Загрузка сообщения 1/1... Ошибка ")), lines.join('|').constData());
        QCOMPARE(lines.at(4), line("Удаление сообщений из устройства... OK"));
        QCOMPARE(lines.at(5), line("Подключение к ящику 26... OK"));
        QCOMPARE(entries(dl).size(), 1); // only mailbox 26's message
        for (const QString& f : filesBelow(m_temp))
            QVERIFY2(!f.endsWith(QLatin1String(".wav")), qPrintable(f));
        QCOMPARE(deviceCounts("25"), qMakePair(1, 1));

        m_report = std::make_unique<ReportModel>();
        QVERIFY(runCheck(sender).ok());
        QCOMPARE(entries(dl).size(), 2);
        QCOMPARE(deviceCounts("25"), qMakePair(0, 0));
    }

    // The device is busy: the connection line says so, the mailbox is skipped, nothing changes.
    void deviceBusy()
    {
        QVERIFY(startDevice({ { "25", "63" } }));
        addMessage("25", true);
        QCOMPARE(m_device->control("busy on"), QByteArray("OK"));
        addMailbox("25", true, false, true, m_dir->filePath("dl").toUtf8());
        FakeNoSender sender;
        const CheckResult result = runCheck(sender);
        QVERIFY(!result.ok());
        QCOMPARE(m_report->lines().mid(1), QByteArrayList { line("Подключение к ящику 25... Ошибка 105") });
        QCOMPARE(m_device->control("busy off"), QByteArray("OK"));
        QCOMPARE(deviceCounts("25"), qMakePair(1, 1));
    }

    // The download folder cannot be made and nothing else keeps the message: it stays on the
    // device, new, so that a later check fetches it.
    void folderNotCreatable()
    {
        QVERIFY(startDevice({ { "25", "63" } }));
        addMessage("25", true);
        const QByteArray dl = m_dir->filePath("missing/dl").toUtf8();
        addMailbox("25", true, false, true, dl);
        FakeNoSender sender;
        runCheck(sender);
        QCOMPARE(m_report->lines().mid(3),
            QByteArrayList({ line("Загрузка сообщения 1/1... OK"), line("Не удалось создать папку ", dl),
                line("Сообщение оставлено в устройстве: оно не сохранено и не отправлено"),
                line("Удаление сообщений из устройства... OK") }));
        QCOMPARE(deviceCounts("25"), qMakePair(1, 1));
    }
};

QTEST_GUILESS_MAIN(tst_mail_check_faults)
#include "tst_mail_check_faults.moc"
