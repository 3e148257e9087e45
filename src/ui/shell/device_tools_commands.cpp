/*
 * Adds the maintenance commands to the main window's menus and runs each of them around the device
 * link. Diagnostics, full reset and firmware go to the read window, and the main window is left
 * disconnected afterwards. The clock and device information commands claim the port, log in
 * through a settings connection and work on that session's tables before the link is closed. Every
 * command sets the window to Busy and then restores the mode it found.
 */
#include "ui/shell/device_tools_commands.h"

#include "link/device_claim.h"
#include "link/device_clock.h"
#include "link/device_link.h"
#include "link/settings_connection.h"
#include "ui/link/settings_connection_ui.h"
#include "ui/link/tfrm_clock.h"
#include "ui/link/tfrm_deviceinfo.h"
#include "model/cp1251.h"
#include "model/lx_base.h"
#include "tables/settings_base.h"
#include "tables/lx_table_clock.h"
#include "tables/lx_table_deviceinfo.h"
#include "ui/link/tfrm_read.h"
#include "ui/link/tfrm_terminal.h"
#include "ui/shell/main_window.h"
#include "ui/shell/program_services.h"

#include <QAction>
#include <QMenu>

// Parented to the main window, so it lives and dies with it.
DeviceToolsCommands::DeviceToolsCommands(Tfrm_main& main, DeviceLink& link)
    : QObject(&main)
    , m_main(main)
    , m_link(link)
{
    // The read window, when present, borrows the link for its maintenance operations until the
    // destructor takes it back.
    if (frm_read)
        frm_read->setMaintenanceLink(&link);
    connect(main.mn_Diagnostics, &QAction::triggered, this, &DeviceToolsCommands::mn_DiagnosticsClick);
    connect(main.mn_FullReset, &QAction::triggered, this, &DeviceToolsCommands::mn_FullResetClick);
    connect(main.mn_Firmware, &QAction::triggered, this, &DeviceToolsCommands::mn_FirmwareClick);

    main.mn_Tools->addSeparator();
    mn_Terminal = main.mn_Tools->addAction(QStringLiteral("Терминал"));
    mn_Terminal->setObjectName(QStringLiteral("mn_Terminal"));
    mn_Terminal->setStatusTip(QStringLiteral("Терминал на линии устройства"));
    connect(mn_Terminal, &QAction::triggered, this, &DeviceToolsCommands::bt_TerminalClick);
    // Shared windows are created once; a window that already exists is reused.
    if (!frm_terminal)
        frm_terminal = new Tfrm_terminal(&main);

    mn_DeviceInfo = main.mn_Tools->addAction(QStringLiteral("Сведения об устройстве..."));
    mn_DeviceInfo->setObjectName(QStringLiteral("mn_DeviceInfo"));
    mn_DeviceInfo->setStatusTip(QStringLiteral("Тип устройства, версия ПО и свободное место в памяти"));
    connect(mn_DeviceInfo, &QAction::triggered, this, &DeviceToolsCommands::mn_DeviceInfoClick);
    connect(main.mn_Clock, &QAction::triggered, this, &DeviceToolsCommands::mn_ClockClick);
    if (!frm_clock)
        frm_clock = new Tfrm_clock(&main);
    if (!frm_deviceinfo)
        frm_deviceinfo = new Tfrm_deviceinfo(&main);

    // Their device side works: the service window enables them as its mode says.
    for (QAction* command : { main.mn_Diagnostics, main.mn_FullReset, main.mn_Firmware, main.mn_Clock })
        main.setCommandAvailable(command, true);
}

DeviceToolsCommands::~DeviceToolsCommands()
{
    if (frm_read)
        frm_read->setMaintenanceLink(nullptr);
}

// The window is Busy during the operation, then returns to its earlier mode shown as not
// connected, whatever it was before.
template <class Operation> void DeviceToolsCommands::runDisconnected(Operation operation)
{
    // Without the read window the command does nothing.
    if (!frm_read)
        return;
    const WindowMode mode = m_main.currentMode();
    m_main.ApplyWindowMode(WindowMode::Busy, m_main.connected());
    operation(*frm_read);
    m_main.ApplyWindowMode(mode, false);
}

