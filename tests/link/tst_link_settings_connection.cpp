// Connecting to the device's command level with the settings password, against the device
// emulator: the password of the base, a wrong password then the right one typed in the
// dialogue (the base keeps its own), a busy device, a silent one (three tries before the
// dialogue) and Stop during the log-in.
#include "link/device_link.h"
#include "link/settings_connection.h"
#include "model/cp1251.h"
#include "model/current_model.h"
#include "tables/settings_base.h"
#include "support/lxdevice_process.h"
#include "support/recording_link_ui.h"
#include "model/lx_base.h"
#include "tables/lx_table_clock.h"
#include "tables/lx_table_deviceinfo.h"
#include "tables/lx_table_sysparam.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

// Each password offered to the dialogue is recorded in `asked`. The dialogue answers with the next
// entry of `typed`, and an empty queue means it was cancelled. `busy` counts the calls to
// enterBusy.
class ScriptedConnectionUi final : public SettingsConnectionUi {
public:
    bool askPassword(QByteArray& password) override
    {
        asked.append(password);
        if (typed.isEmpty())
            return false;
        password = typed.takeFirst();
        return true;
    }
    void enterBusy() override { ++busy; }

    QByteArrayList typed;
    QByteArrayList asked;
    int busy = 0;
};

} // namespace

class TestLinkSettingsConnection : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_state;
    LxDeviceProcess m_device;
    std::unique_ptr<DeviceLink> m_link;
    RecordingLinkUi m_linkUi;
    ScriptedConnectionUi m_ui;

    SettingsBase& base() { return SettingsBase::current(); }
    void setBasePassword(const QByteArray& password)
    {
        QVERIFY(base().sysParam->FindRecord("Password[1]")->SetValue(password));
    }

