/*
 * Builds one message table with a single file-name record, and makes its tree node show the
 * display name after the base node update.
 */
#include "tables/lx_table_msgtable.h"

#include "model/cp1251.h"
#include "model/lx_file.h"
#include "tables/described_node.h"

LX_TABLE_MSGTABLE::LX_TABLE_MSGTABLE(
    const QByteArray& name, const QByteArray& description, const QByteArray& code, TableEditor* editor)
    : LX_TABLE_OBJECT(name, description, code, editor)
{
    ImageIndex = -3;
    AddRecord(std::make_unique<LX_FILE>(), "Desc", "0", CP("имя файла"));
}

void LX_TABLE_MSGTABLE::UpdateNode()
{
    LX_TABLE_OBJECT::UpdateNode();
    ShowDisplayNameInNode(*this);
}
