#include "device_table_factory.h"
#include "model/action_catalogues.h"
#include "model/cp1251.h"
#include "model/current_model.h"
#include "model/lx_action.h"
#include "model/memory_tree.h"
#include "model/table_editors.h"
#include "support/capture_notifier.h"

#include <QtTest>

namespace {

// Table texts are CP1251 bytes. The expected strings are written as Unicode and converted here
// before comparing.
QByteArray cp(const QString& text)
{
    return Cp1251::fromUnicode(text);
}

// A stand-in editor frame; only its identity matters here.
class NullEditor : public TableEditor {
public:
    void setParentWindow(QObject*) override { }
    void detachFromParent() override { }
    void bringToFront() override { }
    void showFrame() override { }
    void hideFrame() override { }
    void setTarget(QObject*) override { }
    void LoadTable(LX_TABLE*) override { }
    void LeaveTable() override { }
};

// One instance per editor role. Only their addresses are ever compared.
NullEditor baseEditor, sysparamEditor, timetableEditor, profileEditor, menuEditor;

// Any name other than the four listed maps to menuEditor. children() relies on this for "menu",
// which it gets from "menus".
TableEditor* editorNamed(const QByteArray& name)
{
    if (name == "base")
        return &baseEditor;
    if (name == "sysparam")
        return &sysparamEditor;
    if (name == "timetable")
        return &timetableEditor;
    if (name == "profile")
        return &profileEditor;
    return &menuEditor;
}

} // namespace

