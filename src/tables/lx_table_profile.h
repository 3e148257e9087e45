#pragma once

#include "model/lx_table_object.h"

// One profile: a complete answering behaviour. The start menu and language, rings before
// pick-up, the operator's number, the default reaction to a timeout, each key, a fax tone and
// each PBX command, the dialling timers and the menus played in error and busy situations.
// 40 records; the menu numbers range over the current model's menus. Every action starts as
// "ACTION_IGNORE"; the key actions also offer the kinds that take a number from the caller.
class LX_TABLE_PROFILE : public LX_TABLE_OBJECT {
public:
    LX_TABLE_PROFILE(
        const QByteArray& name, const QByteArray& description, const QByteArray& code, TableEditor* editor);

    const char* ClassName() const override { return "LX_TABLE_PROFILE"; }

    // Also shows the display name (with the description) in the tree node.
    void UpdateNode() override;
};
