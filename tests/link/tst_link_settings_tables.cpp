// Which tables of a settings base a transfer works on: the marked leaves in tree order (what
// "Чтение..." and "Запись..." collect) and the tables a command-line list names.
#include "link/settings_tables.h"
#include "model/current_model.h"
#include "model/lx_base.h"
#include "tables/settings_base.h"

#include <QtTest>

namespace {

// Collects table names in list order, so a comparison checks both which tables were found and
// their order.
QByteArrayList names(const QList<LX_TABLE*>& tables)
{
    QByteArrayList list;
    for (const LX_TABLE* table : tables)
        list.append(table->Name);
    return list;
}

} // namespace

class TestLinkSettingsTables : public QObject {
    Q_OBJECT

private:
    // The base that init builds for the selected model; every lookup in these tests goes through
    // it.
    LX_BASE& root() { return *SettingsBase::current().base; }
    // Looks up one name through the same parser as command-line lists; value(0) yields nullptr
    // when nothing matched.
    LX_TABLE* named(const QByteArray& name)
    {
        QList<LX_TABLE*> found;
        TablesNamed(root(), name, found, nullptr);
        return found.value(0);
    }

private slots:
    // Runs before every test function, so marks and changed values from one test never reach the
    // next.
    void init()
    {
        QVERIFY(SelectModel(29));
        BuildBase(QStringLiteral("tables.lxc"));
    }

    void leavesInTreeOrder()
    {
        // Only leaves are returned: the list tables MENUS and MSGTABLES, checked below, hold other
        // tables and are left out.
        const QList<LX_TABLE*> leaves = TreeLeafTables(root());
        QCOMPARE(leaves.first()->Name, QByteArray("SYSPARAM"));
        QCOMPARE(leaves.at(1)->Name, QByteArray("EXTTABLE"));
        QVERIFY(names(leaves).contains("MsgTable(1)"));
        // The mailbox tables close the tree and are numbered from 0, so the last one is
        // MailboxCount() - 1.
        QCOMPARE(leaves.last()->Name, "MAILBOX(" + QByteArray::number(currentModel().MailboxCount() - 1) + ')');
        for (const LX_TABLE* table : leaves)
            QVERIFY(table->Name != "MENUS" && table->Name != "MSGTABLES");
    }

    // Marked, partly marked and changed leaves are collected; list tables never are.
    void markedTables()
    {
        // A freshly built base has nothing marked.
        QVERIFY(MarkedTables(root()).isEmpty());
        named("MENU(2)")->ToggleMark();
        named("SYSPARAM")->ToggleMark();
        // Changing a value makes MAILBOX(1) count even though it was never marked.
        QVERIFY(named("MAILBOX(1)")->FindRecord("OwnerNum")->SetValue("77"));
        // MENU(2) was marked before SYSPARAM, yet SYSPARAM comes first: the result follows tree
        // order, not the order of marking.
        QCOMPARE(names(MarkedTables(root())), (QByteArrayList { "SYSPARAM", "MENU(2)", "MAILBOX(1)" }));
        // A second toggle clears the mark.
        named("SYSPARAM")->ToggleMark();
        QCOMPARE(names(MarkedTables(root())), (QByteArrayList { "MENU(2)", "MAILBOX(1)" }));
    }

    void namedTables_data()
    {
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<QByteArrayList>("expected");
        // Lower case and a space after a comma are accepted, a range expands to one table per
        // number, and the result is sorted into tree order.
        QTest::newRow("names and a range in tree order")
            << QByteArray("MAILBOX(3), sysparam,MENU(0-2)")
            << QByteArrayList { "SYSPARAM", "MENU(0)", "MENU(1)", "MENU(2)", "MAILBOX(3)" };
        // MENU(1), named alone and again inside the range, appears only once.
        QTest::newRow("each once") << QByteArray("MENU(1),MENU(0-1)") << QByteArrayList { "MENU(0)", "MENU(1)" };
        // Only EXTTABLE is listed as expected because the message tables that MSGTABLES expands to
        // follow it; namedTables checks how many there are.
        QTest::newRow("a list table stands for its tables")
            << QByteArray("EXTTABLE,MSGTABLES") << QByteArrayList { "EXTTABLE" };
    }
    void namedTables()
    {
        QFETCH(QByteArray, list);
        QFETCH(QByteArrayList, expected);
        QList<LX_TABLE*> tables;
        QByteArray error;
        QVERIFY2(TablesNamed(root(), list, tables, &error), error.constData());
        const QByteArrayList got = names(tables);
        // Only the leading part is compared, so the MSGTABLES row can name just its first table.
        QCOMPARE(got.mid(0, expected.size()), expected);
        // MSGTABLES adds one table per message after EXTTABLE.
        if (list.contains("MSGTABLES"))
            QCOMPARE(got.size(), 1 + currentModel().MessageCount());
        else
            QCOMPARE(got.size(), expected.size());
    }

    void refusedLists_data()
    {
        QTest::addColumn<QByteArray>("list");
        QTest::newRow("unknown") << QByteArray("NOPE");
        // The range runs past the tables the model has.
        QTest::newRow("out of range") << QByteArray("MENU(0-99999)");
        QTest::newRow("reversed") << QByteArray("MENU(3-1)");
        QTest::newRow("not a number") << QByteArray("MENU(a-2)");
    }
    void refusedLists()
    {
        QFETCH(QByteArray, list);
        QList<LX_TABLE*> tables;
        QByteArray error;
        // Every refused list must also set a reason.
        QVERIFY(!TablesNamed(root(), list, tables, &error));
        QVERIFY(!error.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestLinkSettingsTables)
#include "tst_link_settings_tables.moc"
