#pragma once

#include "model/lx_table_list.h"

// The list of message files: one LX_TABLE_MSGTABLE per message of the current model,
// "MsgTable(n)" with the object code 2000 + n, created with the list. Device object "2",
// section "MSGTABLES". A model without messages gets an empty list.
class LX_TABLE_MSGTABLES : public LX_TABLE_LIST {
public:
    LX_TABLE_MSGTABLES(
        const QByteArray& name, const QByteArray& description, const QByteArray& code, TableEditor* editor);
    const char* ClassName() const override { return "LX_TABLE_MSGTABLES"; }
};
