// The device clock: its text both ways (the edge dates), reading and setting it through the
// emulator, a garbage answer as a failed read, the clock window's four flags, a tick never
// starting a second read, and the device-information window.
#include "link/device_clock.h"
#include "link/device_link.h"
#include "ui/link/tfrm_clock.h"
#include "ui/link/tfrm_deviceinfo.h"
#include "model/current_model.h"
#include "support/lxdevice_process.h"
#include "support/recording_link_ui.h"
#include "tables/lx_table_clock.h"
#include "tables/lx_table_deviceinfo.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QTimer>
#include <QtTest>

class TestLinkUiClock : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    LxDeviceProcess m_device;
    RecordingLinkUi m_ui;
    DeviceLink m_link;
    std::unique_ptr<LX_TABLE_CLOCK> m_clock;

private slots:
    void initTestCase()
    {
        qunsetenv("LIREX_PORT");
        QVERIFY(SelectModel(29));
        QVERIFY(m_device.start({ "--state", m_dir.path() }));
        m_link.setUi(&m_ui);
        QVERIFY(m_link.OpenPortAt(QString::fromLocal8Bit(m_device.devicePath)));
        m_link.SetTimeout(1000);
        QCOMPARE(m_link.Login("8261"), Link::kOk);
        m_clock = std::make_unique<LX_TABLE_CLOCK>("CLOCK", "clock", "91", nullptr);
    }
    void cleanupTestCase() { m_link.CloseLink(); }

    void clockText_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QDateTime>("when"); // invalid: not a clock text
        QTest::newRow("1 January 2001, midnight") << QByteArray("010101 0000 00") << QDateTime(QDate(2001, 1, 1), QTime(0, 0));
        QTest::newRow("31 December 2099") << QByteArray("311299 2359 59")
                                          << QDateTime(QDate(2099, 12, 31), QTime(23, 59, 59));
        QTest::newRow("letter in the month") << QByteArray("3a1299 2359 59") << QDateTime();
        QTest::newRow("31 February") << QByteArray("310299 2359 59") << QDateTime();
        QTest::newRow("hour 24") << QByteArray("010101 2400 00") << QDateTime();
        QTest::newRow("too short") << QByteArray("010101 00") << QDateTime();
    }
    void clockText()
    {
        QFETCH(QByteArray, text);
        QFETCH(QDateTime, when);
        QDateTime parsed;
        QCOMPARE(ParseDeviceClockText(text, parsed), when.isValid());
        if (when.isValid()) {
            QCOMPARE(parsed, when);
            QCOMPARE(DeviceClockText(when), text);
        }
    }

    // Set and read back through the device; the device's answer decides the read.
    void deviceClock()
    {
        QVERIFY(SetDeviceClock(m_link, *m_clock, QDateTime(QDate(2001, 1, 1), QTime(0, 0))));
        QByteArray value;
        QCOMPARE(m_link.ReadObject("91", value), Link::kOk);
        QVERIFY2(value.startsWith("010101 0000 0"), value.constData());
        QDateTime read;
        QVERIFY(ReadDeviceClock(m_link, *m_clock, read));
        QVERIFY(read >= QDateTime(QDate(2001, 1, 1), QTime(0, 0)) && read < QDateTime(QDate(2001, 1, 1), QTime(0, 0, 10)));

        QCOMPARE(m_device.control("clock-answer 311299 2359 59"), QByteArray("OK"));
        QVERIFY(ReadDeviceClock(m_link, *m_clock, read));
        QCOMPARE(read, QDateTime(QDate(2099, 12, 31), QTime(23, 59, 59)));
        // A garbage answer is a failed read, without the error dialogue.
        QCOMPARE(m_device.control("clock-answer 99zz99 ab:c 7"), QByteArray("OK"));
        QVERIFY(!ReadDeviceClock(m_link, *m_clock, read));
        QVERIFY(m_ui.dialogues.isEmpty());
        QCOMPARE(m_device.control("clock-answer off"), QByteArray("OK"));
        QVERIFY(SetDeviceClock(m_link, *m_clock, QDateTime::currentDateTime()));
    }

    // The window: pickers off and "OK" off until the first read; the device's time shown;
    // editing the time stops only the time from following; "По компьютеру"; "OK" writes the
    // date and time shown.
    void clockWindowFlags()
    {
        Tfrm_clock window;
        const QDateTime pc(QDate(2026, 12, 13), QTime(8, 0, 0));
        QDateTime device(QDate(2030, 5, 6), QTime(7, 8, 9));
        bool readOk = true;
        QList<QDateTime> writes;
        window.now = [&] { return pc; };
        window.readClock = [&](QDateTime& t) {
            t = device;
            return readOk;
        };
        window.writeClock = [&](const QDateTime& t) {
            writes << t;
            return true;
        };
        window.show();
        QVERIFY(!window.dtDate->isEnabled());
        QVERIFY(!window.btn_OK->isEnabled());
        QCOMPARE(window.dtDate->date(), pc.date());
        window.tmr_ClockTimer();
        QVERIFY(window.dtDate->isEnabled());
        QCOMPARE(window.dtDate->date(), device.date());
        QCOMPARE(window.dtTime->time(), device.time());
        QVERIFY(!window.btn_OK->isEnabled());

        window.dtTime->setTime(QTime(12, 0, 0)); // the user edits the time
        QVERIFY(!window.followTime);
        QVERIFY(window.followDate);
        QVERIFY(window.btn_OK->isEnabled());
        device = QDateTime(QDate(2030, 5, 7), QTime(7, 8, 10));
        window.tmr_ClockTimer();
        QCOMPARE(window.dtDate->date(), device.date());
        QCOMPARE(window.dtTime->time(), QTime(12, 0, 0));

        readOk = false; // a failed read leaves the pickers
        device = QDateTime(QDate(2031, 1, 1), QTime(1, 1, 1));
        window.tmr_ClockTimer();
        QCOMPARE(window.dtDate->date(), QDate(2030, 5, 7));
        window.btn_PCClick();
        QVERIFY(window.usePC && window.followTime && window.followDate);
        window.tmr_ClockTimer(); // failed, but the computer's clock is followed
        QCOMPARE(window.dtDate->date(), pc.date());
        QCOMPARE(window.dtTime->time(), pc.time());

        window.btn_OK->click();
        QCOMPARE(writes, QList<QDateTime> { pc });
        QVERIFY(!window.isVisible());
    }

    // The read waits in the event loop for longer than a tick: no second read starts, and
    // "OK" pressed meanwhile closes (and writes) once the read has ended.
    void tickDuringRead()
    {
        Tfrm_clock window;
        int inside = 0;
        int most = 0;
        int reads = 0;
        bool clicked = false;
        int writes = 0;
        window.readClock = [&](QDateTime& t) {
            ++reads;
            most = qMax(most, ++inside);
            if (!clicked) {
                clicked = true;
                QTimer::singleShot(1200, &window, [&] {
                    window.dtDate->setDate(QDate(2040, 2, 3));
                    window.btn_OK->click();
                });
            }
            QTest::qWait(2500);
            --inside;
            t = QDateTime::currentDateTime();
            return true;
        };
        window.writeClock = [&](const QDateTime& t) {
            ++writes;
            return t.date() == QDate(2040, 2, 3);
        };
        QTimer::singleShot(15000, &window, [&] { window.reject(); }); // never hang
        window.exec();
        QCOMPARE(most, 1);
        QCOMPARE(reads, 1);
        QCOMPARE(writes, 1);
        QVERIFY(window.written());
    }

    // The device-information window: the model, the version, whole free minutes.
    void deviceInfoWindow_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("minutes");
        QTest::newRow("one byte short of five minutes") << QByteArray::number(5 * 240000 - 1) << "4";
        QTest::newRow("not a number") << QByteArray("lots") << "0";
    }
    void deviceInfoWindow()
    {
        QFETCH(QByteArray, bytes);
        LX_TABLE_DEVICEINFO info("DEVICEINFO", "info", "90", nullptr);
        info.FindRecord("SoftVer")->SetValue("1.02.03");
        info.FindRecord("FreeSpaceBytes")->SetValue(bytes);
        Tfrm_deviceinfo window;
        window.LoadTable(&info);
        QCOMPARE(window.windowTitle(), QStringLiteral("Сведения об устройстве"));
        QVERIFY(window.ed_Type->text().contains(QStringLiteral("LX3103")));
        QCOMPARE(window.ed_SoftVer->text(), QStringLiteral("1.02.03"));
        QTEST(window.ed_FreeSpace->text(), "minutes");
        QVERIFY(window.ed_FreeSpace->isReadOnly());
    }
};

QTEST_MAIN(TestLinkUiClock)
#include "tst_link_ui_clock.moc"
