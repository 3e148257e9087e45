/*
 * Binds each core TreeNode to one QTreeWidgetItem, and LxTreeView owns the whole tree. The item
 * stores its node's address under kNodeRole so that nodeOf can map back from item to node. Nodes
 * own their children through unique_ptr, and the view owns the root. Qt items own their child
 * items, so nodes are always destroyed before their items and clear that role. LxTreeView takes
 * over mouse and key input. Expansion goes only through setNodeExpanded and selectNode, which
 * raise m_building. Mark toggling calls the table's ToggleMark and then emits markToggled.
 */
#include "ui/kit/lx_treeview.h"

#include "model/cp1251.h"
#include "model/lx_table.h"
#include "ui/kit/images.h"

#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionViewItem>

namespace {

// A role past Qt::UserRole, clear of the display and icon roles.
constexpr int kNodeRole = Qt::UserRole + 1;
// An icon is two images side by side with a gap: 16 + 2 + 16 = 34 × 16, the icon size the view
// sets.
constexpr int kImageSide = 16;
constexpr int kGap = 2;

} // namespace

ShellTreeNode::ShellTreeNode(LxTreeView* view, ShellTreeNode* parent, QTreeWidgetItem* item, LX_TABLE* data)
    : TreeNode(data)
    , m_view(view)
    , m_parent(parent)
    , m_item(item)
{
    // The node's address is stored as an integer; the destructor clears it, so an item outliving
    // its node maps to null.
    m_item->setData(0, kNodeRole, QVariant::fromValue<quintptr>(reinterpret_cast<quintptr>(this)));
    updateIcon();
}

ShellTreeNode::~ShellTreeNode()
{
    // Children go first, while their items still exist, because each child's destructor writes to
    // its own item.
    m_children.clear();
    if (m_item)
        m_item->setData(0, kNodeRole, QVariant());
}

QByteArray ShellTreeNode::caption() const
{
    return Cp1251::fromUnicode(m_item->text(0));
}

void ShellTreeNode::setCaption(const QByteArray& caption)
{
    m_item->setText(0, Cp1251::toUnicode(caption));
}

void ShellTreeNode::setStateIndex(int index)
{
    m_state = index;
    updateIcon();
}

void ShellTreeNode::setImageIndex(int index)
{
    // A table refreshing its node (after a read from the device, a mark or a field change) does
    // not move the entered node's image to another node.
    if (m_selectionImage)
        return;
    m_image = index;
    updateIcon();
}

void ShellTreeNode::enter()
{
    // The flag makes later setImageIndex calls ignored; leave sets it too, with image -1, which
    // draws nothing.
    m_selectionImage = true;
    m_image = 0;
    updateIcon();
}

void ShellTreeNode::leave()
{
    m_selectionImage = true;
    m_image = -1;
    updateIcon();
}

TreeNode* ShellTreeNode::parent() const
{
    return m_parent;
}

TreeNode* ShellTreeNode::child(int index) const
{
    // An out-of-range index answers null.
    return index >= 0 && index < childCount() ? m_children[static_cast<size_t>(index)].get() : nullptr;
}

TreeNode* ShellTreeNode::addChild(const QByteArray& caption, LX_TABLE* data)
{
    // Parented to this node's item, so the Qt tree owns the item; it exists before the node
    // because the constructor writes to it.
    auto* item = new QTreeWidgetItem(m_item, QStringList(Cp1251::toUnicode(caption)));
    m_children.push_back(std::make_unique<ShellTreeNode>(m_view, this, item, data));
    return m_children.back().get();
}

void ShellTreeNode::deleteChildren()
{
    m_children.clear();
    // Nodes were cleared first, so no node is left pointing at these items when they are deleted.
    const QList<QTreeWidgetItem*> items = m_item->takeChildren();
    qDeleteAll(items);
}

void ShellTreeNode::updateIcon()
{
    // One icon per pair of images, made once: a node that changes its images takes the shared
    // icon, so selecting nodes makes no new pictures (nor the toolkit's copies of them).
    static QHash<QPair<int, int>, QIcon> icons;
    const QPair<int, int> key(m_state, m_image);
    auto found = icons.constFind(key);
    if (found == icons.cend()) {
        // State image at x 0, node image at x 18. Key (2, 0) is a marked, entered node; (1, -1) is
        // unmarked with no arrow. The hash is shared by every node of every view.
        QPixmap pixmap(kImageSide * 2 + kGap, kImageSide);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.drawPixmap(0, 0, Images::stateImage(m_state));
        p.drawPixmap(kImageSide + kGap, 0, Images::nodeImage(m_image));
        p.end();
        found = icons.insert(key, QIcon(pixmap));
    }
    m_item->setIcon(0, *found);
}

LxTreeView::LxTreeView(QWidget* parent)
    : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("lx_treeview"));
    setHeaderHidden(true);
    setColumnCount(1);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Stops the user's own expanding; setExpanded from the program still works.
    setItemsExpandable(false);
    setExpandsOnDoubleClick(false);
    setIconSize(QSize(kImageSide * 2 + kGap, kImageSide));
    setRootIsDecorated(true);
}

LxTreeView::~LxTreeView()
{
    // Nodes go while the base tree still holds their items, so each destructor can still clear its
    // item's role.
    m_root.reset();
}

