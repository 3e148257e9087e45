#include "tables/lx_table_mailboxes.h"

LX_TABLE_MAILBOXES::LX_TABLE_MAILBOXES(
    const QByteArray& name, const QByteArray& description, const QByteArray& code, TableEditor* editor)
    : LX_TABLE_LIST(name, description, code, editor)
{
    ImageIndex = -7;
}
