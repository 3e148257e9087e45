/*
 * Builds the message-file list and the mailbox list, each with one child table per entry that the
 * current device model counts, named and coded by index. Both take their count from
 * currentModel(), so a model should be selected first; before any selection the count is 0 and the
 * lists stay empty.
 */
#include "model/base_lists.h"

#include "model/cp1251.h"
#include "model/current_model.h"
#include "model/table_editors.h"
#include "tables/child_table.h"
#include "tables/lx_table_mailbox.h"
#include "tables/lx_table_mailboxes.h"
#include "tables/lx_table_msgtable.h"
#include "tables/lx_table_msgtables.h"

std::unique_ptr<LX_TABLE_MSGTABLES> BuildMessageList()
{
    auto list = std::make_unique<LX_TABLE_MSGTABLES>("MSGTABLES", CP("файлы сообщений"), "2", ed_base);
    const int count = currentModel().MessageCount();
    // Reserving the full count up front means the appends below never have to grow the record
    // vector.
    list->Records.reserve(static_cast<size_t>(count));
    for (int n = 0; n < count; ++n) {
        const QByteArray index = QByteArray::number(n);
        // Example: n = 3 gives the child MsgTable(3), captioned "сообщение 3", with code 2003.
        AddChildTable(*list,
            std::make_unique<LX_TABLE_MSGTABLE>("MsgTable(" + index + ")", CP("сообщение ") + index,
                QByteArray::number(2000 + n), ed_msgtable));
    }
    return list;
}

std::unique_ptr<LX_TABLE_MAILBOXES> BuildMailboxList()
{
    auto list = std::make_unique<LX_TABLE_MAILBOXES>("MAILBOXES", CP("почтовые ящики"), "6XX", ed_base);
    const int count = currentModel().MailboxCount();
    list->Records.reserve(static_cast<size_t>(count));
    for (int m = 0; m < count; ++m) {
        const QByteArray index = QByteArray::number(m);
        // Example: m = 2 gives the child MAILBOX(2), captioned "ящик 2", with code 602.
        AddChildTable(*list,
            std::make_unique<LX_TABLE_MAILBOX>(
                "MAILBOX(" + index + ")", CP("ящик ") + index, QByteArray::number(600 + m), ed_mailbox));
    }
    return list;
}
