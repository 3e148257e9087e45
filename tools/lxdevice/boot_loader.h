#pragma once

#include <QString>
#include <functional>

class Console;
class DeviceState;
class Faults;
class Line;

// What happens when the device's power is switched off and on: silence while it is off (a USB
// model's adapter disappears with its device node), then the boot loader, which offers a
// firmware upload and the repairs menu with the full reset, then the console's password prompt.
class BootLoader {
public:
    BootLoader(Line& line, DeviceState& state, Faults& faults)
        : m_line(line)
        , m_state(state)
        , m_faults(faults)
    {
    }

    // How long the device stays off, and how long a USB adapter takes to come back before the
    // boot loader prints.
    int offMs = 3000;
    int usbSettleMs = 1500;
    // How long the boot loader waits for "L" and for "R".
    int keyWaitMs = 3000;
    // Pause between two lines of the full reset.
    int resetStepMs = 400;
    // The loader prints nothing and takes nothing (the device still starts its program).
    bool silent = false;
    // How long after "Launching program..." the repairs prompt comes (a slow start).
    int repairsDelayMs = 0;
    // The loader's pauses (off time, adapter settling, reset steps, the repairs delay) run this
    // many times faster; its key waits keep their length.
    int timeScale = 1;
    // The symbolic link kept for the line, reopened after a USB model comes back.
    QString linkPath;
    // Called with the new device path after the line was reopened.
    std::function<void(const QByteArray&)> reopened;

    void powerCycle();

private:
    // A pause of the loader, `ms` of its own time.
    void pause(int ms);
    int waitForKey(const char* keys, int ms);
    QByteArray readLine(int ms);
    void firmwareUpload();
    void repairsMenu();

    Line& m_line;
    DeviceState& m_state;
    Faults& m_faults;
};
