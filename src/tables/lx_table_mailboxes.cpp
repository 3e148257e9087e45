/*
 * Fills the mailbox list with one mailbox table per mailbox of the current model, each edited
 * through ed_mailbox.
 */
#include "tables/lx_table_mailboxes.h"

#include "model/cp1251.h"
#include "model/current_model.h"
#include "model/table_editors.h"
#include "tables/child_table.h"
#include "tables/lx_table_mailbox.h"

LX_TABLE_MAILBOXES::LX_TABLE_MAILBOXES(
    const QByteArray& name, const QByteArray& description, const QByteArray& code, TableEditor* editor)
    : LX_TABLE_LIST(name, description, code, editor)
{
    ImageIndex = -7;
    const qint32 count = currentModel().MailboxCount();
    // A negative count from the model reserves nothing, and the loop then adds no mailbox.
    Records.reserve(static_cast<size_t>(qMax(count, 0)));
    for (qint32 m = 0; m < count; ++m) {
        const QByteArray index = QByteArray::number(m);
        // Mailbox 2, for example, is named "MAILBOX(2)", described as "ящик 2" and gets the code
        // 602.
        AddChildTable(*this,
            std::make_unique<LX_TABLE_MAILBOX>(
                "MAILBOX(" + index + ')', CP("ящик ") + index, QByteArray::number(600 + m), ed_mailbox));
    }
}
