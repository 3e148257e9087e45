#pragma once

#include "model/lx_table_list.h"

// The profiles of the settings base, one for each profile of the current model (ProfileCount, none on some
// models), numbered from 0: PROFILES(k) (a plural prefix, unlike the others), caption "профиль k", object
// code 400 + k. Each is the value of a record filed under its Name.
class LX_TABLE_PROFILES : public LX_TABLE_LIST {
public:
    LX_TABLE_PROFILES(
        const QByteArray& name, const QByteArray& description, const QByteArray& code, TableEditor* editor);

    const char* ClassName() const override { return "LX_TABLE_PROFILES"; }
};
