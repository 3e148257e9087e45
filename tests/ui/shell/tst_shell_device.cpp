/*
 * Drives the main window's connect and disconnect through a real DeviceLink against an emulator
 * process started once for the whole case, with its state kept in the temporary folder. Each test
 * points the link at a port through the LIREX_PORT variable: the emulator's device, a network URL,
 * or a path that does not exist. It then builds the link UI, the link and a LinkConnection, and
 * hands them to a window from `window()`. A ModalScript made just before connecting records every
 * box; an empty title list means the connect showed none.
 */
#include "link/device_link.h"
#include "model/current_model.h"
#include "model/lx_record.h"
#include "model/lx_table.h"
#include "tables/lx_table_deviceinfo.h"
#include "tables/settings_base.h"
#include "ui/editors/settings_editors.h"
#include "ui/kit/dialog_notifier.h"
#include "ui/shell/link_connection.h"
#include "ui/shell/main_window.h"
#include "ui/kit/lx_treeview.h"
#include "ui/shell/program_services.h"
#include "ui/mail/ted_mailaccess.h"
#include "tables/lx_table_mailaccess.h"
#include "tables/lx_mailaccess_base.h"
#include <QTableWidget>
#include "ui/shell/editor_panel.h"
#include "model/table_editors.h"
#include "shell_fixture.h"
#include "support/lxdevice_process.h"

#include <QLabel>
#include <QSettings>
#include <QTemporaryDir>
#include <QToolButton>

// Connecting and disconnecting the main window through the real device link to the emulator.
class tst_shell_device : public QObject {
    Q_OBJECT
private:
    // Holds every test's settings file, the shared demo.lmb base and the emulator's "device" state
    // folder; it lives as long as the test object.
    QTemporaryDir m_dir;
    // Started in initTestCase; its devicePath is what the tests put into LIREX_PORT.
    LxDeviceProcess m_device;
    DialogNotifier m_notifier;

    // Seeds ConfigID 29 and ComPort 1 so the start asks no device type, and names demo.lmb (one
    // mailbox, owner 101) on the command line so the window opens with a base; `name` gives each
    // test its own settings file.
    std::unique_ptr<Tfrm_main> window(const QString& name)
    {
        const QString settings = m_dir.filePath(name + QStringLiteral(".ini"));
        {
            QSettings raw(settings, QSettings::IniFormat);
            raw.setValue("ConfigID", 29);
            raw.setValue("ComPort", 1);
        }
        writeFile(m_dir.filePath(QStringLiteral("demo.lmb")), "[101]\r\nOwnerNum=101\r\nPwd=1111\r\n");
        Tfrm_main::Options options;
        options.settingsFile = settings;
        options.workingDir = m_dir.path();
        options.arguments = QStringList { m_dir.filePath(QStringLiteral("demo.lmb")) };
        options.prepareFolders = false;
        auto w = std::make_unique<Tfrm_main>(options);
        w->FirstShow();
        return w;
    }

private Q_SLOTS:
    void initTestCase()
    {
        Notifier::install(&m_notifier);
        QString error;
        // The state folder keeps the emulator's data inside m_dir; a failed start reports the
        // process's error text.
        QVERIFY2(m_device.start({ QStringLiteral("--demo"), QStringLiteral("--state"), m_dir.filePath("device") }, &error),
            qPrintable(error));
    }
    void cleanupTestCase()
    {
        Notifier::install(nullptr);
        m_device.terminate();
        // Some tests leave LIREX_PORT set, so it is cleared once here.
        qunsetenv("LIREX_PORT");
    }

    void connectAndDisconnect()
    {
        qputenv("LIREX_PORT", m_device.devicePath);
        ShellLinkUi ui;
        DeviceLink link;
        link.setUi(&ui);
        auto w = window(QStringLiteral("ok"));
        LinkConnection connection(link, w->settings());
        w->setConnection(&connection);
        // Made after the window exists, so only boxes shown by the connect are recorded; an
        // unscripted one would be answered 0.
        ModalScript script;
        QTest::mouseClick(w->bt_Connect, Qt::LeftButton);
        QCOMPARE(script.titles, QStringList());
        QVERIFY(w->connected());
        QVERIFY(w->bt_Connect->isChecked());
        QCOMPARE(w->currentMode(), WindowMode::Editing);
        w->mn_Disconnect->trigger();
        QVERIFY(!w->connected());
        // Locals die in reverse order, so `connection` is destroyed before `w`; the window is
        // given nullptr before either goes.
        w->setConnection(nullptr);
    }

    // Connecting while a mailbox node is selected makes the mailbox access window read the
    // mailbox from the device at once; the window belongs to pnl_editor.
    void connectReadsTheSelectedMailbox()
    {
        qputenv("LIREX_PORT", m_device.devicePath);
        auto w = window(QStringLiteral("services"));
        {
            // ProgramServices lives only in this scope; after it ends the mailbox access window is
            // gone again.
            ProgramServices services(*w);
            // The base was loaded before the window existed: load it again, as start-up does after
            // every window exists.
            w->OpenBaseFromPath(w->basePath());
            QVERIFY(ed_mailaccess_window);
            w->lx_treeview->setNodeExpanded(w->lx_treeview->root(), true);
            // Child 0 is the only mailbox node, owner 101, from demo.lmb.
            w->lx_treeview->setCurrentItem(static_cast<ShellTreeNode*>(w->lx_treeview->root()->child(0))->item());
            QCOMPARE(ed_mailaccess_window->parentWidget(), static_cast<QWidget*>(w->pnl_editor));
            QVERIFY(!ed_mailaccess_window->isHidden());
            QCOMPARE(ed_mailaccess_window->mailbox(), w->base()->Mailbox(0));
            // No messages before connecting; the three rows checked after the connect are read
            // from the demo device.
            QCOMPARE(ed_mailaccess_window->grd_Messages->rowCount(), 0);
            ModalScript script;
            w->Connect();
            QVERIFY(w->connected());
            QCOMPARE(script.titles, QStringList());
            QCOMPARE(ed_mailaccess_window->grd_Messages->rowCount(), 3);
            QCOMPARE(w->currentMode(), WindowMode::Editing);
            w->Disconnect();
        }
        QCOMPARE(ed_mailaccess, nullptr);
    }

