/*
 * Builds one number-range record per group of the current model, keyed "ExtTable[i]" with code i;
 * with three groups the keys run from "ExtTable[0]" to "ExtTable[2]".
 */
#include "tables/lx_table_exttable.h"

#include "model/cp1251.h"
#include "model/current_model.h"
#include "model/lx_code_range.h"

LX_TABLE_EXTTABLE::LX_TABLE_EXTTABLE(
    const QByteArray& name, const QByteArray& description, const QByteArray& code, TableEditor* editor)
    : LX_TABLE_OBJECT(name, description, code, editor)
{
    ImageIndex = -2;
    const int groups = currentModel().GroupCount();
    for (int i = 0; i < groups; ++i) {
        const QByteArray n = QByteArray::number(i);
        AddRecord(
            std::make_unique<LX_CODE_RANGE>(), "ExtTable[" + n + "]", n, CP("Группа номеров [") + n + "]");
    }
}
