/*
 * Keeps the four action catalogues and the menu list in one function-local static, so they are
 * built on first use rather than during static initialisation. A catalogue number is 1, plus 1 for
 * noDefault, plus 2 for noUserNumber, and build reads the flags back from that number. Because of
 * this, RebuildActionCatalogues and the lazy fill in ActionCatalogueNumber build the same kind of
 * catalogue for a given number.
 */
#include "model/action_catalogues.h"

#include "model/lx_actions.h"

namespace {

struct Catalogues {
    std::shared_ptr<LX_ACTIONS> byNumber[4];
    const LX_TABLE* menus = nullptr;
};

Catalogues& catalogues()
{
    static Catalogues instance;
    return instance;
}

int numberOf(bool noDefault, bool noUserNumber)
{
    // Example: noDefault true and noUserNumber true give 1 + 1 + 2 = 4.
    return 1 + (noDefault ? 1 : 0) + (noUserNumber ? 2 : 0);
}

std::shared_ptr<LX_ACTIONS> build(int number)
{
    const bool noDefault = number == 2 || number == 4;
    const bool noUserNumber = number >= 3;
    return std::make_shared<LX_ACTIONS>(
        noDefault ? "ACTION_IGNORE" : "ACTION_DEFAULT", noDefault, noUserNumber);
}

} // namespace

void RebuildActionCatalogues()
{
    Catalogues& all = catalogues();
    for (int number = 1; number <= 4; ++number)
        all.byNumber[number - 1] = build(number);
    all.menus = nullptr;
}

std::shared_ptr<LX_ACTIONS> ActionCatalogueNumber(int number)
{
    if (number < 1 || number > 4)
        return nullptr;
    // A reference to the slot, so a catalogue built here stays stored for later calls.
    std::shared_ptr<LX_ACTIONS>& slot = catalogues().byNumber[number - 1];
    if (!slot)
        slot = build(number);
    return slot;
}

std::shared_ptr<LX_ACTIONS> ActionCatalogue(bool noDefault, bool noUserNumber)
{
    return ActionCatalogueNumber(numberOf(noDefault, noUserNumber));
}

void SetActionMenuList(const LX_TABLE* menus)
{
    catalogues().menus = menus;
}

const LX_TABLE* ActionMenuList()
{
    return catalogues().menus;
}
