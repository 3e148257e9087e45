#pragma once

#include <QObject>

class DeviceLink;
class QAction;
class Tfrm_main;

// The main window's device tools: "Диагностика", "Сброс настроек" and "Обновление прошивки"
// (the operations window in its maintenance modes), "Терминал", and the clock and device
// information of "Связь". They work whether or not their menus are shown. The diagnostics,
// reset and firmware commands leave the window disconnected: the device has been restarted or
// its console left.
class DeviceToolsCommands final : public QObject {
    Q_OBJECT
public:
    DeviceToolsCommands(Tfrm_main& main, DeviceLink& link);
    ~DeviceToolsCommands() override;

    void mn_DiagnosticsClick();
    void mn_FullResetClick();
    void mn_FirmwareClick();
    void bt_TerminalClick();
    void mn_ClockClick();
    void mn_DeviceInfoClick();
    // After a connect in service mode: logs in as the clock and the device information do,
    // which reads the device information, and shows it in the main window's group.
    void ShowDeviceInfoOfConnect();

    QAction* mn_Terminal = nullptr;
    QAction* mn_DeviceInfo = nullptr;

private:
    // Runs a maintenance operation of the operations window, then applies the mode it found
    // with the connected flag cleared.
    template <class Operation> void runDisconnected(Operation operation);
    // Logs into the device's command level (the settings password of the open settings base,
    // or the one the user types) and runs `operation` with the device information and clock
    // tables of that base (of its own when none is open); then leaves the console. The
    // connected flag stays as it was.
    template <class Operation> void runLoggedIn(Operation operation);

    Tfrm_main& m_main;
    DeviceLink& m_link;
};
