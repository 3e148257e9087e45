/*
 * Notification-area icon for the main window. buildTray() must run before changeEvent() sees a
 * state change, because changeEvent dereferences TrayIcon. A single or double click on the icon,
 * or "Открыть", restores the window; "Выход" closes it. Minimizing in automatic mode while the
 * icon is visible hides the window.
 */
#include "ui/shell/main_window.h"

#include "ui/kit/images.h"

#include <QEvent>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>

// The main window's notification-area icon: shown in automatic mode, with "Открыть" and
// "Выход"; a window minimized in automatic mode keeps only the icon.

namespace {

QString U(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace

void Tfrm_main::buildTray()
{
    TrayIcon = new QSystemTrayIcon(Images::applicationIcon(), this);
    TrayIcon->setObjectName(QStringLiteral("TrayIcon"));
    TrayIcon->setToolTip(QStringLiteral("Lirex"));
    mn_Tray = new QMenu(this);
    mn_Tray->setObjectName(QStringLiteral("mn_Tray"));
    mn_TrayOpen = mn_Tray->addAction(U("Открыть"));
    mn_TrayOpen->setObjectName(QStringLiteral("mn_TrayOpen"));
    // The default action appears highlighted in the menu.
    mn_Tray->setDefaultAction(mn_TrayOpen);
    mn_TrayExit = mn_Tray->addAction(U("Выход"));
    mn_TrayExit->setObjectName(QStringLiteral("mn_TrayExit"));
    TrayIcon->setContextMenu(mn_Tray);
    connect(mn_TrayOpen, &QAction::triggered, this, &Tfrm_main::restoreFromTray);
    // close() goes through the window's normal close handling instead of quitting directly.
    connect(mn_TrayExit, &QAction::triggered, this, &QWidget::close);
    connect(TrayIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // Trigger is a single click; context-menu clicks are left to open the menu.
        if (reason == QSystemTrayIcon::DoubleClick || reason == QSystemTrayIcon::Trigger)
            restoreFromTray();
    });
}


void Tfrm_main::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // The icon must be visible, so a hidden window always has a way back. The hide is deferred to
    // the event loop so the state change can finish first.
    if (event->type() == QEvent::WindowStateChange && m_mode == WindowMode::Automatic && isMinimized()
        && TrayIcon->isVisible()) {
        // Minimized in automatic mode: only the notification-area icon stays.
        QTimer::singleShot(0, this, &QWidget::hide);
    }
}

void Tfrm_main::restoreFromTray()
{
    show();
    // Clears only the minimized flag, so a maximized window comes back maximized.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    raise();
    activateWindow();
}
