#pragma once

class DeviceClaim;

namespace lirexctl {

class StopSignals;

// Takes the device's lock for a command as the windows do (DeviceClaim): a device in use is
// said at once on standard error with who uses it, and waited for up to a minute; SIGINT or
// SIGTERM ends the wait (through `stopSignals` when the command has them installed already, else
// through its own). Ok, or Failed after the line naming the other user.
int claimDevice(DeviceClaim& claim, StopSignals* stopSignals = nullptr);

} // namespace lirexctl
