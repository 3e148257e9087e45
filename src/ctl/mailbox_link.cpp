#include "ctl/mailbox_link.h"

#include "link/mailbox_device.h"

namespace lirexctl {

std::unique_ptr<MailboxDevice> openMailboxDevice(const QString& /*port*/, QString* error)
{
    if (error)
        *error = QStringLiteral("this build has no serial device link for the mailbox operations");
    return nullptr;
}

} // namespace lirexctl
