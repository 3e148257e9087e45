#pragma once

#include "model/lx_table_object.h"

// The device's date and time as the clock window sets them. Not part of the tree and never
// saved.
class LX_TABLE_CLOCK : public LX_TABLE_OBJECT {
public:
    LX_TABLE_CLOCK(
        const QByteArray& name, const QByteArray& description, const QByteArray& code, TableEditor* editor);
    const char* ClassName() const override { return "LX_TABLE_CLOCK"; }
};
