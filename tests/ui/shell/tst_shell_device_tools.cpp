// The main window's device tools: available in service mode and in the default window alike,
// "Терминал" in the tools menu, the diagnostics, reset and firmware commands leaving the
// window disconnected, and "Сведения об устройстве..." without a settings base (the settings
// password's default; a device in use left alone).
#include "link/device_lock.h"
#include "support/lxdevice_process.h"
#include "ui/link/diagnostics_panel.h"
#include "ui/link/tfrm_deviceinfo.h"
#include "ui/link/tfrm_read.h"
#include "model/current_model.h"
#include "tables/settings_base.h"
#include "ui/shell/main_window.h"
#include "ui/shell/program_services.h"
#include "ui/shell/shell_fixture.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <QtTest>

class TestShellDeviceTools : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void commands_data()
    {
        QTest::addColumn<bool>("service");
        QTest::newRow("default window") << false;
        QTest::newRow("service mode") << true;
    }
    void commands()
    {
        QFETCH(bool, service);
        const QString settings = m_dir.filePath(service ? "service.ini" : "default.ini");
        {
            QSettings raw(settings, QSettings::IniFormat);
            raw.setValue("ConfigID", 29);
            raw.setValue("ComPort", 1);
            raw.setValue("PortDevice", m_dir.filePath("no-such-port"));
        }
        Tfrm_main::Options options;
        options.settingsFile = settings;
        options.workingDir = m_dir.path();
        options.prepareFolders = false;
        options.serviceMode = service;
        Tfrm_main w(options);
        w.FirstShow();
        ProgramServices services(w);
        w.show();
        QCOMPARE(w.mn_Tools->menuAction()->isVisible(), service);
        QAction* terminal = w.findChild<QAction*>(QStringLiteral("mn_Terminal"));
        QVERIFY(terminal);
        QVERIFY(w.mn_Tools->actions().contains(terminal));
        for (QAction* tool : { w.mn_Diagnostics, w.mn_FullReset, w.mn_Firmware })
            QVERIFY2(tool->isEnabled(), qPrintable(tool->text() + QString::number(int(w.currentMode())) + QString::number(w.connected())));

        // Diagnostics (offered while not connected): the window opens in mode 3 and closes;
        // the mode is applied again, not connected.
        QTimer::singleShot(300, &w, [] {
            QCOMPARE(frm_read->OperationMode, quint8(Tfrm_read::Diagnostics));
            frm_read->pn_Log->bt_LogClose->click();
        });
        bool ran = false;
        QTimer::singleShot(250, &w, [&] { ran = frm_read->isVisible(); });
        w.mn_Diagnostics->trigger();
        QVERIFY(ran);
        QVERIFY(!w.connected());
        QCOMPARE(w.currentMode(), WindowMode::NoBase);

        // The reset declined and the firmware dialog cancelled.
        ModalScript boxes;
        FileScript files;
        boxes.answer(QMessageBox::No);
        w.mn_FullReset->trigger();
        QVERIFY(!w.connected());
        QCOMPARE(boxes.texts, QStringList { "Все настройки устройства будут сброшены. Продолжить?" });
        w.mn_Firmware->trigger();
        QVERIFY(!w.connected());
        QCOMPARE(files.requests.size(), 1);
        QCOMPARE(files.requests.first().title, QStringLiteral("Открыть файл прошивки"));
    }

    // Without a settings base the log-in takes the settings password's default, so the device
    // answers at once; a device that another operation holds is not logged into at all.
    void deviceInfoWithoutABase_data()
    {
        QTest::addColumn<bool>("inUse");
        QTest::newRow("device free") << false;
        QTest::newRow("device in use") << true;
    }
    void deviceInfoWithoutABase()
    {
        QFETCH(bool, inUse);
        QTemporaryDir state;
        LxDeviceProcess device;
        QString error;
        QVERIFY2(device.start({ "--state", state.path() }, &error), qPrintable(error));
        qputenv("LIREX_PORT", device.devicePath);
        const QString settings = m_dir.filePath("info.ini");
        {
            QSettings raw(settings, QSettings::IniFormat);
            raw.setValue("ConfigID", 29);
            raw.setValue("ComPort", 1);
        }
        Tfrm_main::Options options;
        options.settingsFile = settings;
        options.workingDir = m_dir.path();
        options.prepareFolders = false;
        options.serviceMode = true;
        Tfrm_main w(options);
        w.FirstShow();
        ProgramServices services(w);
        QVERIFY(!SettingsBase::current().sysParam);
        DeviceLock other(QString::fromLocal8Bit(device.devicePath));
        if (inUse)
            QVERIFY(other.tryLock());

        ModalScript boxes;
        if (inUse)
            boxes.answer(QMessageBox::Ok);
        QAction* info = w.findChild<QAction*>(QStringLiteral("mn_DeviceInfo"));
        QVERIFY(info);
        info->trigger();
        qunsetenv("LIREX_PORT");
        QCOMPARE(boxes.unexpected, 0);
        QCOMPARE(boxes.texts, inUse ? QStringList { "Устройство занято другой операцией этой программы" } : QStringList());
        QVERIFY(frm_deviceinfo);
        QCOMPARE(frm_deviceinfo->isVisible(), !inUse);
        if (!inUse)
            QCOMPARE(frm_deviceinfo->ed_SoftVer->text(), QStringLiteral("1.04.12"));
        QVERIFY(device.control("status").contains("mode=password"));
    }

    void cleanup()
    {
        DestroyBase();
        CurrentModel::instance().reset();
    }
};

QTEST_MAIN(TestShellDeviceTools)
#include "tst_shell_device_tools.moc"
