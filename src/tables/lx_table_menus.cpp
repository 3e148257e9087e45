/*
 * Fills the menu list with one menu table per menu of the current model, each edited through
 * ed_menu. The first such list built is registered as the list in which menu-jump actions name
 * their targets, and that registration is cleared when the registered list is destroyed.
 */
#include "tables/lx_table_menus.h"

#include "model/action_catalogues.h"
#include "model/cp1251.h"
#include "model/current_model.h"
#include "model/table_editors.h"
#include "tables/child_table.h"
#include "tables/lx_table_menu.h"

#include <memory>

LX_TABLE_MENUS::LX_TABLE_MENUS(
    const QByteArray& name, const QByteArray& description, const QByteArray& code, TableEditor* editor)
    : LX_TABLE_LIST(name, description, code, editor)
{
    ImageIndex = -6;
    const qint32 count = currentModel().MenuCount();
    for (qint32 n = 0; n < count; ++n) {
        const QByteArray index = QByteArray::number(n);
        AddChildTable(*this,
            std::make_unique<LX_TABLE_MENU>(
                "MENU(" + index + ')', CP("меню ") + index, QByteArray::number(500 + n), ed_menu));
    }
    // The first menu list built after the catalogues is the one menu jumps name their targets in.
    if (!ActionMenuList())
        SetActionMenuList(this);
}

LX_TABLE_MENUS::~LX_TABLE_MENUS()
{
    // Only the registered list clears the registration, so destroying any other list leaves it in
    // place.
    if (ActionMenuList() == this)
        SetActionMenuList(nullptr);
}