void DeviceToolsCommands::mn_DiagnosticsClick()
{
    runDisconnected([](Tfrm_read& window) { window.OpenDiagnostics(); });
}

void DeviceToolsCommands::mn_FullResetClick()
{
    runDisconnected([](Tfrm_read& window) { window.OpenFullReset(); });
}

void DeviceToolsCommands::mn_FirmwareClick()
{
    runDisconnected([](Tfrm_read& window) { window.OpenFirmwareUpdate(); });
}

void DeviceToolsCommands::bt_TerminalClick()
{
    if (!frm_terminal)
        return;
    // The terminal is given the link on every run rather than once.
    frm_terminal->setLink(&m_link);
    frm_terminal->Run();
}

template <class Operation> void DeviceToolsCommands::runLoggedIn(Operation operation)
{
    SettingsBase& current = SettingsBase::current();
    SettingsBase own;
    SettingsBase* base = &current;
    // When the shared base lacks either table, a local base with both is made; it lives only until
    // this call returns.
    if (!current.deviceInfo || !current.clock) {
        own.deviceInfo = std::make_unique<LX_TABLE_DEVICEINFO>("DEVICEINFO", CP("данные о системе"), "90", nullptr);
        own.clock = std::make_unique<LX_TABLE_CLOCK>("CLOCK", CP("часы"), "91", nullptr);
        base = &own;
    }
    // The device stays this command's own until it leaves the console; a device that a check
    // uses is said with its user.
    DeviceClaim claim(m_link.PortPath());
    // A refused claim shows the busy message and returns before the window mode is touched.
    if (!claim.take(0)) {
        m_link.ui().showError(claim.busyMessage());
        return;
    }
    const WindowMode mode = m_main.currentMode();
    const bool connected = m_main.connected();
    // Unlike runDisconnected, the connected state found here is restored afterwards.
    m_main.ApplyWindowMode(WindowMode::Busy, connected);
    DialogSettingsConnectionUi ui(&m_main);
    SettingsConnection connection(m_link, ui);
    // The operation runs only after a successful log-in, but the link is closed either way.
    if (connection.Connect(*base))
        operation(*base);
    m_link.CloseLink();
    m_main.ApplyWindowMode(mode, connected);
}

void DeviceToolsCommands::mn_ClockClick()
{
    if (!frm_clock)
        return;
    runLoggedIn([this](SettingsBase& base) {
        LX_TABLE_CLOCK& clock = *base.clock;
        // Both callbacks reach the session's clock table by reference, so they are valid only
        // while this operation runs.
        frm_clock->readClock = [this, &clock](QDateTime& t) { return ReadDeviceClock(m_link, clock, t); };
        frm_clock->writeClock = [this, &clock](const QDateTime& t) { return SetDeviceClock(m_link, clock, t); };
        frm_clock->exec();
        // Cleared after the dialog closes, so the clock window keeps no reference to a table that
        // may be local.
        frm_clock->readClock = nullptr;
        frm_clock->writeClock = nullptr;
    });
}

void DeviceToolsCommands::mn_DeviceInfoClick()
{
    if (!frm_deviceinfo)
        return;
    // The log-in reads the device information; the window shows what was read.
    runLoggedIn([](SettingsBase& base) {
        // Shows the table that the log-in just read.
        frm_deviceinfo->LoadTable(base.deviceInfo.get());
        frm_deviceinfo->show();
        frm_deviceinfo->raise();
    });
}

void DeviceToolsCommands::ShowDeviceInfoOfConnect()
{
    // Fills the main window's device group from this session; UpdateDeviceInfo shows it only while
    // the window counts as connected.
    runLoggedIn([this](SettingsBase& base) { m_main.UpdateDeviceInfo(base.deviceInfo.get()); });
}
