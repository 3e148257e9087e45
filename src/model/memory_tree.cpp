/*
 * In-memory tree nodes: each node owns its children through unique_ptr and keeps a plain pointer
 * to its parent, so destroying a root destroys its whole sub-tree.
 */
#include "model/memory_tree.h"

MemoryTreeNode::MemoryTreeNode(QByteArray caption, LX_TABLE* data, MemoryTreeNode* parent)
    : TreeNode(data)
    , m_caption(std::move(caption))
    , m_parent(parent)
{
}

MemoryTreeNode::~MemoryTreeNode()
{
    deleteChildren();
}

TreeNode* MemoryTreeNode::child(int index) const
{
    // Out-of-range indexes, negatives included, answer null.
    if (index < 0 || index >= childCount())
        return nullptr;
    return m_children[static_cast<size_t>(index)].get();
}

TreeNode* MemoryTreeNode::addChild(const QByteArray& caption, LX_TABLE* data)
{
    m_children.push_back(std::make_unique<MemoryTreeNode>(caption, data, this));
    return m_children.back().get();
}

void MemoryTreeNode::deleteChildren()
{
    // Detach the list first, so a node being destroyed never sees half-deleted siblings.
    std::vector<std::unique_ptr<MemoryTreeNode>> doomed;
    doomed.swap(m_children);
    doomed.clear();
}
