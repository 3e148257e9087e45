#include "model/action_catalogues.h"
#include "model/cp1251.h"
#include "model/lx_action.h"
#include "model/lx_actions.h"
#include "model/lx_error.h"
#include "model/lx_record.h"
#include "model/lx_spec.h"
#include "model/lx_str.h"
#include "model/lx_table_list.h"
#include "model/lx_table_object.h"
#include "model/value_dialogs.h"
#include "support/capture_notifier.h"
#include "support/recording_value_dialog.h"

#include <QtTest>
#include <memory>

namespace {

QByteArray cp(const QString& text)
{
    return Cp1251::fromUnicode(text);
}

const QString kBadKind = QStringLiteral("Недопустимый тип действия");

// The message `operation` raised, readable; "no error" when it raised none.
template <class Operation> QString raised(Operation operation)
{
    try {
        operation();
    } catch (const LX_ERROR& error) {
        return Cp1251::toUnicode(error.message());
    }
    return QStringLiteral("no error");
}

QByteArrayList keysOf(const LX_TABLE& table)
{
    QByteArrayList keys;
    for (const auto& entry : table.Records)
        keys.append(entry.first);
    return keys;
}

// An action of catalogue 1 (every kind) set to `stored`.
std::unique_ptr<LX_ACTION> actionOf(
    const QByteArray& stored, bool noDefault = false, bool noUserNumber = false)
{
    auto action = std::make_unique<LX_ACTION>(noDefault, noUserNumber);
    action->SetValue(stored);
    return action;
}

// A list of `count` menus shaped like the settings base's: MENU(l) with a description record.
std::unique_ptr<LX_TABLE_LIST> menuList(int count)
{
    auto list = std::make_unique<LX_TABLE_LIST>("MENUS", "m", "5XX", nullptr);
    for (int l = 0; l < count; ++l) {
        auto menu = std::make_unique<LX_TABLE_OBJECT>("MENU(" + QByteArray::number(l) + ')',
            cp(QStringLiteral("меню ")) + QByteArray::number(l), "5", nullptr);
        menu->AddRecord(std::make_unique<LX_STR>(31, QByteArray()), "Desc", "00", "d");
        const QByteArray name = menu->Name;
        list->AddRecord(std::move(menu), name, "5", "m");
    }
    return list;
}

const QByteArrayList kAllKinds { "ACTION_DEFAULT", "ACTION_DISC", "ACTION_IGNORE", "ACTION_BADINPUT",
    "ACTION_TO_OPER", "ACTION_TO_MENU", "ACTION_REPEAT", "ACTION_BACK", "ACTION_TOP", "ACTION_XFER_USER",
    "ACTION_XFER_FIXED", "ACTION_XFER_REPEAT", "ACTION_XFER_PBX", "ACTION_LVMSG_USER", "ACTION_LVMSG_FIXED",
    "ACTION_LVMSG_LAST", "ACTION_LVMSG_PBX", "ACTION_GETMSG_USER", "ACTION_GETMSG_FIXED", "ACTION_GETMSG_PBX",
    "ACTION_DIAL" };

const QByteArrayList kAllCodes { "00", "01", "02", "03", "04", "10", "11", "12", "13", "20", "21", "22", "23",
    "30", "31", "32", "33", "40", "41", "43", "50" };

} // namespace