class tst_tables_lists : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // These must be set before any table is built, since identity() and children() expect each
        // table's Editor to equal one of them.
        ed_base = &baseEditor;
        ed_sysparam = &sysparamEditor;
        ed_timetable = &timetableEditor;
        ed_profile = &profileEditor;
        ed_menu = &menuEditor;
    }
    void cleanupTestCase()
    {
        // Clears the global editor pointers and the selected model after the last slot.
        ed_base = ed_sysparam = ed_timetable = ed_profile = ed_menu = nullptr;
        currentModel().reset();
    }

    void identity_data()
    {
        QTest::addColumn<QByteArray>("kind");
        QTest::addColumn<QByteArray>("className");
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QByteArray>("code");
        QTest::addColumn<int>("image");
        QTest::addColumn<QByteArray>("editor");
        QTest::addColumn<bool>("list");
        // Each list row has a code ending in "XX", carries a negative image index and uses the
        // base editor. Each single item is item 0 of its list, with the code 300, 400 or 500.
        QTest::newRow("sysparam") << QByteArray("sysparam") << QByteArray("LX_TABLE_SYSPARAM")
                                  << QByteArray("SYSPARAM") << QStringLiteral("системные параметры")
                                  << QByteArray("0") << -1 << QByteArray("sysparam") << false;
        QTest::newRow("timetables") << QByteArray("timetables") << QByteArray("LX_TABLE_TIMETABLES")
                                    << QByteArray("TIMETABLES") << QStringLiteral("расписания работы")
                                    << QByteArray("3XX") << -4 << QByteArray("base") << true;
        QTest::newRow("timetable") << QByteArray("timetable") << QByteArray("LX_TABLE_TIMETABLE")
                                   << QByteArray("TIMETABLE(0)") << QStringLiteral("расписание 0")
                                   << QByteArray("300") << -4 << QByteArray("timetable") << false;
        QTest::newRow("profiles") << QByteArray("profiles") << QByteArray("LX_TABLE_PROFILES")
                                  << QByteArray("PROFILES") << QStringLiteral("профили работы")
                                  << QByteArray("4XX") << -5 << QByteArray("base") << true;
        // The single profile's name uses the "PROFILES(" prefix, as children() also expects for
        // every profile.
        QTest::newRow("profile") << QByteArray("profile") << QByteArray("LX_TABLE_PROFILE")
                                 << QByteArray("PROFILES(0)") << QStringLiteral("профиль 0")
                                 << QByteArray("400") << -5 << QByteArray("profile") << false;
        QTest::newRow("menus") << QByteArray("menus") << QByteArray("LX_TABLE_MENUS") << QByteArray("MENUS")
                               << QStringLiteral("голосовые меню") << QByteArray("5XX") << -6
                               << QByteArray("base") << true;
        QTest::newRow("menu") << QByteArray("menu") << QByteArray("LX_TABLE_MENU") << QByteArray("MENU(0)")
                              << QStringLiteral("меню 0") << QByteArray("500") << -6 << QByteArray("menu")
                              << false;
    }
    void identity()
    {
        QFETCH(QByteArray, kind);
        QFETCH(QByteArray, className);
        QFETCH(QByteArray, name);
        QFETCH(QString, description);
        QFETCH(QByteArray, code);
        QFETCH(int, image);
        QFETCH(QByteArray, editor);
        QFETCH(bool, list);

        QVERIFY(SelectModel(29));
        const auto table = newDeviceTable(kind);
        // ClassName() is wrapped in QByteArray so the texts are compared rather than the pointers.
        QCOMPARE(QByteArray(table->ClassName()), className);
        QCOMPARE(table->GetName(), name);
        QCOMPARE(table->Description, cp(description));
        QCOMPARE(table->GetValue(), code);
        QCOMPARE(int(table->ImageIndex), image);
        QCOMPARE(table->Editor, editorNamed(editor));
        // Every table is expected to start with State 1 and to be visible.
        QCOMPARE(int(table->State), 1);
        QVERIFY(table->Visible);
        // Each table is exactly one of LX_TABLE_LIST or LX_TABLE_OBJECT, as the two opposite
        // checks require.
        QCOMPARE(dynamic_cast<LX_TABLE_LIST*>(table.get()) != nullptr, list);
        QCOMPARE(dynamic_cast<LX_TABLE_OBJECT*>(table.get()) != nullptr, !list);
    }

    void children_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<QByteArray>("kind");
        QTest::addColumn<int>("count");
        QTest::addColumn<QByteArray>("lastName");
        QTest::addColumn<QByteArray>("lastCode");
        QTest::addColumn<QString>("lastCaption");
        // Expected list sizes per model. Model 29 has 15 timetables, 30 profiles and 100 menus,
        // and model 28 has the same 100 menus. Model 58 has 6 timetables, no profiles and 40
        // menus.
        QTest::newRow("29 timetables") << 29 << QByteArray("timetables") << 15 << QByteArray("TIMETABLE(14)")
                                       << QByteArray("314") << QStringLiteral("расписание 14");
        QTest::newRow("29 profiles") << 29 << QByteArray("profiles") << 30 << QByteArray("PROFILES(29)")
                                     << QByteArray("429") << QStringLiteral("профиль 29");
        QTest::newRow("29 menus") << 29 << QByteArray("menus") << 100 << QByteArray("MENU(99)")
                                  << QByteArray("599") << QStringLiteral("меню 99");
        QTest::newRow("28 menus") << 28 << QByteArray("menus") << 100 << QByteArray("MENU(99)")
                                  << QByteArray("599") << QStringLiteral("меню 99");
        QTest::newRow("58 timetables") << 58 << QByteArray("timetables") << 6 << QByteArray("TIMETABLE(5)")
                                       << QByteArray("305") << QStringLiteral("расписание 5");
        // With no profiles the loop runs zero times, and the slot returns before the last-item
        // checks. The null columns are never read.
        QTest::newRow("58 profiles") << 58 << QByteArray("profiles") << 0 << QByteArray() << QByteArray()
                                     << QString();
        QTest::newRow("58 menus") << 58 << QByteArray("menus") << 40 << QByteArray("MENU(39)")
                                  << QByteArray("539") << QStringLiteral("меню 39");
    }
    void children()
    {
        QFETCH(int, model);
        QFETCH(QByteArray, kind);
        QFETCH(int, count);
        QFETCH(QByteArray, lastName);
        QFETCH(QByteArray, lastCode);
        QFETCH(QString, lastCaption);

        QVERIFY(SelectModel(model));
        const auto list = newDeviceTable(kind);
        QCOMPARE(list->RecordCount(), count);
        // Name prefix and code base by list kind. For "menus" and n = 7 this gives "MENU(7)" and
        // code 507.
        const QByteArray prefix = kind == "timetables" ? "TIMETABLE("
            : kind == "profiles"                       ? "PROFILES("
                                                       : "MENU(";
        const int base = kind == "timetables" ? 300 : kind == "profiles" ? 400 : 500;
        // Dropping the final 's' turns "timetables", "profiles" and "menus" into the editor names
        // the children must carry.
        const QByteArray itemEditor = kind.chopped(1);
        for (int n = 0; n < count; ++n) {
            const LX_RECORD* record = list->GetRecord(n);
            // A child table is reached through the record's Type. A null result fails the row.
            const LX_TABLE* child = asTable(record->Type.get());
            QVERIFY(child);
            const QByteArray name = prefix + QByteArray::number(n) + ')';
            QCOMPARE(list->KeyAt(n), name);
            QCOMPARE(record->Key, name);
            QCOMPARE(child->GetName(), name);
            QCOMPARE(record->Code, QByteArray::number(base + n));
            QCOMPARE(child->GetValue(), QByteArray::number(base + n));
            // Each record mirrors its child table's description, and each child shows the list's
            // own image index.
            QCOMPARE(record->Description, child->Description);
            QCOMPARE(child->Editor, editorNamed(itemEditor));
            QCOMPARE(child->ImageIndex, list->ImageIndex);
        }
        // Without this return, count - 1 would be -1 for an empty list.
        if (count == 0)
            return;
        QCOMPARE(list->KeyAt(count - 1), lastName);
        QCOMPARE(list->GetRecord(count - 1)->Code, lastCode);
        QCOMPARE(list->GetRecord(count - 1)->Description, cp(lastCaption));
    }

    // The display name carries the description, and the tree node follows every change of it.
    void displayNameInTheTree_data()
    {
        QTest::addColumn<QByteArray>("kind");
        QTest::addColumn<QString>("caption");
        QTest::newRow("timetable") << QByteArray("timetables") << QStringLiteral("расписание 1");
        QTest::newRow("profile") << QByteArray("profiles") << QStringLiteral("профиль 1");
        QTest::newRow("menu") << QByteArray("menus") << QStringLiteral("меню 1");
    }
    void displayNameInTheTree()
    {
        QFETCH(QByteArray, kind);
        QFETCH(QString, caption);

        QVERIFY(SelectModel(29));
        const auto list = newDeviceTable(kind);
        // The root node takes the list's hint. Setting list->Node before BuildTree lets the list
        // fill this node and later update it.
        MemoryTreeNode root(list->GetHint(), list.get());
        list->Node = &root;
        list->BuildTree();
        QCOMPARE(root.childCount(), list->RecordCount());

        // Record 1 is chosen so its caption ends in " 1", matching the row's expected caption.
        LX_TABLE* item = asTable(list->GetRecord(1)->Type.get());
        QCOMPARE(item->GetHint(), cp(caption));
        QCOMPARE(root.child(1)->caption(), cp(caption));
        QCOMPARE(root.child(1)->imageIndex(), int(item->ImageIndex));

        // After Desc is set, the hint becomes "caption : description", and the tree node updates
        // without another BuildTree call. The node's state index is expected to be 4 after the
        // change.
        QVERIFY(item->FindRecord("Desc")->SetValue(cp(QStringLiteral("рабочие дни"))));
        const QByteArray described = cp(caption + QStringLiteral(" : рабочие дни"));
        QCOMPARE(item->GetHint(), described);
        QCOMPARE(root.child(1)->caption(), described);
        QCOMPARE(root.child(1)->stateIndex(), 4);

        RecordItemList items;
        // FillList must report the same display name as the tree.
        list->FillList(items);
        QCOMPARE(items.size(), list->RecordCount());
        QCOMPARE(items[1].caption, described);

        // Clearing Desc removes the " : " suffix and restores the bare caption.
        QVERIFY(item->FindRecord("Desc")->SetValue(QByteArray()));
        QCOMPARE(root.child(1)->caption(), cp(caption));
        // The root is declared after the list, so it is destroyed first. Clearing Node leaves the
        // list with no pointer to it.
        list->Node = nullptr;
    }

    // The menu list built for a new base is the one menu jumps name their targets in, for as long
    // as it lives.
    void menuJumpsNameTheMenusOfTheList()
    {
        QVERIFY(SelectModel(58));
        // The catalogues are rebuilt for model 58 before the list is built, so that the new list
        // takes the free place as ActionMenuList.
        RebuildActionCatalogues();
        auto menus = newDeviceTable("menus");
        QCOMPARE(ActionMenuList(), menus.get());
        LX_ACTION jump(false, false);
        QVERIFY(jump.SetValue("100312013"));
        // The parameter text names the menu by its caption in the registered list.
        QCOMPARE(jump.GetParameterText(), cp(QStringLiteral("меню 3 профиль 20, язык 3")));

        // A second list does not take over while the first lives. Destroying the second leaves the
        // registration alone; destroying the first clears it.
        auto other = newDeviceTable("menus"); // the place is taken
        QCOMPARE(ActionMenuList(), menus.get());
        other.reset();
        QCOMPARE(ActionMenuList(), menus.get());

        menus.reset();
        QVERIFY(!ActionMenuList());
        // Without a list, the menu part of the text is empty, leaving the leading blank before the
        // rest.
        QCOMPARE(jump.GetParameterText(), cp(QStringLiteral(" профиль 20, язык 3")));
    }
};

QTEST_GUILESS_MAIN(tst_tables_lists)
#include "tst_tables_lists.moc"
