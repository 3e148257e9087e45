#pragma once

#include "link/link_result.h"

// What the main window needs of the device link to connect and disconnect: the check that the
// device answers (it shows its own message box on failure), closing the port, and leaving the
// device console at exit.
class DeviceConnection {
public:
    virtual ~DeviceConnection() = default;
    // Finds and opens the port, checks that the device answers (serial models), closes the
    // port. 0 when the device answered.
    virtual LinkResult CheckConnection() = 0;
    virtual void ClosePort() = 0;
    // Leaves the device console and closes the port (at exit while connected).
    virtual void CloseLink() = 0;
    // Quiet: no message boxes from the link (automatic mode).
    virtual void setQuiet(bool on) = 0;
};
