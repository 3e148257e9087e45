#include "model/cp1251.h"
#include "model/memory_tree.h"
#include "support/capture_notifier.h"
#include "support/sample_tables.h"

#include <QtTest>

namespace {

// The sample tables with their tree built the way the main window does it: a root node with
// the root's caption, UpdateNode, BuildTree.
struct BuiltTree {
    BuiltTree()
    {
        rootNode = std::make_unique<MemoryTreeNode>(t.root->GetHint(), t.root.get());
        t.root->Node = rootNode.get();
        t.root->UpdateNode();
        t.root->BuildTree();
    }
    // Captions of the tree, depth first, indented by level.
    QByteArrayList outline() const
    {
        QByteArrayList out;
        walk(rootNode.get(), 0, out);
        return out;
    }
    static void walk(const TreeNode* node, int depth, QByteArrayList& out)
    {
        out.append(QByteArray(depth * 2, ' ') + node->caption());
        for (int i = 0; i < node->childCount(); ++i)
            walk(node->child(i), depth + 1, out);
    }
    QList<int> states() const
    {
        return { t.root->State, t.sys->State, t.list->State, t.items[0]->State, t.items[1]->State,
            t.items[2]->State };
    }

    SampleTables t; // declared first: the nodes go before the tables
    std::unique_ptr<MemoryTreeNode> rootNode;
};

} // namespace

