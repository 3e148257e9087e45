/*
 * Rebuilds, at every load, a label and a text box for each record of the table inside a scroll
 * area. Each box is bound to its record through bindText with the group-entry options.
 */
#include "ui/editors/ted_exttable.h"

#include "model/cp1251.h"
#include "model/lx_record.h"
#include "model/lx_table.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

Ted_exttable::Ted_exttable(QWidget* parent)
    : TLX_EDITOR(parent)
{
    setObjectName(QStringLiteral("ed_exttable"));
    auto* layout = new QVBoxLayout(pnl_middle);
    gb1 = new QScrollArea(pnl_middle);
    gb1->setObjectName(QStringLiteral("gb1"));
    pnl_groups = new QWidget;
    pnl_groups->setObjectName(QStringLiteral("pnl_groups"));
    gb1->setWidget(pnl_groups);
    layout->addWidget(gb1);
}

void Ted_exttable::LoadTable(LX_TABLE* table)
{
    // The scroll area stays hidden while its content is rebuilt.
    gb1->hide();
    TLX_EDITOR::LoadTable(table);
    // Deletes the previous load's labels and boxes, which are direct children of pnl_groups. The
    // `boxes` list is then cleared because its pointers are gone.
    qDeleteAll(pnl_groups->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
    boxes.clear();

    const int count = table ? table->RecordCount() : 0;
    for (int i = 0; i < count; ++i) {
        LX_RECORD* record = table->GetRecord(i);
        // Rows are 24 pixels apart from 10, so record 2 starts at 58.
        const int top = 24 * i + 10;
        auto* label = new QLabel(Cp1251::toUnicode(record->Description), pnl_groups);
        label->setObjectName(QStringLiteral("lb_") + QString::fromLatin1(record->Code));
        label->setGeometry(16, top, 140, 21);
        auto* box = new QLineEdit(pnl_groups);
        box->setObjectName(QStringLiteral("ed_") + QString::fromLatin1(record->Code));
        box->setGeometry(160, top, 280, 21);
        TextOptions options;
        options.judgeWithoutSelection = true;
        options.clearDashOnEntry = true;
        bindText(box, record, options);
        boxes.append(box);
    }
    // Sized so the scroll area can scroll to every row. For example, 3 records give a height of
    // 92.
    pnl_groups->resize(460, 24 * count + 20);
    // Children added to an already visible widget are not shown automatically, so each one is
    // shown explicitly.
    for (QWidget* child : pnl_groups->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        child->show();
    gb1->show();
}
