#pragma once

#include <QString>
#include <memory>

class MailboxDevice;

namespace lirexctl {

// The device link of the headless commands: the mailbox operations over the serial port.
// `port` names the device file (empty: LIREX_PORT, the stored "PortDevice", the USB adapter of
// a USB model or the stored COM number, as the window program chooses); message files pass
// through `tempFolder`. `strictWaits`: every log-in waits its whole time limit.
std::unique_ptr<MailboxDevice> openMailboxDevice(const QString& port, qint32 comPort, const QString& portDevice,
    const QString& tempFolder, bool strictWaits = false);

} // namespace lirexctl
