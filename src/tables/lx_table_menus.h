#pragma once

#include "model/lx_table_list.h"

// The voice menus of the settings base, one for each menu of the current model (MenuCount),
// numbered from 0: MENU(l), caption "меню l", object code 500 + l. Each is the value of a record
// filed under its Name; a menu's number is its position in this list. When no menu list is set
// for the menu jumps (see SetActionMenuList), the new list becomes theirs.
class LX_TABLE_MENUS : public LX_TABLE_LIST {
public:
    LX_TABLE_MENUS(
        const QByteArray& name, const QByteArray& description, const QByteArray& code, TableEditor* editor);
    // Withdraws the list from the menu jumps when it is theirs (see SetActionMenuList).
    ~LX_TABLE_MENUS() override;

    const char* ClassName() const override { return "LX_TABLE_MENUS"; }
};
