/*
 * Maps a kind name to a newly built device table with the name, CP1251 caption, code and editor
 * the settings base uses. Any other kind gives nullptr. The single tables are number 0 with codes
 * 300, 400 and 500. The lists carry the matching codes 3XX, 4XX and 5XX and share the ed_base
 * editor.
 */
#pragma once

#include "model/cp1251.h"
#include "model/lx_table.h"
#include "model/table_editors.h"
#include "tables/lx_table_menu.h"
#include "tables/lx_table_menus.h"
#include "tables/lx_table_profile.h"
#include "tables/lx_table_profiles.h"
#include "tables/lx_table_sysparam.h"
#include "tables/lx_table_timetable.h"
#include "tables/lx_table_timetables.h"

#include <QByteArray>
#include <memory>

// Builds a device table for the current model, named as the settings base names it: "sysparam",
// "timetable", "profile", "menu" (number 0 of each) or the lists "timetables", "profiles",
// "menus".
inline std::unique_ptr<LX_TABLE> newDeviceTable(const QByteArray& kind)
{
    if (kind == "sysparam")
        return std::make_unique<LX_TABLE_SYSPARAM>(
            "SYSPARAM", Cp1251::fromUtf8("системные параметры"), "0", ed_sysparam);
    if (kind == "timetable")
        return std::make_unique<LX_TABLE_TIMETABLE>(
            "TIMETABLE(0)", Cp1251::fromUtf8("расписание 0"), "300", ed_timetable);
    // The profile table's name uses the plural prefix PROFILES(0), not a singular form.
    if (kind == "profile")
        return std::make_unique<LX_TABLE_PROFILE>(
            "PROFILES(0)", Cp1251::fromUtf8("профиль 0"), "400", ed_profile);
    if (kind == "menu")
        return std::make_unique<LX_TABLE_MENU>("MENU(0)", Cp1251::fromUtf8("меню 0"), "500", ed_menu);
    if (kind == "timetables")
        return std::make_unique<LX_TABLE_TIMETABLES>(
            "TIMETABLES", Cp1251::fromUtf8("расписания работы"), "3XX", ed_base);
    if (kind == "profiles")
        return std::make_unique<LX_TABLE_PROFILES>(
            "PROFILES", Cp1251::fromUtf8("профили работы"), "4XX", ed_base);
    if (kind == "menus")
        return std::make_unique<LX_TABLE_MENUS>("MENUS", Cp1251::fromUtf8("голосовые меню"), "5XX", ed_base);
    // Names match exactly, so an unknown kind, or one in other case such as "Menu", returns
    // nullptr; callers must check.
    return nullptr;
}
