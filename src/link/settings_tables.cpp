/*
 * Walks a settings base's tree of tables to pick the ones a transfer works on. Every walk goes
 * through treeChildren, so hidden tables and everything below them are never reached. Leaves are
 * tables without such children. TablesNamed resolves comma-separated names and ranges to subtrees
 * and gathers their leaves in a set. It then returns them in the order of TreeLeafTables, so
 * duplicates vanish and tree order is kept.
 */
#include "link/settings_tables.h"

#include "model/lx_table.h"
#include "model/lx_table_list.h"
#include "model/lx_table_object.h"

#include <QSet>

namespace {

// The sub-tables `table` shows in the tree: its visible leaf and list tables, in record order.
QList<LX_TABLE*> treeChildren(const LX_TABLE& table)
{
    QList<LX_TABLE*> children;
    for (const LX_TABLE::RecordEntry& entry : table.Records) {
        LX_TYPE* value = entry.second->Type.get();
        // An object table is tried first, then a list table; a record of any other type is not a
        // sub-table.
        LX_TABLE* sub = dynamic_cast<LX_TABLE_OBJECT*>(value);
        if (!sub)
            sub = dynamic_cast<LX_TABLE_LIST*>(value);
        if (sub && sub->Visible)
            children.append(sub);
    }
    return children;
}

void collectLeaves(LX_TABLE& table, QList<LX_TABLE*>& leaves)
{
    const QList<LX_TABLE*> children = treeChildren(table);
    // A table without visible sub-tables is itself a leaf, so a list table with nothing visible
    // below it counts as one.
    if (children.isEmpty()) {
        leaves.append(&table);
        return;
    }
    for (LX_TABLE* child : children)
        collectLeaves(*child, leaves);
}

// Tables below (and including) `table` whose name is `name`, compared without letter case.
void findNamed(LX_TABLE& table, const QByteArray& name, QList<LX_TABLE*>& found)
{
    if (table.Name.compare(name, Qt::CaseInsensitive) == 0)
        found.append(&table);
    for (LX_TABLE* child : treeChildren(table))
        findNamed(*child, name, found);
}

// "MENU(0-9)" into "MENU(0)" … "MENU(9)"; any other item as it stands. Empty when malformed.
QByteArrayList expandRange(const QByteArray& item)
{
    const qsizetype open = item.indexOf('(');
    const qsizetype dash = item.indexOf('-', open);
    // An item lacking brackets, or a dash after the open bracket, is a plain name, so "MAILBOX(3)"
    // comes back unchanged.
    if (open < 0 || dash < 0 || !item.endsWith(')'))
        return { item };
    bool okLow = false;
    bool okHigh = false;
    const int low = item.mid(open + 1, dash - open - 1).trimmed().toInt(&okLow);
    const int high = item.mid(dash + 1, item.size() - dash - 2).trimmed().toInt(&okHigh);
    // A reversed range or one of more than 10001 names is malformed: "MENU(9-0)" gives an empty
    // list.
    if (!okLow || !okHigh || low > high || high - low > 10000)
        return {};
    QByteArrayList names;
    for (int i = low; i <= high; ++i)
        names.append(item.left(open + 1) + QByteArray::number(i) + ')');
    return names;
}

} // namespace

QList<LX_TABLE*> TreeLeafTables(LX_TABLE& root)
{
    QList<LX_TABLE*> leaves;
    // The root itself is never a leaf; with nothing visible below it, the result is empty.
    for (LX_TABLE* child : treeChildren(root))
        collectLeaves(*child, leaves);
    return leaves;
}

QList<LX_TABLE*> MarkedTables(LX_TABLE& root)
{
    QList<LX_TABLE*> marked;
    for (LX_TABLE* table : TreeLeafTables(root)) {
        if (table->State > 1)
            marked.append(table);
    }
    return marked;
}

bool TablesNamed(LX_TABLE& root, const QByteArray& list, QList<LX_TABLE*>& tables, QByteArray* error)
{
    QSet<LX_TABLE*> chosen;
    for (const QByteArray& raw : list.split(',')) {
        const QByteArray item = raw.trimmed();
        if (item.isEmpty())
            continue;
        const QByteArrayList names = expandRange(item);
        if (names.isEmpty()) {
            if (error)
                *error = "malformed range: " + item;
            return false;
        }
        for (const QByteArray& name : names) {
            QList<LX_TABLE*> found;
            for (LX_TABLE* child : treeChildren(root))
                findNamed(*child, name, found);
            if (found.isEmpty()) {
                if (error)
                    *error = "no such table: " + name;
                return false;
            }
            for (LX_TABLE* table : found) {
                QList<LX_TABLE*> leaves;
                collectLeaves(*table, leaves);
                for (LX_TABLE* leaf : leaves)
                    chosen.insert(leaf);
            }
        }
    }
    tables.clear();
    for (LX_TABLE* table : TreeLeafTables(root)) {
        if (chosen.contains(table))
            tables.append(table);
    }
    return true;
}
