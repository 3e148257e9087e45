#pragma once

#include "model/lx_table_object.h"

// One timetable: for each day of the week when the working day starts and ends, the day, night
// and holiday profiles, and up to ten holiday periods with their start menus. 58 records; the
// profile and menu numbers range over the current model's profiles and menus.
class LX_TABLE_TIMETABLE : public LX_TABLE_OBJECT {
public:
    LX_TABLE_TIMETABLE(
        const QByteArray& name, const QByteArray& description, const QByteArray& code, TableEditor* editor);

    const char* ClassName() const override { return "LX_TABLE_TIMETABLE"; }

    // Also shows the display name (with the description) in the tree node.
    void UpdateNode() override;
};