ShellTreeNode* LxTreeView::setRoot(const QByteArray& caption, LX_TABLE* table)
{
    // Clearing first leaves exactly one root.
    clearTree();
    auto* item = new QTreeWidgetItem(this, QStringList(Cp1251::toUnicode(caption)));
    m_root = std::make_unique<ShellTreeNode>(this, nullptr, item, table);
    return m_root.get();
}

void LxTreeView::clearTree()
{
    if (!m_root)
        return;
    QTreeWidgetItem* item = m_root->item();
    // Node before item: node destructors write to items, and deleting the root item deletes its
    // descendants.
    m_root.reset();
    delete item;
}

ShellTreeNode* LxTreeView::nodeOf(QTreeWidgetItem* item)
{
    if (!item)
        return nullptr;
    const QVariant value = item->data(0, kNodeRole);
    // An invalid value means the node was destroyed or the item was never a node's.
    return value.isValid() ? reinterpret_cast<ShellTreeNode*>(value.value<quintptr>()) : nullptr;
}

ShellTreeNode* LxTreeView::selectedNode() const
{
    return nodeOf(currentItem());
}

void LxTreeView::setNodeExpanded(ShellTreeNode* node, bool expanded)
{
    if (!node)
        return;
    // Signals raised during setExpanded come synchronously, so any slot reading building() then
    // sees true.
    m_building = true;
    node->item()->setExpanded(expanded);
    m_building = false;
}

void LxTreeView::selectNode(ShellTreeNode* node)
{
    if (!node)
        return;
    m_building = true;
    // Ancestors are opened before the item becomes current, so it is visible when selected.
    for (QTreeWidgetItem* above = node->item()->parent(); above; above = above->parent())
        above->setExpanded(true);
    setCurrentItem(node->item());
    m_building = false;
    setFocus();
}

void LxTreeView::toggleMark(ShellTreeNode* node)
{
    // A null node or one without a table is ignored; the signal comes only after the toggle.
    if (!node || !node->data())
        return;
    node->data()->ToggleMark();
    Q_EMIT markToggled(node);
}

QRect LxTreeView::stateImageRect(QTreeWidgetItem* item) const
{
    const QModelIndex index = indexFromItem(item);
    if (!index.isValid())
        return QRect();
    QStyleOptionViewItem option;
    // Builds the option the style lays the item out with, to ask where the 34-wide decoration
    // goes.
    initViewItemOption(&option);
    option.rect = visualRect(index);
    option.features |= QStyleOptionViewItem::HasDecoration | QStyleOptionViewItem::HasDisplay;
    option.decorationSize = iconSize();
    option.icon = item->icon(0);
    option.text = item->text(0);
    const QRect decoration = style()->subElementRect(QStyle::SE_ItemViewItemDecoration, &option, this);
    // Only the left 16 columns of the decoration are the state image. If the decoration starts at
    // x 40, clicks at 40–55 toggle the mark, while the node image at 58–73 does not.
    return QRect(decoration.left(), decoration.top(), kImageSide, decoration.height());
}

QRect LxTreeView::expandButtonRect(QTreeWidgetItem* item) const
{
    const QModelIndex index = indexFromItem(item);
    if (!index.isValid())
        return QRect();
    const QRect rect = visualRect(index);
    // The expand button fills the indentation column left of the item. With indentation 20 and
    // item left 60, it spans x 40–59.
    const int width = indentation();
    return QRect(rect.left() - width, rect.top(), width, rect.height());
}

void LxTreeView::mousePressEvent(QMouseEvent* event)
{
    // Focus is taken even when the click lands on no item.
    setFocus(Qt::MouseFocusReason);
    QTreeWidgetItem* item = itemAt(event->position().toPoint());
    // A click off every item does nothing; the base handler never runs, so the selection stays.
    if (!item) {
        event->accept();
        return;
    }
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        if (expandButtonRect(item).contains(pos)) {
            // Only a node with children toggles; a click in a leaf's button area is swallowed.
            if (item->childCount() > 0)
                setNodeExpanded(nodeOf(item), !item->isExpanded());
            event->accept();
            return;
        }
        if (stateImageRect(item).contains(pos)) {
            toggleMark(nodeOf(item));
            event->accept();
            return;
        }
        // The base handler is never called, so Qt starts no drag and no expansion of its own.
        setCurrentItem(item);
    } else if (event->button() == Qt::RightButton) {
        setCurrentItem(item);
    }
    event->accept();
}

void LxTreeView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Double clicks neither expand nor edit.
    event->accept();
}

void LxTreeView::keyPressEvent(QKeyEvent* event)
{
    ShellTreeNode* node = selectedNode();
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
        // Left and Right both toggle; neither only opens or only closes.
        if (node && node->item()->childCount() > 0)
            setNodeExpanded(node, !node->item()->isExpanded());
        event->accept();
        return;
    case Qt::Key_Space:
        toggleMark(node);
        event->accept();
        return;
    case Qt::Key_Plus:
    case Qt::Key_Minus:
    case Qt::Key_Asterisk:
        // The tree's own expanding keys are refused.
        event->accept();
        return;
    default:
        // Other keys, such as Up, Down, Home and End, keep the tree's own navigation.
        QTreeWidget::keyPressEvent(event);
    }
}