class tst_model_tables_tree : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void buildTree()
    {
        BuiltTree b;
        QCOMPARE(b.outline(),
            (QByteArrayList { CP("корень"), CP("  системные параметры"), CP("  список"),
                CP("    элемент 0 : -"), CP("    элемент 1 : -"), CP("    элемент 2 : -") }));
        // Each node refers to its table and the table to its node; state and image are shown.
        QCOMPARE(b.t.sys->Node->data(), b.t.sys);
        QCOMPARE(b.t.items[2]->Node->parent(), b.t.list->Node);
        QCOMPARE(b.t.items[2]->Node->stateIndex(), 1);
        QCOMPARE(b.t.items[2]->Node->imageIndex(), -7);
        QCOMPARE(b.t.sys->Node->imageIndex(), -1);
        // A plain table (an action catalogue) never shows in the tree.
        QCOMPARE(b.t.actions->Node, nullptr);
    }

    void invisibleTablesAreLeftOutWithTheirSubTree()
    {
        BuiltTree b;
        b.t.list->Visible = false;
        b.t.items[1]->Visible = false;
        b.t.root->BuildTree();
        QCOMPARE(b.outline(), (QByteArrayList { CP("корень"), CP("  системные параметры") }));
        // The tables that lost their nodes no longer refer to them.
        QCOMPARE(b.t.list->Node, nullptr);
        QCOMPARE(b.t.items[0]->Node, nullptr);
        // ... so a change to them updates no node (and touches no freed memory).
        QVERIFY(b.t.items[0]->FindRecord("Number")->SetValue("5"));
        QCOMPARE(int(b.t.items[0]->State), 4);
        QCOMPARE(int(b.t.root->State), 1);

        b.t.list->Visible = true;
        b.t.root->BuildTree();
        QCOMPARE(b.outline(),
            (QByteArrayList { CP("корень"), CP("  системные параметры"), CP("  список"),
                CP("    элемент 0 : -"), CP("    элемент 2 : -") }));
    }

    void nodesAndTablesOutliveEachOther()
    {
        SampleTables t;
        {
            MemoryTreeNode root(t.root->GetHint(), t.root.get());
            t.root->Node = &root;
            t.root->BuildTree();
        }
        QCOMPARE(t.root->Node, nullptr);
        QCOMPARE(t.items[0]->Node, nullptr);

        auto table = std::make_unique<LX_TABLE_OBJECT>("X", "x", "1", nullptr);
        MemoryTreeNode node("x", table.get());
        table->Node = &node;
        table.reset();
        QCOMPARE(node.data(), nullptr);
    }

    void markToggling()
    {
        BuiltTree b;
        // Marking one item: the list is partly marked, so is the root.
        b.t.items[1]->ToggleMark();
        QCOMPARE(b.states(), (QList<int> { 3, 1, 3, 1, 2, 1 }));
        QCOMPARE(b.t.list->Node->stateIndex(), 3);

        // Toggling a partly marked list unmarks it with its items, and so the root.
        b.t.list->ToggleMark();
        QCOMPARE(b.states(), (QList<int> { 1, 1, 1, 1, 1, 1 }));

        // Toggling it again marks it with its items; the root is partly marked.
        b.t.list->ToggleMark();
        QCOMPARE(b.states(), (QList<int> { 3, 1, 2, 2, 2, 2 }));

        // Marking the other top-level table too: every child of the root is marked.
        b.t.sys->ToggleMark();
        QCOMPARE(b.states(), (QList<int> { 2, 2, 2, 2, 2, 2 }));

        // Unmarking the root clears everything.
        b.t.root->ToggleMark();
        QCOMPARE(b.states(), (QList<int> { 1, 1, 1, 1, 1, 1 }));
        QCOMPARE(b.rootNode->stateIndex(), 1);
        QCOMPARE(b.t.items[0]->Node->stateIndex(), 1);

        // Marking the root marks the whole tree.
        b.t.root->ToggleMark();
        QCOMPARE(b.states(), (QList<int> { 2, 2, 2, 2, 2, 2 }));
    }

    void propagationComparesWithTheStatePassed()
    {
        BuiltTree b;
        b.t.sys->ToggleMark(); // root: 3 (sys 2, list 1)
        // Items 0 and 1 marked: the list becomes 3; the root compares its children with 2.
        b.t.items[0]->ToggleMark();
        b.t.items[1]->ToggleMark();
        QCOMPARE(b.states(), (QList<int> { 3, 2, 3, 2, 2, 1 }));
        // The last item marked: the list is all 2, and so is the root.
        b.t.items[2]->ToggleMark();
        QCOMPARE(b.states(), (QList<int> { 2, 2, 2, 2, 2, 2 }));
    }

    void changedValuesMarkTheTableAndItsAncestors()
    {
        CaptureNotifier notifier;
        BuiltTree b;
        QVERIFY(b.t.items[1]->FindRecord("Number")->SetValue("7"));
        QCOMPARE(b.states(), (QList<int> { 3, 1, 3, 1, 4, 1 }));
        QCOMPARE(b.t.items[1]->Node->stateIndex(), 4);

        // A set that changes nothing leaves the marks as they are.
        QVERIFY(b.t.items[0]->FindRecord("Number")->SetValue("0"));
        QCOMPARE(b.states(), (QList<int> { 3, 1, 3, 1, 4, 1 }));

        // A refused value changes no mark.
        QVERIFY(!b.t.sys->FindRecord("Password[1]")->SetValue("123456"));
        QCOMPARE(int(b.t.sys->State), 1);
        QCOMPARE(notifier.messages.size(), 1);
    }

    void updateNodeRefreshesCaptionOnlyWhereATableSaysSo()
    {
        BuiltTree b;
        // The generic UpdateNode shows state and image; tables with a "Desc" record refresh
        // their caption in their own UpdateNode.
        b.t.items[0]->FindRecord("Desc")->Type->SetValue("abc");
        b.t.items[0]->UpdateNode();
        QCOMPARE(b.t.items[0]->Node->caption(), CP("элемент 0 : -"));
        b.t.root->BuildTree();
        QCOMPARE(b.t.items[0]->Node->caption(), CP("элемент 0 : abc"));
    }

    void markedLeaves()
    {
        BuiltTree b;
        QVERIFY(markedLeafTables(b.rootNode.get()).isEmpty());
        b.t.items[2]->ToggleMark();
        b.t.sys->ToggleMark();
        QVERIFY(b.t.items[0]->FindRecord("Number")->SetValue("3"));
        // Tree order; the partly marked list itself is no leaf.
        QCOMPARE(
            markedLeafTables(b.rootNode.get()), (QList<LX_TABLE*> { b.t.sys, b.t.items[0], b.t.items[2] }));

        // A list whose children are all hidden is a leaf of the tree.
        for (auto* item : b.t.items)
            item->Visible = false;
        b.t.root->BuildTree();
        QCOMPARE(int(b.t.list->State), 3);
        b.t.list->ToggleMark(); // partly marked -> not marked
        b.t.list->ToggleMark(); // -> marked
        QCOMPARE(markedLeafTables(b.rootNode.get()), (QList<LX_TABLE*> { b.t.sys, b.t.list }));
    }
};

QTEST_GUILESS_MAIN(tst_model_tables_tree)
#include "tst_model_tables_tree.moc"
