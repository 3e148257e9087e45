/*
 * Matches mailbox messages by descriptor rather than by slot, looking them up in a table's
 * RTMessages records up to its RTTotalMsgs.
 */
#include "link/mailbox_device.h"

#include "tables/lx_table_mailaccess.h"

#include <algorithm>

QByteArray MailboxMessage::identity(const QByteArray& descriptor)
{
    QByteArray text = descriptor.trimmed();
    // For example, "{3:abc}" gives "abc"; a text without a colon is returned whole.
    if (text.startsWith('{') && text.endsWith('}'))
        text = text.mid(1, text.size() - 2);
    const qsizetype colon = text.indexOf(':');
    return colon < 0 ? text : text.mid(colon + 1);
}

bool MailboxMessage::known() const
{
    const QByteArray text = identity(descriptor);
    return !text.isEmpty() && text != "-";
}

int MailboxMessage::findSlot(const LX_TABLE_MAILACCESS& table, const QByteArray& descriptor, int preferred)
{
    // A descriptor that names nothing is returned at preferred unchecked, even when preferred is
    // -1 or past the list.
    if (!MailboxMessage { preferred, descriptor }.known())
        return preferred;
    const QByteArray wanted = identity(descriptor);
    const auto holds = [&](int slot) {
        const LX_RECORD* record = table.FindRecord("RTMessages[" + QByteArray::number(slot) + "]");
        return record && identity(record->GetValue()) == wanted;
    };
    const LX_RECORD* totalRecord = table.FindRecord("RTTotalMsgs");
    // A missing RTTotalMsgs gives 0, and then every known descriptor answers -1; the count is
    // capped at kMessageSlots.
    const int total = std::min(totalRecord ? totalRecord->GetInt() : 0, int(LX_TABLE_MAILACCESS::kMessageSlots));
    // When several slots match, preferred wins; otherwise the lowest matching slot does.
    if (preferred >= 0 && preferred < total && holds(preferred))
        return preferred;
    for (int slot = 0; slot < total; ++slot) {
        if (holds(slot))
            return slot;
    }
    return -1;
}
