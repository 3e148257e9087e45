#include "ui/shell/main_window.h"

#include "core/stored_settings.h"
#include "mail/auto_check.h"
#include "mail/check_health.h"
#include "mail/device_health.h"
#include "mail/report_model.h"
#include "mail/scan_scheduler.h"
#include "tables/lx_mailaccess_base.h"
#include "ui/kit/images.h"
#include "ui/kit/lx_treeview.h"
#include "ui/mail/auto_mode_panel.h"
#include "ui/shell/auto_check_runner.h"
#include "ui/shell/device_connection.h"

#include <QApplication>
#include <QDateTime>
#include <QLabel>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTimer>

// Automatic mode in the main window: entering and leaving it, the scan timer and the check it
// starts, what the panel and the notification-area icon say about the checks, and the health of
// the other devices named on this computer (read-only lines in the panel).

namespace {

QString U(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace

void Tfrm_main::showScanTime(int seconds)
{
    pnl_AutoMode->lbl_ScanStatus->setText(U("Время следующей проверки"));
    pnl_AutoMode->lbl_ScanTime->setText(longTimeText(QTime::currentTime().addSecs(seconds)));
}

void Tfrm_main::showCheckHealth()
{
    const CheckHealth* health = m_checkRunner ? m_checkRunner->health() : nullptr;
    const QDateTime now = QDateTime::currentDateTime();
    const QString failing = health ? health->failingText(now) : QString();
    TrayIcon->setIcon(failing.isEmpty() ? Images::applicationIcon() : Images::applicationWarningIcon());
    TrayIcon->setToolTip(health ? health->hint(now) : QStringLiteral("Lirex"));
    pnl_AutoMode->showFailing(failing);
}

void Tfrm_main::showOtherDevices()
{
    if (m_mode != WindowMode::Automatic)
        return;
    // A directory listing and a small file per device: cheap enough for the window's thread.
    const QList<DeviceHealth> devices = DeviceHealth::readAll(QDateTime::currentDateTime());
    pnl_AutoMode->setOtherDevices(devices);
    if (devices.isEmpty())
        tmr_OtherDevices->stop();
    else if (!tmr_OtherDevices->isActive())
        tmr_OtherDevices->start(kOtherDevicesRefreshMs);
    if (m_autoSized && size() != autoSize())
        setFixedSize(autoSize());
}

void Tfrm_main::EnterAutoMode()
{
    // Automatic mode checks the mailboxes of the mailbox base shown.
    if (!m_base || m_settingsShown)
        return;
    // Changes not yet saved are remembered across automatic mode, so that they are neither
    // dropped on leaving it nor lost without the question when the program closes in it.
    if (m_mode == WindowMode::Unsaved)
        m_unsavedInAuto = true;
    else if (m_mode == WindowMode::Editing)
        m_unsavedInAuto = false;
    ApplyWindowMode(WindowMode::Automatic, m_connected);
    if (m_connection)
        m_connection->setQuiet(true);
    tmr_Scan->stop();
    pnl_AutoMode->setBaseName(m_basePath);
    showScanTime(3);
    showCheckHealth();
    showOtherDevices();
    tmr_Scan->start(3000);
    pnl_AutoMode->setButtonsEnabled(true);
    pnl_AutoMode->btn_ScanNow->setFocus();
}

void Tfrm_main::LeaveAutoMode()
{
    if (m_mode != WindowMode::Automatic)
        return;
    ApplyWindowMode(m_unsavedInAuto ? WindowMode::Unsaved : WindowMode::Editing, m_connected);
    m_unsavedInAuto = false;
    if (m_connection)
        m_connection->setQuiet(false);
    lx_treeview->setFocus();
}

void Tfrm_main::tmr_ScanTimer()
{
    ScanNow();
}

void Tfrm_main::ScanNow()
{
    if (m_mode != WindowMode::Automatic || m_checkRunning || !m_base)
        return;
    m_checkRunning = true;
    tmr_Scan->stop();
    pnl_AutoMode->lbl_ScanStatus->setText(U("Проверка ящиков..."));
    pnl_AutoMode->lbl_ScanTime->clear();
    pnl_AutoMode->setButtonsEnabled(false);
    m_report->setLogFile(m_settings->autoModeLogOn() ? m_settings->autoModeLog() : QString());

    if (m_checkRunner) {
        m_checkRunner->RunCheck(*m_base, m_basePath, *m_report);
        showCheckHealth();
    } else {
        m_report->write(AutoCheck::headerLine(QDateTime::currentDateTime(), m_basePath), ReportKind::NewLine);
    }
    showOtherDevices();

    // An interval outside 1 to 1000 minutes (only by editing the settings store) is clamped.
    const int minutes = ScanScheduler::clampInterval(m_settings->autoModeIntervalMin());
    showScanTime(minutes * 60);
    tmr_Scan->start(minutes * 60000);
    pnl_AutoMode->setButtonsEnabled(true);
    if (!QApplication::focusWidget() || pnl_AutoMode->isAncestorOf(QApplication::focusWidget()))
        pnl_AutoMode->btn_ScanNow->setFocus();
    m_checkRunning = false;
    if (m_closeAfterCheck) {
        m_closeAfterCheck = false;
        QTimer::singleShot(0, this, &QWidget::close);
    }
}
