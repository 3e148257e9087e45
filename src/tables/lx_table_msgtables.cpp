/*
 * Fills the message list when it is built, with one message table per message of the current
 * model, each added as a child in index order with the message editor.
 */
#include "tables/lx_table_msgtables.h"

#include "model/cp1251.h"
#include "model/current_model.h"
#include "model/table_editors.h"
#include "tables/child_table.h"
#include "tables/lx_table_msgtable.h"

LX_TABLE_MSGTABLES::LX_TABLE_MSGTABLES(
    const QByteArray& name, const QByteArray& description, const QByteArray& code, TableEditor* editor)
    : LX_TABLE_LIST(name, description, code, editor)
{
    ImageIndex = -3;
    const qint32 count = currentModel().MessageCount();
    // qMax keeps reserve from getting a negative count, and the loop then builds nothing; a count
    // of 3 reserves 3 and builds MsgTable(0) to MsgTable(2) with codes 2000 to 2002.
    Records.reserve(static_cast<size_t>(qMax(count, 0)));
    for (qint32 n = 0; n < count; ++n) {
        const QByteArray index = QByteArray::number(n);
        AddChildTable(*this,
            std::make_unique<LX_TABLE_MSGTABLE>("MsgTable(" + index + ')', CP("сообщение ") + index,
                QByteArray::number(2000 + n), ed_msgtable));
    }
}
