#include "model/tree_node.h"

#include "model/lx_table.h"

TreeNode::~TreeNode()
{
    // Clears the table's Node only if it still points here, so a table linked to another node
    // keeps that link.
    if (m_data && m_data->Node == this)
        m_data->Node = nullptr;
}

namespace {

void collectMarked(const TreeNode* node, QList<LX_TABLE*>& out)
{
    for (int i = 0; i < node->childCount(); ++i) {
        const TreeNode* child = node->child(i);
        // Nodes with children are only descended into, never collected themselves.
        if (child->childCount() > 0)
            collectMarked(child, out);
        else if (child->data() && child->data()->State > 1)
            out.append(child->data());
    }
}

} // namespace

QList<LX_TABLE*> markedLeafTables(const TreeNode* root)
{
    QList<LX_TABLE*> out;
    if (root)
        collectMarked(root, out);
    return out;
}
