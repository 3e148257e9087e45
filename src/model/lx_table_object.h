#pragma once

#include "model/lx_table.h"

// A leaf table: one device object holding scalar records. Shown in the tree.
class LX_TABLE_OBJECT : public LX_TABLE {
public:
    using LX_TABLE::LX_TABLE;
    const char* ClassName() const override { return "LX_TABLE_OBJECT"; }
};
