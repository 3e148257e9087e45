#pragma once

#include "model/lx_table_object.h"

// The groups of permitted numbers: one number range per group ("ExtTable[i]"), as many groups
// as the current model has. Device object "1", section "EXTTABLE".
class LX_TABLE_EXTTABLE : public LX_TABLE_OBJECT {
public:
    LX_TABLE_EXTTABLE(
        const QByteArray& name, const QByteArray& description, const QByteArray& code, TableEditor* editor);
    const char* ClassName() const override { return "LX_TABLE_EXTTABLE"; }
};
