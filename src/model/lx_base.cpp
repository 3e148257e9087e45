/*
 * Root table of a settings base: it uses image 0 and, after the usual node update, marks the main
 * window Unsaved once State exceeds 2.
 */
#include "model/lx_base.h"

#include "model/window_mode.h"

LX_BASE::LX_BASE(
    const QByteArray& name, const QByteArray& description, const QByteArray& code, TableEditor* editor)
    : LX_TABLE_LIST(name, description, code, editor)
{
    ImageIndex = 0;
}

void LX_BASE::UpdateNode()
{
    LX_TABLE_LIST::UpdateNode();
    if (State > 2) {
        if (WindowModeHook* window = WindowModeHook::current())
            window->requestUnsaved();
    }
}
