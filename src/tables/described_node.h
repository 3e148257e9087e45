#pragma once

#include "model/lx_table.h"
#include "model/tree_node.h"

// For the tables that carry a "Desc" record: the tree node also shows the table's display name
// (its caption, then " : " and the description when there is one), so a new description shows
// at once. Call after the inherited UpdateNode.
inline void ShowDisplayNameInNode(LX_TABLE& table)
{
    if (table.Node)
        table.Node->setCaption(table.GetHint());
}