    // A device reached over the network: connected as over the cable, and the status bar shows
    // the port's URL.
    void connectOverTheNetwork()
    {
        LxDeviceProcess device;
        QString error;
        // Port 0 lets the system choose a free port; the emulator prints its URL as the first
        // output line.
        QVERIFY2(device.start({ "--listen", "0" }, &error), qPrintable(error));
        const QByteArray url = device.nextOutputLine();
        QVERIFY(url.startsWith("tcp://127.0.0.1:"));
        qputenv("LIREX_PORT", url);
        ShellLinkUi ui;
        DeviceLink link;
        link.setUi(&ui);
        auto w = window(QStringLiteral("network"));
        LinkConnection connection(link, w->settings());
        w->setConnection(&connection);
        ModalScript script;
        w->mn_Connect->trigger();
        QCOMPARE(script.titles, QStringList());
        QVERIFY(w->connected());
        QCOMPARE(w->stStatus1->text(), QString::fromLatin1(url));
        w->mn_Disconnect->trigger();
        w->setConnection(nullptr);
        // This emulator ends with the test, so its URL must not stay in LIREX_PORT.
        qunsetenv("LIREX_PORT");
    }

    // No device on the port: the link's own box, and the window stays disconnected.
    void connectWithoutDevice()
    {
        // A path inside m_dir that does not exist, in the file system's encoding: no device
        // answers there.
        qputenv("LIREX_PORT", QFile::encodeName(m_dir.filePath(QStringLiteral("no-such-port"))));
        ShellLinkUi ui;
        DeviceLink link;
        link.setUi(&ui);
        auto w = window(QStringLiteral("missing"));
        LinkConnection connection(link, w->settings());
        w->setConnection(&connection);
        ModalScript script;
        // The one expected box is the link's error, answered like OK.
        script.answer(QDialog::Accepted);
        w->mn_Connect->trigger();
        QCOMPARE(script.titles, QStringList { U("Ошибка") });
        QVERIFY(!w->connected());
        QVERIFY(!w->bt_Connect->isChecked());
        w->setConnection(nullptr);
    }

    // Service mode: connecting logs in with the settings password of the open settings base,
    // reads the device information and shows it; disconnecting shows "Устройство не подключено"
    // again. The default window connects without a log-in and shows nothing more.
    void connectShowsTheDeviceInformation_data()
    {
        QTest::addColumn<bool>("service");
        QTest::newRow("service mode") << true;
        QTest::newRow("default window") << false;
    }
    void connectShowsTheDeviceInformation()
    {
        QFETCH(bool, service);
        qputenv("LIREX_PORT", m_device.devicePath);
        // A separate settings file per row, so the service row does not start from the other row's
        // stored values.
        const QString settings = m_dir.filePath(service ? QStringLiteral("info-service.ini") : QStringLiteral("info.ini"));
        {
            QSettings raw(settings, QSettings::IniFormat);
            raw.setValue("ConfigID", 29);
            raw.setValue("ComPort", 1);
        }
        Tfrm_main::Options options;
        options.settingsFile = settings;
        options.workingDir = m_dir.path();
        options.prepareFolders = false;
        options.serviceMode = service;
        Tfrm_main w(options);
        CreateSettingsEditors(w.pnl_editor);
        w.FirstShow();
        const QString base = m_dir.filePath(QStringLiteral("office.lxc"));
        // The settings base gives service mode the password it logs in with; DestroyBase at the
        // end releases it.
        QVERIFY(CreateBase(base));
        QVERIFY(w.OpenSettingsBaseFromPath(base));
        {
            ProgramServices services(w);
            ModalScript script;
            w.Connect();
            QVERIFY(w.connected());
            QCOMPARE(script.titles, QStringList());
            // isVisibleTo the group because GroupBox1 itself stays hidden, so plain isVisible
            // would be false in every case.
            QCOMPARE(w.lbl_nDisc->isVisibleTo(w.GroupBox1), !service);
            QCOMPARE(w.lbl_vSoftVer->isVisibleTo(w.GroupBox1), service);
            if (service) {
                const LX_TABLE* info = SettingsBase::current().deviceInfo.get();
                QVERIFY(info);
                const QByteArray version = info->FindRecord("SoftVer")->GetText();
                QVERIFY(!version.isEmpty());
                QCOMPARE(w.lbl_vSoftVer->text(), Cp1251::toUnicode(version));
                QCOMPARE(w.lbl_vType->text(), Cp1251::toUnicode(currentModel().Caption()));
                // The free space is shown in minutes, whatever the demo device reports.
                QVERIFY(w.lbl_vFreeSpace->text().endsWith(QStringLiteral(" мин.")));
            }
            w.Disconnect();
            QVERIFY(w.lbl_nDisc->isVisibleTo(w.GroupBox1));
            QVERIFY(!w.lbl_vSoftVer->isVisibleTo(w.GroupBox1));
        }
        DestroyBase();
    }
};

QTEST_MAIN(tst_shell_device)
#include "tst_shell_device.moc"
