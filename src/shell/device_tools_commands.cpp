/*
 * Wires the main window's device tool commands (diagnostics, full reset, firmware update and a
 * terminal item added to the Tools menu) to the operations window and the terminal window over one
 * device link. The constructor hands the link to the operations window, connects the menu actions
 * and creates the terminal window once; the destructor takes the link back from the operations
 * window. The three operation commands go through runDisconnected, which holds the main window in
 * Busy mode while the operation runs and then puts back the mode it had before.
 */
#include "shell/device_tools_commands.h"

#include "link/device_link.h"
#include "link/ui/tfrm_read.h"
#include "link/ui/tfrm_terminal.h"
#include "shell/main_window.h"
#include "shell/program_services.h"

#include <QAction>
#include <QMenu>

DeviceToolsCommands::DeviceToolsCommands(Tfrm_main& main, DeviceLink& link)
    : QObject(&main)
    , m_main(main)
    , m_link(link)
{
    // frm_read is a shared guarded pointer and may be null, so the link is handed over only when
    // the operations window exists.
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
    // The terminal window is created once and parented to the main window, which then owns it.
    if (!frm_terminal)
        frm_terminal = new Tfrm_terminal(&main);
}

DeviceToolsCommands::~DeviceToolsCommands()
{
    if (frm_read)
        frm_read->setMaintenanceLink(nullptr);
}

template <class Operation> void DeviceToolsCommands::runDisconnected(Operation operation)
{
    if (!frm_read)
        return;
    // The mode is saved first so it can be put back; the Busy call passes on the current
    // connection state, while the restore passes false.
    const WindowMode mode = m_main.currentMode();
    m_main.ApplyWindowMode(WindowMode::Busy, m_main.connected());
    // The operation runs to completion here, so the mode is restored only after it returns.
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
    frm_terminal->setLink(&m_link);
    frm_terminal->Run();
}
