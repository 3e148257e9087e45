#pragma once

#include "model/lx_table_object.h"

// One voice menu: the message played (one per language), the reaction to a timeout, each key
// and a fax tone, and optionally its own dialling timers and error menus instead of the
// profile's. 29 records; message and menu numbers range over the current model's message
// files and menus. Every action starts as "ACTION_DEFAULT" (act as the profile says); the key
// actions also offer the kinds that take a number from the caller.
class LX_TABLE_MENU : public LX_TABLE_OBJECT {
public:
    LX_TABLE_MENU(
        const QByteArray& name, const QByteArray& description, const QByteArray& code, TableEditor* editor);

    const char* ClassName() const override { return "LX_TABLE_MENU"; }

    // Also shows the display name (with the description) in the tree node.
    void UpdateNode() override;
};
