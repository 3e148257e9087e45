/*
 * Fills the timetable list when it is built, with one timetable table per timetable of the current
 * model, added as children in index order with the timetable editor.
 */
#include "tables/lx_table_timetables.h"

#include "model/cp1251.h"
#include "model/current_model.h"
#include "model/table_editors.h"
#include "tables/child_table.h"
#include "tables/lx_table_timetable.h"

#include <memory>

LX_TABLE_TIMETABLES::LX_TABLE_TIMETABLES(
    const QByteArray& name, const QByteArray& description, const QByteArray& code, TableEditor* editor)
    : LX_TABLE_LIST(name, description, code, editor)
{
    ImageIndex = -4;
    const qint32 count = currentModel().TimetableCount();
    for (qint32 n = 0; n < count; ++n) {
        // For n = 1 this gives the name TIMETABLE(1), the caption "расписание 1" and the code 301.
        const QByteArray index = QByteArray::number(n);
        AddChildTable(*this,
            std::make_unique<LX_TABLE_TIMETABLE>("TIMETABLE(" + index + ')', CP("расписание ") + index,
                QByteArray::number(300 + n), ed_timetable));
    }
}
