#pragma once

#include <QString>
#include <memory>

class MailboxDevice;

namespace lirexctl {

// The device link of the headless commands, on the serial device `port` (for a USB model the
// link finds the adapter's port itself when `port` is empty). Nothing, with the reason in
// `error`, when no link can be made.
std::unique_ptr<MailboxDevice> openMailboxDevice(const QString& port, QString* error);

} // namespace lirexctl
