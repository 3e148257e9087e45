#pragma once

#include <memory>

class LX_ACTIONS;
class LX_TABLE;

// The four program-wide action catalogues, one for each combination of the two flags of
// LX_ACTION:
//
//   catalogue  default action    noDefault  noUserNumber
//   1          ACTION_DEFAULT    false      false
//   2          ACTION_IGNORE     true       false
//   3          ACTION_DEFAULT    false      true
//   4          ACTION_IGNORE     true       true
//
// Building a settings base rebuilds them before any table. Every action holds a share of its
// catalogue, so an action built before a rebuild keeps a valid (older) catalogue for as long
// as it lives. A catalogue asked for before the first rebuild is built then.

// Replaces the four catalogues by new ones and forgets the menu list.
void RebuildActionCatalogues();

// The catalogue for an action built with these flags.
std::shared_ptr<LX_ACTIONS> ActionCatalogue(bool noDefault, bool noUserNumber);

// Catalogue `number`, 1 to 4 as in the table above; null for any other number.
std::shared_ptr<LX_ACTIONS> ActionCatalogueNumber(int number);

// The list of voice menus of the current settings base ("MENUS"), by which a menu jump names
// its target menu. A menu list takes this place when it is built while the place is empty (the
// catalogues have just been rebuilt for a new base) and gives it up when it is destroyed.
// Null when there is none.
void SetActionMenuList(const LX_TABLE* menus);
const LX_TABLE* ActionMenuList();
