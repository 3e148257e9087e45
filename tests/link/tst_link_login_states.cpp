// The log-in against the device emulator's console in each of its states: the console is
// brought into the state, then a mailbox log-in runs. Where the console's answer to the quit
// string proves itself complete the log-in goes on at once, far inside a long limit; otherwise
// the limit runs out as it always did.
#include "link/device_link.h"
#include "model/current_model.h"
#include "support/lxdevice_process.h"
#include "support/recording_link_ui.h"

#include <QElapsedTimer>
#include <QtTest>

namespace {

constexpr char kSettingsPassword[] = "8261"; // the demo device's
constexpr char kMailbox[] = "@101:1111";

} // namespace

class TestLinkLoginStates : public QObject {
    Q_OBJECT

private:
    LxDeviceProcess m_device;
    std::unique_ptr<DeviceLink> m_link;
    RecordingLinkUi m_ui;

    QByteArray mode() const
    {
        const QByteArray status = m_device.control("status");
        const qsizetype at = status.indexOf("mode=");
        return at < 0 ? QByteArray() : status.mid(at + 5).split(' ').value(0);
    }

    // Logs in with a short limit while setting up a state.
    void setUpLogin(const QByteArray& password)
    {
        m_link->SetTimeout(3000);
        m_link->PurgeRead();
        QCOMPARE(m_link->Login(password), Link::kOk);
    }

private slots:
    void initTestCase()
    {
        qunsetenv("LIREX_PORT");
        QVERIFY(SelectModel(29));
        QString error;
        QVERIFY2(m_device.start({ "--demo" }, &error), qPrintable(error));
        m_link = std::make_unique<DeviceLink>();
        m_link->setUi(&m_ui);
        QVERIFY(m_link->OpenPortAt(QString::fromLocal8Bit(m_device.devicePath)));
    }
    void cleanupTestCase()
    {
        m_link.reset();
        m_device.terminate();
    }

    void loginFromState_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QByteArray>("password");
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("fast");
        QTest::addColumn<QByteArray>("modeAfter");
        QTest::newRow("at the password prompt") << "prompt" << QByteArray(kMailbox) << 0 << true << QByteArray("mailbox");
        QTest::newRow("at the command level") << "command" << QByteArray(kMailbox) << 0 << true << QByteArray("mailbox");
        QTest::newRow("in another mailbox") << "mailbox" << QByteArray(kMailbox) << 0 << true << QByteArray("mailbox");
        QTest::newRow("inside the diagnostic menu")
            << "menu" << QByteArray(kMailbox) << 0 << true << QByteArray("mailbox");
        QTest::newRow("half-typed command") << "half-typed" << QByteArray(kMailbox) << 0 << true << QByteArray("mailbox");
        QTest::newRow("settings password from the menu")
            << "menu" << QByteArray(kSettingsPassword) << 0 << true << QByteArray("command");
        QTest::newRow("busy") << "busy" << QByteArray(kMailbox) << 105 << true << QByteArray("password");
        QTest::newRow("wrong password") << "prompt" << QByteArray("@101:9") << 102 << true << QByteArray("password");
        // The menu takes "16" and "quit" as two unknown choices and stays: the log-in waits out
        // its limit twice and finds no password prompt, as it always did.
        QTest::newRow("half-typed menu choice")
            << "half-typed choice" << QByteArray(kMailbox) << 100 << false << QByteArray("diagnostic");
        QTest::newRow("silent device") << "silent" << QByteArray(kMailbox) << 100 << false << QByteArray();
    }
    void loginFromState()
    {
        QFETCH(QString, state);
        QFETCH(QByteArray, password);
        QFETCH(bool, fast);
        QFETCH(QByteArray, modeAfter);

        // Every row starts at the password prompt.
        QCOMPARE(m_device.control("drop"), QByteArray("OK"));
        QCOMPARE(mode(), QByteArray("password"));
        if (state == "command") {
            setUpLogin(kSettingsPassword);
            QCOMPARE(mode(), QByteArray("command"));
        } else if (state == "mailbox") {
            setUpLogin("@102:2222");
            QCOMPARE(mode(), QByteArray("mailbox"));
        } else if (state == "menu") {
            setUpLogin(DeviceLink::kServiceWord);
            // The log streams: records arrive around the menu's answers.
            m_link->WriteText("1\r");
            QCOMPARE(m_link->WaitForText("{", 5000), Link::kOk);
            QCOMPARE(mode(), QByteArray("diagnostic"));
        } else if (state == "half-typed") {
            setUpLogin(kSettingsPassword);
            m_link->WriteText(" geto 9");
        } else if (state == "half-typed choice") {
            setUpLogin(DeviceLink::kServiceWord);
            m_link->WriteText("1");
        } else if (state == "busy") {
            QCOMPARE(m_device.control("busy on"), QByteArray("OK"));
        } else if (state == "silent") {
            QCOMPARE(m_device.control("silence on"), QByteArray("OK"));
        }

        const int limit = fast ? 30000 : 400;
        m_link->SetTimeout(limit);
        m_link->PurgeRead();
        QElapsedTimer clock;
        clock.start();
        const LinkResult r = m_link->Login(password);
        const qint64 elapsed = clock.elapsed();
        m_device.control("busy off");
        m_device.control("silence off");
        QTEST(r, "result");
        if (fast)
            QVERIFY2(elapsed < limit / 2, qPrintable(QString::number(elapsed)));
        else
            QVERIFY(elapsed >= limit);
        if (!modeAfter.isEmpty())
            QCOMPARE(mode(), modeAfter);
        if (r == Link::kOk && modeAfter == "mailbox") {
            // The console serves the mailbox.
            m_link->SetTimeout(5000);
            QByteArray value;
            QCOMPARE(m_link->ReadObject("0", value), Link::kOk);
            QVERIFY(value.startsWith("101 1111 "));
        }
    }

    // Strict waits collect for the whole limit even when the answer is complete.
    void strictWaitsKeepTheLimit()
    {
        QCOMPARE(m_device.control("drop"), QByteArray("OK"));
        m_link->setStrictWaits(true);
        m_link->SetTimeout(500);
        m_link->PurgeRead();
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(m_link->Login(kMailbox), Link::kOk);
        QVERIFY(clock.elapsed() >= 500);
        m_link->setStrictWaits(false);
        QCOMPARE(mode(), QByteArray("mailbox"));
    }
};

QTEST_GUILESS_MAIN(TestLinkLoginStates)
#include "tst_link_login_states.moc"