private slots:
    void initTestCase()
    {
        qunsetenv("LIREX_PORT");
        QVERIFY(SelectModel(29));
        QString error;
        // The emulator keeps its state in the temporary directory, which lives as long as the test
        // object.
        QVERIFY2(m_device.start({ "--state", m_state.path() }, &error), qPrintable(error));
        m_link = std::make_unique<DeviceLink>();
        m_link->setUi(&m_linkUi);
        // Port 0 of the shared link is pointed at the emulator's device path for all tests.
        m_link->setPortSettings(0, QString::fromLocal8Bit(m_device.devicePath));
    }
    void init()
    {
        // The base is rebuilt before each test, so a password set by one test does not carry into
        // the next.
        BuildBase(QStringLiteral("test.lxc"));
        m_linkUi = RecordingLinkUi();
        m_ui = ScriptedConnectionUi();
    }
    void cleanup()
    {
        // Busy and silence modes are switched off after every test, whichever one turned them on,
        // so the next test finds a device that answers.
        m_link->ClosePort();
        m_device.control("busy off");
        m_device.control("silence off");
    }

    void connectsAndReadsDeviceInformation()
    {
        SettingsConnection connection(*m_link, m_ui);
        QVERIFY(connection.Connect(base()));
        QCOMPARE(connection.password, QByteArray("8261"));
        // enterBusy is called once per successful log-in, and no password dialogue is needed with
        // the base's default.
        QCOMPARE(m_ui.busy, 1);
        QVERIFY(m_ui.asked.isEmpty());
        // The device's own facts replaced the defaults.
        QCOMPARE(base().deviceInfo->FindRecord("ConfigID")->GetValue(), QByteArray("29"));
        QCOMPARE(base().deviceInfo->FindRecord("SoftVer")->GetText(), QByteArray("1.04.12"));
        QVERIFY(m_linkUi.errors.isEmpty() && m_linkUi.dialogues.isEmpty());
    }

    // The password comes from the base's system parameters; a stand-in base without them (no
    // settings base open) logs in with the record's default, never with an empty password.
    void passwordOfTheBaseOrItsDefault_data()
    {
        QTest::addColumn<bool>("withSysParam");
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QByteArrayList>("asked");
        QTest::newRow("no system parameters") << false << QByteArray() << QByteArrayList {};
        QTest::newRow("the base's default") << true << QByteArray("8261") << QByteArrayList {};
        // The emulator refuses 1234. The dialogue is shown with it, no password is typed, which
        // counts as a cancel, and Connect fails, so its result tracks whether anything was asked.
        QTest::newRow("the base's own, refused") << true << QByteArray("1234") << QByteArrayList { "1234" };
    }
    void passwordOfTheBaseOrItsDefault()
    {
        QFETCH(bool, withSysParam);
        QFETCH(QByteArray, stored);
        QFETCH(QByteArrayList, asked);
        SettingsBase standIn;
        standIn.deviceInfo = std::make_unique<LX_TABLE_DEVICEINFO>("DEVICEINFO", CP("данные о системе"), "90", nullptr);
        if (withSysParam)
            setBasePassword(stored);
        SettingsConnection connection(*m_link, m_ui);
        QCOMPARE(connection.Connect(withSysParam ? base() : standIn), asked.isEmpty());
        QCOMPARE(m_ui.asked, asked);
        if (asked.isEmpty()) {
            QCOMPARE(connection.password, QByteArray("8261"));
            SettingsBase& used = withSysParam ? base() : standIn;
            QCOMPARE(used.deviceInfo->FindRecord("ConfigID")->GetValue(), QByteArray("29"));
        }
        QVERIFY(m_linkUi.dialogues.isEmpty());
    }

    // The password typed after a refusal serves the connection; the base keeps its own.
    void wrongPasswordThenTheRightOne()
    {
        setBasePassword("1234");
        // The typed answer carries spaces, yet the connection ends up with 8261, so the typed text
        // is trimmed before use.
        m_ui.typed = { "  8261 " };
        SettingsConnection connection(*m_link, m_ui);
        QVERIFY(connection.Connect(base()));
        QCOMPARE(m_ui.asked, QByteArrayList { "1234" });
        QCOMPARE(connection.password, QByteArray("8261"));
        // The typed password serves only this connection; the stored one is not overwritten.
        QCOMPARE(base().sysParam->FindRecord("Password[1]")->GetValue(), QByteArray("1234"));
    }

    void passwordDialogueCancelled()
    {
        setBasePassword("1234");
        SettingsConnection connection(*m_link, m_ui);
        QVERIFY(!connection.Connect(base()));
        QCOMPARE(m_ui.asked.size(), 1);
        // Cancelling the dialogue fails Connect but leaves the port open for the caller.
        QVERIFY(m_link->isOpen()); // the port stays open
    }

    void busyDeviceRetriedThenStopped()
    {
        QVERIFY(m_device.control("busy on").startsWith("OK"));
        // The scripted link UI answers the first busy dialogue with Retry and the second with
        // Stop. Each is the same message with Skip disabled.
        m_linkUi.answers = { StepResult::Retry, StepResult::Stop };
        SettingsConnection connection(*m_link, m_ui);
        QVERIFY(!connection.Connect(base()));
        const QByteArray busy = CP("Устройство занято. Дождитесь освобождения всех линий.");
        QCOMPARE(m_linkUi.dialogues, (QByteArrayList { busy, busy }));
        QCOMPARE(m_linkUi.dialogueSkipEnabled, (QList<bool> { false, false }));
    }

    void busyDeviceFreedMeanwhile()
    {
        QVERIFY(m_device.control("busy on").startsWith("OK"));
        SettingsConnection connection(*m_link, m_ui);
        // The port is opened and the password set by hand so that LoginWithRetry can be called
        // once per step instead of through Connect.
        QVERIFY(m_link->OpenPort(DeviceLink::Opener::Connect) == DeviceLink::OpenResult::Opened);
        connection.password = "8261";
        m_linkUi.answers = { StepResult::Retry };
        // While the device is busy, the call returns the Retry chosen in the dialogue instead of
        // looping itself.
        QCOMPARE(connection.LoginWithRetry(), StepResult::Retry);
        QVERIFY(m_device.control("busy off").startsWith("OK"));
        // Once the device is freed, the next call logs in.
        QCOMPARE(connection.LoginWithRetry(), StepResult::Done);
    }

    // Three log-ins, each waiting the limit twice, before "Нет ответа от устройства".
    void silentDeviceTriedThreeTimes()
    {
        QVERIFY(m_device.control("silence on").startsWith("OK"));
        SettingsConnection connection(*m_link, m_ui);
        QVERIFY(m_link->OpenPort(DeviceLink::Opener::Connect) == DeviceLink::OpenResult::Opened);
        connection.password = "8261";
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(connection.LoginWithRetry(), StepResult::Stop);
        const qint64 ms = clock.elapsed();
        // Six waits in all, three log-ins of two each, so the bounds check the total time rather
        // than any single wait.
        QVERIFY2(ms >= 5900 && ms < 12000, QByteArray::number(ms).constData());
        QCOMPARE(m_linkUi.dialogues, QByteArrayList { CP("Нет ответа от устройства") });
        QCOMPARE(m_linkUi.dialogueSkipEnabled, QList<bool> { false });
    }

    void stopDuringLogin()
    {
        QVERIFY(m_device.control("silence on").startsWith("OK"));
        SettingsConnection connection(*m_link, m_ui);
        // Stop is requested 300 ms into the log-in against a silent device. It is reported as an
        // information message, not a dialogue.
        QTimer::singleShot(300, m_link.get(), [this] { m_link->stop(); });
        QVERIFY(!connection.Connect(base()));
        QCOMPARE(m_linkUi.infos, QByteArrayList { CP("Передача прервана пользователем") });
        QVERIFY(m_linkUi.dialogues.isEmpty());
    }

    void portThatCannotBeOpened()
    {
        // A separate link on a path that cannot be opened. The log-in is never reached, so
        // enterBusy is not called.
        DeviceLink link;
        link.setUi(&m_linkUi);
        link.setPortSettings(0, QStringLiteral("/nonexistent/tty"));
        SettingsConnection connection(link, m_ui);
        QVERIFY(!connection.Connect(base()));
        QCOMPARE(m_linkUi.errors, QByteArrayList { CP("Не удалось открыть COM порт.") });
        QCOMPARE(m_ui.busy, 0);
    }
};

QTEST_GUILESS_MAIN(TestLinkSettingsConnection)
#include "tst_link_settings_connection.moc"
