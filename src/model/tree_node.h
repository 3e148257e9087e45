#pragma once

#include <QByteArray>
#include <QList>

class LX_TABLE;

// One node of the tree of tables, as the data model sees it: a caption, the table it shows,
// a state index (the table's mark, 1 to 4), an image index, a parent and ordered children.
// The main window's tree widget implements it; MemoryTreeNode is the plain in-memory form for
// tests and headless tools.
//
// A node and its table refer to each other (the table's Node, the node's data). Whichever of
// the two goes first clears the other's reference, so neither is ever left pointing at a
// destroyed object: deleting nodes leaves their tables with no Node, destroying a table leaves
// its node with no data.
class TreeNode {
public:
    explicit TreeNode(LX_TABLE* data)
        : m_data(data)
    {
    }
    virtual ~TreeNode();
    TreeNode(const TreeNode&) = delete;
    TreeNode& operator=(const TreeNode&) = delete;

    // cp1251 caption.
    virtual QByteArray caption() const = 0;
    virtual void setCaption(const QByteArray& caption) = 0;
    virtual int stateIndex() const = 0;
    virtual void setStateIndex(int index) = 0;
    virtual int imageIndex() const = 0;
    virtual void setImageIndex(int index) = 0;

    virtual TreeNode* parent() const = 0;
    virtual int childCount() const = 0;
    virtual TreeNode* child(int index) const = 0;
    // Appends a new child node (owned by this node) and answers it.
    virtual TreeNode* addChild(const QByteArray& caption, LX_TABLE* data) = 0;
    // Destroys every child node and everything below them.
    virtual void deleteChildren() = 0;

    LX_TABLE* data() const { return m_data; }
    // Called by a table that is being destroyed.
    void clearData() { m_data = nullptr; }

private:
    LX_TABLE* m_data;
};

// The tables to transfer: every node below `root` (in tree order) that has no children and
// whose table's State is above 1 (marked, partly marked or changed).
QList<LX_TABLE*> markedLeafTables(const TreeNode* root);
