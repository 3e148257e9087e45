/*
 * Two process-wide dialog pointers; std::exchange stores the new dialog and answers the replaced
 * one, so a caller can restore it.
 */
#include "model/value_dialogs.h"

#include <utility>

namespace {

ValueDialog* g_spec = nullptr;
ValueDialog* g_gotoMenu = nullptr;

} // namespace

ValueDialog* ValueDialogs::spec()
{
    return g_spec;
}

ValueDialog* ValueDialogs::gotoMenu()
{
    return g_gotoMenu;
}

ValueDialog* ValueDialogs::installSpec(ValueDialog* dialog)
{
    return std::exchange(g_spec, dialog);
}

ValueDialog* ValueDialogs::installGotoMenu(ValueDialog* dialog)
{
    return std::exchange(g_gotoMenu, dialog);
}
