#pragma once

#include "model/lx_int.h"

#include <QtGlobal>
#include <memory>

// Fields that name another table by its number (a profile, a menu, a timetable, a message
// file) range over 0 .. count - 1 of the current model. A model may have none of a kind (the
// LY55xUSB has no message files and no profiles); the range is then 0 .. 0, so that the field
// still holds its default 0 instead of refusing it. Every reference field takes its upper
// bound from here.
inline qint64 ReferenceMax(qint32 count)
{
    return count > 0 ? qint64(count) - 1 : 0;
}

// A reference field over `count` tables, starting at 0.
inline std::unique_ptr<LX_INT> NewReference(qint32 count)
{
    return std::make_unique<LX_INT>(0, ReferenceMax(count), 0);
}
