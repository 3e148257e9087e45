#pragma once

#include "model/lx_table_list.h"

// The timetables of the settings base, one for each timetable of the current model (TimetableCount), numbered
// from 0: TIMETABLE(j), caption "расписание j", object code 300 + j. Each is the value of a record filed
// under its Name.
class LX_TABLE_TIMETABLES : public LX_TABLE_LIST {
public:
    LX_TABLE_TIMETABLES(
        const QByteArray& name, const QByteArray& description, const QByteArray& code, TableEditor* editor);

    const char* ClassName() const override { return "LX_TABLE_TIMETABLES"; }
};