class tst_tables_actions : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { RebuildActionCatalogues(); }

    void catalogues_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<bool>("noDefault");
        QTest::addColumn<bool>("noUserNumber");
        QTest::addColumn<int>("count");
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QByteArray>("defaultAction");
        QTest::newRow("1") << 1 << false << false << 21 << QByteArray("ACTION_DEFAULT")
                           << QByteArray("ACTION_DEFAULT");
        QTest::newRow("2") << 2 << true << false << 20 << QByteArray("ACTION_DISC")
                           << QByteArray("ACTION_IGNORE");
        QTest::newRow("3") << 3 << false << true << 18 << QByteArray("ACTION_DEFAULT")
                           << QByteArray("ACTION_DEFAULT");
        QTest::newRow("4") << 4 << true << true << 17 << QByteArray("ACTION_DISC")
                           << QByteArray("ACTION_IGNORE");
    }
    void catalogues()
    {
        QFETCH(int, number);
        QFETCH(bool, noDefault);
        QFETCH(bool, noUserNumber);
        QFETCH(int, count);
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, defaultAction);

        const std::shared_ptr<LX_ACTIONS> catalogue = ActionCatalogueNumber(number);
        QVERIFY(catalogue);
        QCOMPARE(ActionCatalogue(noDefault, noUserNumber), catalogue);
        QCOMPARE(catalogue->RecordCount(), count);
        QCOMPARE(catalogue->KeyAt(0), first);
        QCOMPARE(catalogue->KeyAt(count - 1), QByteArray("ACTION_DIAL"));
        QCOMPARE(catalogue->DefaultAction, defaultAction);

        // The catalogue order, less the kinds the flags leave out.
        QByteArrayList expected;
        for (const QByteArray& kind : kAllKinds) {
            if (noDefault && kind == "ACTION_DEFAULT")
                continue;
            if (noUserNumber && kind.endsWith("_USER"))
                continue;
            expected.append(kind);
        }
        QCOMPARE(keysOf(*catalogue), expected);
        for (const auto& entry : catalogue->Records)
            QCOMPARE(entry.second->Key, entry.first);
        QVERIFY(!ActionCatalogueNumber(0));
        QVERIFY(!ActionCatalogueNumber(5));
    }

    void catalogueCodes()
    {
        const std::shared_ptr<LX_ACTIONS> catalogue = ActionCatalogueNumber(1);
        QByteArrayList codes;
        for (const auto& entry : catalogue->Records)
            codes.append(entry.second->Code);
        QCOMPARE(codes, kAllCodes);
        QCOMPARE(catalogue->IndexOfCode("42"), -1);
    }

    void kinds_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QByteArray>("parameterClass");
        QTest::addColumn<QByteArray>("parameterDefault");
        QTest::addColumn<int>("minLength");
        QTest::addColumn<int>("maxLength");
        QTest::addColumn<QByteArray>("groups"); // the group of each combination offered
        QTest::newRow("default") << QByteArray("ACTION_DEFAULT")
                                 << QStringLiteral("Действие по умолчанию (из профиля)")
                                 << QByteArray("LX_TYPE") << QByteArray() << 0 << 0 << QByteArray();
        QTest::newRow("menu") << QByteArray("ACTION_TO_MENU") << QStringLiteral("Перейти к другому меню")
                              << QByteArray("LX_CODE") << QByteArray("0000001") << 7 << 7 << QByteArray("00");
        QTest::newRow("xfer fixed") << QByteArray("ACTION_XFER_FIXED")
                                    << QStringLiteral("Перевести вызов на фиксированный  номер")
                                    << QByteArray("LX_CODE") << QByteArray() << 0 << 20 << QByteArray();
        QTest::newRow("lvmsg user") << QByteArray("ACTION_LVMSG_USER")
                                    << QStringLiteral("Оставить сообщение на номер  от пользователя")
                                    << QByteArray("LX_TYPE") << QByteArray() << 0 << 0 << QByteArray();
        QTest::newRow("lvmsg fixed") << QByteArray("ACTION_LVMSG_FIXED")
                                     << QStringLiteral("Оставить сообщение  на фиксированный номер")
                                     << QByteArray("LX_CODE") << QByteArray() << 0 << 20 << QByteArray();
        QTest::newRow("lvmsg last") << QByteArray("ACTION_LVMSG_LAST")
                                    << QStringLiteral("Оставить сообщение на  номер перевода")
                                    << QByteArray("LX_TYPE") << QByteArray() << 0 << 0 << QByteArray();
        QTest::newRow("lvmsg pbx") << QByteArray("ACTION_LVMSG_PBX")
                                   << QStringLiteral("Оставить сообщение  на номер  от УАТС")
                                   << QByteArray("LX_TYPE") << QByteArray() << 0 << 0 << QByteArray();
        QTest::newRow("getmsg fixed")
            << QByteArray("ACTION_GETMSG_FIXED") << QStringLiteral("Читать сообщения - фиксированный номер")
            << QByteArray("LX_CODE") << QByteArray() << 0 << 20 << QByteArray();
        QTest::newRow("dial") << QByteArray("ACTION_DIAL") << QStringLiteral("Набор строки цифр")
                              << QByteArray("LX_CODE") << QByteArray() << 0 << 30
                              << QByteArray("00111111111333");
    }
    void kinds()
    {
        QFETCH(QByteArray, name);
        QFETCH(QString, description);
        QFETCH(QByteArray, parameterClass);
        QFETCH(QByteArray, parameterDefault);
        QFETCH(int, minLength);
        QFETCH(int, maxLength);
        QFETCH(QByteArray, groups);

        const LX_RECORD* kind = ActionCatalogueNumber(1)->FindRecord(name);
        QVERIFY(kind);
        QCOMPARE(kind->Description, cp(description));
        QCOMPARE(QByteArray(kind->Type->ClassName()), parameterClass);
        if (parameterClass != "LX_CODE")
            return;
        QCOMPARE(kind->Type->Default, parameterDefault);
        QCOMPARE(kind->Type->GetValue(), parameterDefault);
        QCOMPARE(kind->Type->MinLength, minLength);
        QCOMPARE(kind->Type->MaxLength, maxLength);
        QByteArray entryGroups;
        for (const LX_RECORD_SPEC* entry : kind->Type->Spec->Entries())
            entryGroups += entry->Group;
        QCOMPARE(entryGroups, groups);
    }

    void fillListOffersEveryKind()
    {
        const std::shared_ptr<LX_ACTIONS> catalogue = ActionCatalogueNumber(4);
        RecordItemList list { RecordItem { "stale", nullptr } };
        catalogue->FillList(list);
        QCOMPARE(list.size(), 17);
        for (int i = 0; i < list.size(); ++i) {
            QCOMPARE(list[i].record, catalogue->GetRecord(i));
            QCOMPARE(list[i].caption, catalogue->GetRecord(i)->Description);
        }
        QCOMPARE(list[0].caption, cp(QStringLiteral("Разорвать соединение")));
    }

    void newAction_data()
    {
        QTest::addColumn<bool>("noDefault");
        QTest::addColumn<bool>("noUserNumber");
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<int>("position");
        QTest::newRow("menu key") << false << false << QByteArray("ACTION_DEFAULT") << QByteArray("00") << 0;
        QTest::newRow("profile key") << true << false << QByteArray("ACTION_IGNORE") << QByteArray("02") << 1;
        QTest::newRow("menu") << false << true << QByteArray("ACTION_DEFAULT") << QByteArray("00") << 0;
        QTest::newRow("profile") << true << true << QByteArray("ACTION_IGNORE") << QByteArray("02") << 1;
    }
    void newAction()
    {
        QFETCH(bool, noDefault);
        QFETCH(bool, noUserNumber);
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, stored);
        QFETCH(int, position);

        const LX_ACTION action(noDefault, noUserNumber);
        QCOMPARE(action.Catalogue, ActionCatalogue(noDefault, noUserNumber));
        QCOMPARE(action.GetName(), name);
        QCOMPARE(action.GetValue(), stored);
        QCOMPARE(action.GetText(), QByteArray("NULL"));
        QCOMPARE(action.GetInt(), position);
        QVERIFY(!action.Parameter);
        QCOMPARE(action.RangeMessage, cp(kBadKind));
        QCOMPARE(QByteArray(action.ClassName()), QByteArray("LX_ACTION"));
        QCOMPARE(action.GetHint(), action.Catalogue->GetRecord(position)->Description);
    }

    // Stored forms read back: the kind by its code, then the parameter.
    void setValue_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QByteArray>("shown");
        QTest::newRow("hang up") << QByteArray("00") << QByteArray("01") << QByteArray("ACTION_DISC")
                                 << QByteArray("01") << QByteArray("NULL");
        QTest::newRow("new number, same kind")
            << QByteArray("21123") << QByteArray("21555") << QByteArray("ACTION_XFER_FIXED")
            << QByteArray("21555") << QByteArray("555");
        QTest::newRow("menu jump") << QByteArray("00") << QByteArray("100512013")
                                   << QByteArray("ACTION_TO_MENU") << QByteArray("100512013")
                                   << QByteArray("0512013");
        QTest::newRow("menu jump at its default")
            << QByteArray("01") << QByteArray("10") << QByteArray("ACTION_TO_MENU") << QByteArray("100000001")
            << QByteArray("0000001");
        QTest::newRow("same kind, no parameter text: default")
            << QByteArray("100512013") << QByteArray("10") << QByteArray("ACTION_TO_MENU")
            << QByteArray("100000001") << QByteArray("0000001");
        QTest::newRow("kind change starts the parameter afresh")
            << QByteArray("21123") << QByteArray("31") << QByteArray("ACTION_LVMSG_FIXED") << QByteArray("31")
            << QByteArray();
        QTest::newRow("dial string") << QByteArray("00") << QByteArray("50*6*7123")
                                     << QByteArray("ACTION_DIAL") << QByteArray("50*6*7123")
                                     << QByteArray("*6*7123");
        QTest::newRow("parameter dropped")
            << QByteArray("21123") << QByteArray("02") << QByteArray("ACTION_IGNORE") << QByteArray("02")
            << QByteArray("NULL");
        QTest::newRow("extra text without a parameter is ignored")
            << QByteArray("00") << QByteArray("01999") << QByteArray("ACTION_DISC") << QByteArray("01")
            << QByteArray("NULL");
    }
    void setValue()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, stored);
        QFETCH(QByteArray, shown);

        auto action = actionOf(before);
        QCOMPARE(action->GetValue(), before);
        QVERIFY(action->SetValue(text));
        QCOMPARE(action->GetName(), name);
        QCOMPARE(action->GetValue(), stored);
        QCOMPARE(action->GetText(), shown);
        QCOMPARE(action->GetInt(), action->Catalogue->IndexOfKey(name));
        QCOMPARE(action->Description, action->Catalogue->FindRecord(name)->Description);
    }

    void refusals_data()
    {
        QTest::addColumn<int>("catalogue");
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QByteArray>("argument");
        QTest::addColumn<QString>("message");
        const QString length = QStringLiteral("Недопустимая длина строки");
        const QString character = QStringLiteral("Недопустимый символ");
        QTest::newRow("code 42") << 1 << QByteArray("01") << "SetValue" << QByteArray("42") << kBadKind;
        QTest::newRow("empty text") << 1 << QByteArray("01") << "SetValue" << QByteArray() << kBadKind;
        QTest::newRow("one character") << 1 << QByteArray("01") << "SetValue" << QByteArray("1") << kBadKind;
        QTest::newRow("default left out")
            << 2 << QByteArray("01") << "SetValue" << QByteArray("00") << kBadKind;
        QTest::newRow("caller number left out")
            << 4 << QByteArray("01") << "SetValue" << QByteArray("20") << kBadKind;
        QTest::newRow("SetInt -1") << 1 << QByteArray("01") << "SetInt" << QByteArray("-1") << kBadKind;
        QTest::newRow("SetInt past the end")
            << 4 << QByteArray("01") << "SetInt" << QByteArray("17") << kBadKind;
        QTest::newRow("SetInt huge") << 1 << QByteArray("01") << "SetInt" << QByteArray("4294967296")
                                     << kBadKind;
        QTest::newRow("unknown name")
            << 1 << QByteArray("01") << "SetName" << QByteArray("ACTION_NONE") << kBadKind;
        QTest::newRow("name left out")
            << 3 << QByteArray("01") << "SetName" << QByteArray("ACTION_XFER_USER") << kBadKind;
        // A refused parameter leaves kind and parameter as they were.
        QTest::newRow("short menu jump")
            << 1 << QByteArray("01") << "SetValue" << QByteArray("10123") << length;
        QTest::newRow("menu jump with a letter")
            << 1 << QByteArray("100000001") << "SetValue" << QByteArray("10000000a") << character;
        QTest::newRow("number with a star")
            << 1 << QByteArray("21123") << "SetValue" << QByteArray("21*5") << character;
        QTest::newRow("number too long, kind change")
            << 1 << QByteArray("41777") << "SetValue" << QByteArray("21123456789012345678901") << length;
        QTest::newRow("parameter text on a menu jump")
            << 1 << QByteArray("100000001") << "SetText" << QByteArray("12") << length;
    }
    void refusals()
    {
        QFETCH(int, catalogue);
        QFETCH(QByteArray, before);
        QFETCH(QString, operation);
        QFETCH(QByteArray, argument);
        QFETCH(QString, message);

        auto action = actionOf(before, catalogue == 2 || catalogue == 4, catalogue >= 3);
        QCOMPARE(action->GetValue(), before);
        const QByteArray name = action->GetName();
        const QString got = raised([&] {
            if (operation == "SetValue")
                action->SetValue(argument);
            else if (operation == "SetInt")
                action->SetInt(argument.toLongLong());
            else if (operation == "SetText")
                action->SetText(argument);
            else
                action->SetName(argument);
        });
        QCOMPARE(got, message);
        QCOMPARE(action->GetName(), name);
        QCOMPARE(action->GetValue(), before);
    }

    // Through a record the refusal becomes a message box and nothing changes.
    void recordShowsARefusal()
    {
        CaptureNotifier notifier;
        LX_TABLE_OBJECT table("T", "t", "1", nullptr);
        LX_RECORD* record
            = table.AddRecord(actionOf("21123"), "ActionTO", "100", cp(QStringLiteral("Действие - таймаут")));
        QVERIFY(!record->SetValue("10123"));
        QCOMPARE(notifier.messages,
            QByteArrayList {
                cp(QStringLiteral("ActionTO (Действие - таймаут) : Недопустимая длина строки")) });
        QCOMPARE(record->GetValue(), QByteArray("21123"));
        QVERIFY(!record->Modified);
        QCOMPARE(int(table.State), 1);

        QVERIFY(record->SetValue("42") == false);
        QCOMPARE(notifier.takeLast(), cp(QStringLiteral("ActionTO (Действие - таймаут) : ")) + cp(kBadKind));

        QVERIFY(record->SetValue("100512013"));
        QVERIFY(record->Modified);
        QCOMPARE(int(table.State), 4);
    }

    void setNameOfTheCurrentKindChangesNothing()
    {
        auto action = actionOf("21123");
        QVERIFY(!action->SetName("ACTION_XFER_FIXED"));
        QCOMPARE(action->GetValue(), QByteArray("21123"));
        // Another kind, named in other letter case: the catalogue's spelling is taken and the
        // parameter starts at its default.
        QVERIFY(action->SetName("action_to_menu"));
        QCOMPARE(action->GetName(), QByteArray("ACTION_TO_MENU"));
        QCOMPARE(action->GetValue(), QByteArray("100000001"));
    }

    void setIntWalksTheCatalogue()
    {
        LX_ACTION action(true, true);
        for (int n = action.Catalogue->RecordCount() - 1; n >= 0; --n) {
            QVERIFY(action.SetInt(n));
            QCOMPARE(action.GetInt(), n);
            QCOMPARE(action.GetName(), action.Catalogue->KeyAt(n));
            QCOMPARE(action.GetValue().left(2), action.Catalogue->GetRecord(n)->Code);
        }
        QVERIFY(!action.SetInt(0)); // already that kind
    }

    void textAndKeysFollowTheParameter()
    {
        auto action = actionOf("01");
        QVERIFY(!action->SetText("123"));
        QVERIFY(!action->IsKeyAllowed('1', QByteArray()));
        QCOMPARE(action->GetValue(), QByteArray("01"));

        QVERIFY(action->SetValue("21"));
        QVERIFY(action->SetText("123"));
        QCOMPARE(action->GetValue(), QByteArray("21123"));
        QVERIFY(action->IsKeyAllowed('5', "123"));
        QVERIFY(!action->IsKeyAllowed('*', "123"));
        QVERIFY(!action->IsKeyAllowed('5', QByteArray(20, '1')));

        QVERIFY(action->SetValue("50"));
        QVERIFY(action->IsKeyAllowed('*', "12"));
    }

    void parameterHint()
    {
        QCOMPARE(actionOf("21")->GetParameterHint(),
            cp(QStringLiteral("Строка из цифр. Длина строки -  от 0 до 20 символов.")));
        QCOMPARE(actionOf("50")->GetParameterHint(),
            cp(QStringLiteral(
                "Строка из цифр и специальных комбинаций. Длина строки -  от 0 до 30 символов.")));
        QCOMPARE(actionOf("01")->GetParameterHint(), QByteArray("description"));
    }

    void parameterText_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("text");
        QTest::newRow("menu 0") << QByteArray("100000001") << QStringLiteral("меню 0");
        QTest::newRow("menu with a description")
            << QByteArray("100200001") << QStringLiteral("меню 2 : справка");
        QTest::newRow("profile and language")
            << QByteArray("100112013") << QStringLiteral("меню 1 профиль 20, язык 3");
        QTest::newRow("language only") << QByteArray("100100012") << QStringLiteral("меню 1, язык 2");
        QTest::newRow("no such menu") << QByteArray("109912013") << QStringLiteral(" профиль 20, язык 3");
        QTest::newRow("other kind: its number") << QByteArray("21123") << QStringLiteral("123");
        QTest::newRow("no parameter") << QByteArray("01") << QStringLiteral("NULL");
    }
    void parameterText()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QString, text);

        auto menus = menuList(3);
        static_cast<LX_TABLE*>(menus->GetRecord(2)->Type.get())
            ->FindRecord("Desc")
            ->SetValue(cp(QStringLiteral("справка")));
        SetActionMenuList(menus.get());
        QCOMPARE(Cp1251::toUnicode(actionOf(stored)->GetParameterText()), text);
        SetActionMenuList(nullptr);
    }

    void parameterTextWithoutMenus()
    {
        QVERIFY(!ActionMenuList());
        QCOMPARE(Cp1251::toUnicode(actionOf("100112013")->GetParameterText()),
            QStringLiteral(" профиль 20, язык 3"));
    }

    void showEditorOpensTheParameterDialog()
    {
        RecordingValueDialog gotoMenu;
        RecordingValueDialog spec;
        ValueDialog* previousGoto = ValueDialogs::installGotoMenu(&gotoMenu);
        ValueDialog* previousSpec = ValueDialogs::installSpec(&spec);
        RebuildActionCatalogues(); // the kinds take the dialogs installed now

        QObject parent;
        QObject target;
        auto jump = actionOf("100000001");
        jump->ShowEditor(&parent, &target);
        QCOMPARE(gotoMenu.calls, QByteArrayList({ "parent", "front", "target", "load", "showModal" }));
        QCOMPARE(gotoMenu.loaded, jump.get());
        QCOMPARE(gotoMenu.target, &target);

        auto dial = actionOf("50");
        dial->ShowEditor(nullptr, &target);
        QCOMPARE(spec.calls, QByteArrayList({ "front", "target", "load", "showModal" }));
        QCOMPARE(spec.loaded, dial.get());

        spec.calls.clear();
        gotoMenu.calls.clear();
        actionOf("01")->ShowEditor(&parent, &target);
        QVERIFY(spec.calls.isEmpty());
        QVERIFY(gotoMenu.calls.isEmpty());

        ValueDialogs::installGotoMenu(previousGoto);
        ValueDialogs::installSpec(previousSpec);
        RebuildActionCatalogues();
    }

    // Rebuilding the catalogues (a new settings base) never strands an action that still lives.
    void actionsOutliveARebuild()
    {
        auto action = actionOf("21123");
        const std::shared_ptr<LX_ACTIONS> old = action->Catalogue;
        RebuildActionCatalogues();
        QVERIFY(ActionCatalogueNumber(1) != old);
        QCOMPARE(action->GetValue(), QByteArray("21123"));
        QVERIFY(action->SetValue("100512013"));
        QCOMPARE(action->GetValue(), QByteArray("100512013"));
        QCOMPARE(LX_ACTION(false, false).Catalogue, ActionCatalogueNumber(1));
    }

    void rebuildForgetsTheMenuList()
    {
        auto menus = menuList(1);
        SetActionMenuList(menus.get());
        RebuildActionCatalogues();
        QVERIFY(!ActionMenuList());
    }
};

QTEST_GUILESS_MAIN(tst_tables_actions)
#include "tst_tables_actions.moc"
