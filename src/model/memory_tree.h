#pragma once

#include "model/tree_node.h"

#include <memory>
#include <vector>

// A tree of tables kept in memory only: for tests and for tools that run without windows.
// A root node is created on its own (`MemoryTreeNode root(caption, table)`) and owns its
// children.
class MemoryTreeNode final : public TreeNode {
public:
    MemoryTreeNode(QByteArray caption, LX_TABLE* data, MemoryTreeNode* parent = nullptr);
    ~MemoryTreeNode() override;

    QByteArray caption() const override { return m_caption; }
    void setCaption(const QByteArray& caption) override { m_caption = caption; }
    int stateIndex() const override { return m_stateIndex; }
    void setStateIndex(int index) override { m_stateIndex = index; }
    int imageIndex() const override { return m_imageIndex; }
    void setImageIndex(int index) override { m_imageIndex = index; }

    TreeNode* parent() const override { return m_parent; }
    int childCount() const override { return static_cast<int>(m_children.size()); }
    TreeNode* child(int index) const override;
    TreeNode* addChild(const QByteArray& caption, LX_TABLE* data) override;
    void deleteChildren() override;

private:
    QByteArray m_caption;
    int m_stateIndex = -1;
    int m_imageIndex = -1;
    MemoryTreeNode* m_parent;
    std::vector<std::unique_ptr<MemoryTreeNode>> m_children;
};
