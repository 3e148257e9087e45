#include "tables/lx_table_msgtables.h"

LX_TABLE_MSGTABLES::LX_TABLE_MSGTABLES(
    const QByteArray& name, const QByteArray& description, const QByteArray& code, TableEditor* editor)
    : LX_TABLE_LIST(name, description, code, editor)
{
    ImageIndex = -3;
}
