/*
 * Builds the list editor of the settings base and its list tables. The constructor paints one
 * header picture per kind of list and keeps them in hidden labels indexed by Kind. LoadTable fills
 * the list box from the table's FillList entries, with each line carrying its record pointer, and
 * picks the header picture through kindOf. A double click follows a line's record to its child
 * table and selects that table's node in the tree view.
 */
#include "ui/editors/ted_base.h"

#include "model/cp1251.h"
#include "model/lx_record.h"
#include "model/lx_table.h"
#include "ui/kit/lx_treeview.h"

#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The header picture of one kind of list: a card of the kind's colour with its letter.
QPixmap kindPicture(Ted_base::Kind kind)
{
    // Colour and letter of one kind's card.
    struct Look {
        QColor colour;
        const char* letter;
    };
    // Indexed by Kind, so the rows must stay in the enum's order. The function-local static array
    // is built only once.
    static const Look looks[Ted_base::KindCount] = {
        { QColor(0, 0, 128), "Б" }, // settings base
        { QColor(0, 112, 160), "С" }, // message files
        { QColor(0, 128, 64), "Р" }, // timetables
        { QColor(128, 96, 0), "П" }, // profiles
        { QColor(128, 0, 96), "М" }, // menus
        { QColor(160, 48, 0), "Я" }, // mailboxes
    };
    // `kind` must be below KindCount, because KindCount itself would read past the array.
    const Look& look = looks[kind];
    // The half-pixel card corners put the one-pixel antialiased outline on whole pixels of the
    // 32x40 transparent picture.
    QPixmap picture(32, 40);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // The outline is a darker shade of the card's own colour.
    painter.setPen(look.colour.darker(140));
    painter.setBrush(look.colour);
    painter.drawRoundedRect(QRectF(4.5, 8.5, 23, 23), 4, 4);
    QFont font(QStringLiteral("Verdana"));
    font.setBold(true);
    font.setPixelSize(14);
    painter.setFont(font);
    painter.setPen(Qt::white);
    // The text rectangle covers the card, so the letter is centred on it. The letters are UTF-8
    // bytes, hence fromUtf8.
    painter.drawText(QRect(4, 8, 24, 24), Qt::AlignCenter, QString::fromUtf8(look.letter));
    return picture;
}

} // namespace

Ted_base::Ted_base(QWidget* parent)
    : TLX_EDITOR(parent)
{
    setObjectName(QStringLiteral("ed_base"));
    auto* layout = new QVBoxLayout(pnl_middle);
    layout->setContentsMargins(4, 4, 4, 4);
    lb = new QListWidget(pnl_middle);
    lb->setObjectName(QStringLiteral("lb"));
    lb->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(lb);
    // The list is single-selection, so a double click acts on exactly one line.
    connect(lb, &QListWidget::itemDoubleClicked, this, &Ted_base::lbDblClick);

    // Object names in Kind order, matching the rows of looks in kindPicture.
    static const char* const names[KindCount]
        = { "img_Base", "img_Messages", "img_Timetables", "img_Profiles", "img_Menus", "img_Mailboxes" };
    for (int kind = 0; kind < KindCount; ++kind) {
        // A label's index in `pictures` is its Kind, which lets LoadTable use pictures.at(m_kind).
        auto* picture = new QLabel(pnl_top);
        picture->setObjectName(QLatin1String(names[kind]));
        picture->setPixmap(kindPicture(Kind(kind)));
        picture->hide();
        pictures.append(picture);
    }
    // The header starts with the settings-base picture until a table is loaded.
    setHeaderImage(pictures.first()->pixmap());
    hide();
}

// Compares the table's Name bytes exactly and case-sensitively, so "MENUS" gives Menus but "Menus"
// gives SettingsBase. A null table also gives SettingsBase.
Ted_base::Kind Ted_base::kindOf(const LX_TABLE* table)
{
    if (!table)
        return SettingsBase;
    const QByteArray& name = table->Name;
    if (name == "MSGTABLES")
        return Messages;
    if (name == "TIMETABLES")
        return Timetables;
    if (name == "PROFILES")
        return Profiles;
    if (name == "MENUS")
        return Menus;
    if (name == "MAILBOXES")
        return Mailboxes;
    return SettingsBase;
}

void Ted_base::LoadTable(LX_TABLE* table)
{
    TLX_EDITOR::LoadTable(table);
    // The list is cleared even for a null table, so no line of a previous table survives.
    lb->clear();
    if (!table)
        return;
    RecordItemList items;
    table->FillList(items);
    for (const RecordItem& entry : std::as_const(items)) {
        auto* line = new QListWidgetItem(Cp1251::toUnicode(entry.caption), lb);
        // The record pointer is kept as an integer under Qt::UserRole and cast back in lbDblClick.
        line->setData(Qt::UserRole, QVariant::fromValue<quintptr>(reinterpret_cast<quintptr>(entry.record)));
    }
    // Only reached for a non-null table. A null table leaves m_kind and the header picture as they
    // were.
    m_kind = kindOf(table);
    setHeaderImage(pictures.at(m_kind)->pixmap());
}

void Ted_base::lbDblClick(QListWidgetItem* item)
{
    if (!item)
        return;
    // Each step of the chain (record, child table, tree node, tree view) may be null. Any null
    // ends the click quietly.
    auto* record = reinterpret_cast<LX_RECORD*>(item->data(Qt::UserRole).value<quintptr>());
    LX_TABLE* child = record ? asTable(record->Type.get()) : nullptr;
    auto* node = child ? dynamic_cast<ShellTreeNode*>(child->Node) : nullptr;
    if (!node)
        return;
    // The tree must be an LxTreeView. Selecting the node there is what brings up the child table's
    // editor.
    if (auto* tree = qobject_cast<LxTreeView*>(node->item()->treeWidget()))
        tree->selectNode(node);
}
