/*
 * Builds the clock table with three records, coded 0 to 2: the date as ddmmyy, the time as hhmm
 * starting at "0000", and the seconds from 0 to 59 starting at 0.
 */
#include "tables/lx_table_clock.h"

#include "model/cp1251.h"
#include "model/lx_date.h"
#include "model/lx_int.h"
#include "model/lx_time.h"

LX_TABLE_CLOCK::LX_TABLE_CLOCK(
    const QByteArray& name, const QByteArray& description, const QByteArray& code, TableEditor* editor)
    : LX_TABLE_OBJECT(name, description, code, editor)
{
    ImageIndex = -9;
    AddRecord(std::make_unique<LX_DATE>(), "Date", "0", CP("Текущая дата (ddmmyy)"));
    AddRecord(std::make_unique<LX_TIME>("0000"), "Time", "1", CP("Текущее время (hhmm)"));
    AddRecord(std::make_unique<LX_INT>(0, 59, 0), "Seconds", "2", CP("Текущее время (секунды)"));
}
