#pragma once

#include "model/tree_node.h"

#include <QTreeWidget>
#include <memory>
#include <vector>

class LxTreeView;
class QTreeWidgetItem;

// A node of the main window's tree: one item of `lx_treeview`, showing its state image (the
// table's mark) beside its node image, and owning its child nodes.
class ShellTreeNode final : public TreeNode {
public:
    ShellTreeNode(LxTreeView* view, ShellTreeNode* parent, QTreeWidgetItem* item, LX_TABLE* data);
    ~ShellTreeNode() override;

    QByteArray caption() const override;
    void setCaption(const QByteArray& caption) override;
    int stateIndex() const override { return m_state; }
    void setStateIndex(int index) override;
    int imageIndex() const override { return m_image; }
    // The table's own image (UpdateNode); a node once entered or left keeps the image of that.
    void setImageIndex(int index) override;
    // Selecting the node shows the first image on it, selecting another node none.
    void enter();
    void leave();
    TreeNode* parent() const override;
    int childCount() const override { return static_cast<int>(m_children.size()); }
    TreeNode* child(int index) const override;
    TreeNode* addChild(const QByteArray& caption, LX_TABLE* data) override;
    void deleteChildren() override;

    QTreeWidgetItem* item() const { return m_item; }

private:
    void updateIcon();

    LxTreeView* m_view;
    ShellTreeNode* m_parent;
    QTreeWidgetItem* m_item;
    std::vector<std::unique_ptr<ShellTreeNode>> m_children;
    int m_state = 1;
    int m_image = -1;
    bool m_selectionImage = false; // the image is the one of entering or leaving
};

// The tree `lx_treeview`: read-only; nodes are selected by either mouse button; the user cannot
// expand or collapse nodes except through the program's own rules: a click on a node's expand
// button, or the left or right arrow on the selected node, toggles it. A click on a node's
// state image, or the space bar on the selected node, toggles the node's mark (spread over its
// subtree and up to its ancestors).
class LxTreeView : public QTreeWidget {
    Q_OBJECT
public:
    explicit LxTreeView(QWidget* parent = nullptr);
    ~LxTreeView() override;

    // Makes `table` the one root node, captioned `caption`, and answers it.
    ShellTreeNode* setRoot(const QByteArray& caption, LX_TABLE* table);
    ShellTreeNode* root() const { return m_root.get(); }
    // Removes every node.
    void clearTree();

    // The node of `item`, or null.
    static ShellTreeNode* nodeOf(QTreeWidgetItem* item);
    ShellTreeNode* selectedNode() const;

    // Expands or collapses `node` as the program (with the tree-building flag set).
    void setNodeExpanded(ShellTreeNode* node, bool expanded);
    // Selects `node` as the program, expanding its ancestors (with the tree-building flag set),
    // so that its table's editor is shown as if the user had clicked it.
    void selectNode(ShellTreeNode* node);
    // True only while the program expands or collapses nodes.
    bool building() const { return m_building; }

    // Toggles the mark of the node's table and spreads it.
    void toggleMark(ShellTreeNode* node);

    // Where the state image of `item` is drawn, in viewport coordinates.
    QRect stateImageRect(QTreeWidgetItem* item) const;
    // Where the expand button of `item` is, in viewport coordinates.
    QRect expandButtonRect(QTreeWidgetItem* item) const;

Q_SIGNALS:
    // The mark of a node's table was toggled by the user.
    void markToggled(ShellTreeNode* node);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::unique_ptr<ShellTreeNode> m_root;
    bool m_building = false;
};
