#pragma once

#include "model/lx_table_list.h"

// The root of a settings base: its records hold the seven top-level tables (system parameters,
// number groups, message files, timetables, profiles, menus, mailboxes). Value is the device
// model's code.
class LX_BASE : public LX_TABLE_LIST {
public:
    LX_BASE(
        const QByteArray& name, const QByteArray& description, const QByteArray& code, TableEditor* editor);
    const char* ClassName() const override { return "LX_BASE"; }

    // State and image; then, once the base is partly marked or changed (State above 2), the
    // main window switches to Unsaved, keeping its connected flag.
    void UpdateNode() override;
};
