/*
 * Provides a shared model of table names and helpers that build editor pages. TableChoices keeps
 * one QStringListModel that every attached drop-down uses, so a single update reaches all of them
 * and sets their enabled state. The EditorPages functions create the page control, grid pages,
 * label-and-control rows, drop-down lists and radio groups, all with fixed object names.
 */
#include "ui/editors/editor_pages.h"

#include "model/cp1251.h"
#include "model/lx_table.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QStringListModel>
#include <QTabWidget>
#include <QVBoxLayout>

TableChoices::TableChoices(QObject* parent)
    : QObject(parent)
    , m_model(new QStringListModel(this))
{
}

void TableChoices::update(LX_TABLE* list)
{
    QStringList names;
    if (list) {
        RecordItemList items;
        list->FillList(items);
        names.reserve(items.size());
        for (const RecordItem& item : items)
            names.append(Cp1251::toUnicode(item.caption));
    }
    // The model is reset only when the names differ, because a reset clears every attached list's
    // selection.
    if (names != m_model->stringList())
        m_model->setStringList(names);
    enableAttached();
}

void TableChoices::attach(QComboBox* combo)
{
    // Attaching the same list again does nothing new: it gets the model once and appears once in
    // m_attached.
    if (combo->model() != m_model)
        combo->setModel(m_model);
    if (!m_attached.contains(combo))
        m_attached.append(combo);
    combo->setEnabled(count() > 0);
}

void TableChoices::enableAttached()
{
    for (QComboBox* combo : std::as_const(m_attached))
        combo->setEnabled(count() > 0);
}

int TableChoices::count() const
{
    return m_model->rowCount();
}

namespace EditorPages {

QTabWidget* addPageControl(QWidget* panel)
{
    auto* layout = new QVBoxLayout(panel);
    auto* pages = new QTabWidget(panel);
    pages->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(pages);
    return pages;
}

QGridLayout* addPage(QTabWidget* pages, const QString& title)
{
    auto* page = new QWidget(pages);
    auto* grid = new QGridLayout(page);
    // Column 1 stretches, so the controls take the free width while the labels keep theirs.
    grid->setColumnStretch(1, 1);
    pages->addTab(page, title);
    return grid;
}

void addRow(QGridLayout* grid, int row, const QString& caption, QWidget* control)
{
    auto* label = new QLabel(caption, grid->parentWidget());
    // The buddy lets the label's mnemonic move focus to the control.
    label->setBuddy(control);
    grid->addWidget(label, row, 0);
    grid->addWidget(control, row, 1);
}

QComboBox* newList(const QString& name, QWidget* parent)
{
    auto* list = new QComboBox(parent);
    list->setObjectName(name);
    list->setMaxVisibleItems(20);
    list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    list->setMinimumContentsLength(20);
    return list;
}

QGroupBox* newRadioGroup(const QString& name, const QString& title, const QStringList& items, QWidget* parent,
    QButtonGroup** buttons)
{
    auto* group = new QGroupBox(title, parent);
    group->setObjectName(name);
    auto* layout = new QVBoxLayout(group);
    *buttons = new QButtonGroup(group);
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], group);
        layout->addWidget(button);
        (*buttons)->addButton(button, i);
    }
    return group;
}

} // namespace EditorPages
