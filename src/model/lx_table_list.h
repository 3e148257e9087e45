#pragma once

#include "model/lx_table.h"

// A table whose records hold tables. Shown in the tree.
class LX_TABLE_LIST : public LX_TABLE {
public:
    using LX_TABLE::LX_TABLE;
    const char* ClassName() const override { return "LX_TABLE_LIST"; }
};
