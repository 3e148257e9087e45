/*
 * Qt Test cases for the profile editor Ted_profile, set up like the menu cases: EditorBase builds
 * a model's base, a new editor loads one profile table, and rec() and choose() work on that table.
 * The cases check control binding, the catalogue each action list offers, and how each action kind
 * shows its parameter box and button. They also cover committing on focus loss, refused values,
 * the special-sequence and menu-jump dialogs scripted through m_base, the language and index
 * lists, and copying from another profile. open() must run first in each case; cleanup() frees the
 * editor before the base.
 */
#include "ui/editors/action_group.h"
#include "ui/editors/copy_from_list.h"
#include "ui/editors/ted_profile.h"
#include "model/lx_action.h"
#include "model/lx_actions.h"
#include "settings_editor_fixture.h"
#include "support/capture_notifier.h"
#include "support/typing.h"
#include "tables/lx_table_profiles.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>
#include <memory>

namespace {

// Finds the position of kind `name` in the catalogue of the record's action type. A record whose
// type is not an LX_ACTION gives -1, which leaves a combo box with no current line.
int indexOfKind(const LX_RECORD* record, const char* name)
{
    const auto* action = dynamic_cast<const LX_ACTION*>(record->Type.get());
    return action ? action->Catalogue->IndexOfKey(name) : -1;
}

// Texts of every line of the list, in order, so whole catalogues can be searched and counted.
QStringList itemsOf(const QComboBox* list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items.append(list->itemText(i));
    return items;
}

} // namespace

class tst_editors_profile : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<EditorBase> m_base;
    std::unique_ptr<Ted_profile> m_editor;
    LX_TABLE* m_table = nullptr;

    // Builds a new base for the model and binds a new editor to profile `profile`, which is 2
    // unless given.
    void open(int model, int profile = 2)
    {
        m_base = std::make_unique<EditorBase>(model);
        m_editor = std::make_unique<Ted_profile>();
        m_table = EditorBase::child(m_base->base().profiles, profile);
        m_editor->LoadTable(m_table);
    }
    LX_RECORD* rec(const char* key) { return m_table->FindRecord(key); }
    // Chooses the kind `name` in the group of `code`, as a user picking the line.
    ActionGroup* choose(const char* code, const char* name)
    {
        ActionGroup* group = m_editor->actionGroup(code);
        // Setting the index fires the list's change handler, which stores the kind in the record
        // at once.
        group->list->setCurrentIndex(indexOfKind(group->record(), name));
        return group;
    }

private slots:
    // Runs after each test function; the editor goes before the base whose tables it shows.
    void cleanup()
    {
        m_editor.reset();
        m_base.reset();
    }

    void controlsAreBoundToTheirRecords_data()
    {
        QTest::addColumn<int>("model");
        QTest::newRow("LX3103/3106") << 29;
        QTest::newRow("LX3103USB/3106USB") << 28;
    }
    void controlsAreBoundToTheirRecords()
    {
        QFETCH(int, model);
        open(model);
        // The values are set after the first load and shown by the reload.
        rec("Desc")->SetText("'zal'");
        rec("OperNum")->SetText("105");
        rec("Language")->SetInt(3);
        rec("MenuOperNA")->SetInt(42);
        m_editor->LoadTable(m_table);

        // me_113 and cb_113 are both bound to ActionFAX, because the box edits that action's
        // parameter. The PBX command actions take codes 200 and up.
        const std::pair<const char*, const char*> bound[] = { { "ed_00", "Desc" }, { "cb_01", "TopMenu" },
            { "cb_02", "Language" }, { "me_03", "NRingsToPickup" }, { "me_04", "OperNum" },
            { "me_31", "Wait1stDigit" }, { "me_32", "WaitInterDigit" }, { "me_33", "WaitForAnswer" },
            { "cb_41", "MenuBadInput" }, { "cb_48", "MenuOperNA" }, { "cb_100", "ActionTO" },
            { "cb_101", "ActionDTMF[1]" }, { "cb_110", "ActionDTMF[0]" }, { "cb_113", "ActionFAX" },
            { "cb_200", "PBXCmdActions[0]" }, { "cb_209", "PBXCmdActions[9]" }, { "me_113", "ActionFAX" } };
        for (const auto& [name, key] : bound) {
            auto* control = m_editor->findChild<QWidget*>(QString::fromLatin1(name));
            QVERIFY2(control, name);
            QCOMPARE(TLX_EDITOR::boundRecord(control), rec(key));
        }
        QVERIFY(m_editor->findChild<QToolButton*>(QStringLiteral("bt_113")));
        // The 14 event groups 100 to 113 plus the ten PBX command groups 200 to 209 give 24.
        QCOMPARE(m_editor->actionGroups.size(), 24);
        QCOMPARE(m_editor->ed_00->text(), QStringLiteral("zal"));
        QCOMPARE(m_editor->me_04->text(), QStringLiteral("105"));
        // Language 3 sits on line index 2, so the language lines count from 1.
        QCOMPARE(m_editor->cb_02->currentIndex(), 2);
        QCOMPARE(m_editor->cb_01->count(), currentModel().MenuCount());
        // cb_4x[7] is cb_48 (MenuOperNA), which shows the value 42 at index 42.
        QCOMPARE(m_editor->cb_4x[7]->currentIndex(), 42);
        QCOMPARE(m_editor->cb_4x[7]->currentText(), QStringLiteral("меню 42"));
        QCOMPARE(m_editor->stCaption->text(), QStringLiteral("профиль 2 : zal"));
        QCOMPARE(m_editor->PageControl1->count(), 5);

        // Each group keeps its children in the order button, label, list, box.
        ActionGroup* group = m_editor->actionGroup("113");
        // FindDirectChildrenOnly keeps widgets nested deeper out of the order check.
        const QList<QWidget*> children = group->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        QCOMPARE(children, (QList<QWidget*> { group->button, group->label, group->list, group->box }));
    }

    // The key actions offer the caller-number kinds and no default; the others neither.
    void actionListsFollowTheirCatalogues()
    {
        open(29);
        const QStringList key = itemsOf(m_editor->actionGroup("105")->list);
        const QStringList timeout = itemsOf(m_editor->actionGroup("100")->list);
        QVERIFY(key.contains(QStringLiteral("Перевести вызов на номер от пользователя")));
        QVERIFY(!key.contains(QStringLiteral("Действие по умолчанию (из профиля)")));
        QVERIFY(!timeout.contains(QStringLiteral("Перевести вызов на номер от пользователя")));
        QVERIFY(!timeout.contains(QStringLiteral("Действие по умолчанию (из профиля)")));
        // The timeout list holds 17 kinds.
        QCOMPARE(timeout.size(), 17);
        // A new profile's key action shows "Игнорировать событие", and each action list shows up
        // to 20 lines before scrolling.
        QCOMPARE(m_editor->actionGroup("105")->list->currentText(), QStringLiteral("Игнорировать событие"));
        QCOMPARE(m_editor->actionGroup("105")->list->maxVisibleItems(), 20);
    }

    void actionGroupShapes_data()
    {
        QTest::addColumn<QByteArray>("kind");
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<bool>("box");
        QTest::addColumn<bool>("button");
        // Each row gives the kind, the code it is stored as in ActionDTMF[4], and whether the box
        // and the button are shown.
        QTest::newRow("hang up") << QByteArray("ACTION_DISC") << QByteArray("01") << false << false;
        QTest::newRow("fixed transfer")
            << QByteArray("ACTION_XFER_FIXED") << QByteArray("21") << true << false;
        QTest::newRow("dial string") << QByteArray("ACTION_DIAL") << QByteArray("50") << true << true;
    }
    void actionGroupShapes()
    {
        QFETCH(QByteArray, kind);
        QFETCH(QByteArray, stored);
        QFETCH(bool, box);
        QFETCH(bool, button);
        open(29);
        // isVisible and the focus checks need the window shown and active with page 1 current;
        // isHidden alone would not.
        QVERIFY(showActive(m_editor.get()));
        m_editor->PageControl1->setCurrentIndex(1);
        ActionGroup* group = choose("104", kind.constData());
        QCOMPARE(rec("ActionDTMF[4]")->GetValue(), stored);
        QCOMPARE(m_table->State, qint8(4));
        // The list's tooltip follows the chosen line.
        QCOMPARE(group->list->toolTip(), group->list->currentText());
        QCOMPARE(group->box->isVisible(), box);
        QCOMPARE(group->box->isEnabled(), box);
        QCOMPARE(group->button->isVisible(), button);
        // A newly chosen kind starts with an empty parameter.
        QVERIFY(group->box->text().isEmpty());
        if (box) {
            // Choosing a kind with a parameter moves the focus into the box, and the box's tooltip
            // is the action's parameter hint.
            QCOMPARE(QApplication::focusWidget(), group->box);
            QCOMPARE(group->box->toolTip(),
                u(static_cast<LX_ACTION*>(rec("ActionDTMF[4]")->Type.get())->GetParameterHint()));
        }
        if (button) {
            QCOMPARE(group->button->text(), QStringLiteral("*#"));
            QCOMPARE(group->button->toolTip(), QStringLiteral("Редактор спец. комбинаций"));
        }
    }

    // A fixed number is typed through the parameter's filter and stored when the box is left.
    void parameterCommitsOnLeavingAndRefusesWhatItMust()
    {
        open(29);
        QVERIFY(showActive(m_editor.get()));
        ActionGroup* group = choose("103", "ACTION_XFER_FIXED");
        focusOn(group->box);
        // The box's filter drops '*' and 'a', so "12*3a4" becomes "1234".
        typeText(group->box, QStringLiteral("12*3a4"));
        QCOMPARE(group->box->text(), QStringLiteral("1234"));
        focusOn(m_editor->actionGroup("104")->list);
        // Leaving stores the kind code and the parameter together: "21" plus "1234" gives
        // "211234".
        QCOMPARE(rec("ActionDTMF[3]")->GetValue(), QByteArray("211234"));

        // Too long for the parameter (pasted past the filter): one message, the old value stays.
        CaptureNotifier notifier;
        focusOn(group->box);
        // setText skips the key filter, so only the check at commit can refuse these 21 fives.
        group->box->setText(QString(21, QLatin1Char('5')));
        leaveTo(m_editor->actionGroup("104")->list);
        QCOMPARE(notifier.messages.size(), 1);
        QVERIFY(notifier.messages[0].startsWith("ActionDTMF[3] ("));
        QCOMPARE(rec("ActionDTMF[3]")->GetValue(), QByteArray("211234"));
        // QTRY_COMPARE polls because the focus may come back only after pending events. The box
        // then shows the stored "1234" again.
        QTRY_COMPARE(QApplication::focusWidget(), group->box);
        QCOMPARE(group->box->text(), QStringLiteral("1234"));
    }

    void dialStringButtonOpensTheSequenceEditor()
    {
        open(29);
        QVERIFY(showActive(m_editor.get()));
        ActionGroup* group = choose("111", "ACTION_DIAL");
        // The scripted sequence editor writes "12*93" into the box it opens on. shows, target and
        // loaded record how it was opened.
        m_base->spec.answer
            = [](LX_TYPE*, QObject* target) { static_cast<QLineEdit*>(target)->setText("12*93"); };
        group->button->click();
        QCOMPARE(m_base->spec.shows, 1);
        QCOMPARE(m_base->spec.target, group->box);
        // It opens on ActionSTAR's type, the record of group 111.
        QCOMPARE(m_base->spec.loaded, rec("ActionSTAR")->Type.get());
        QCOMPARE(group->box->text(), QStringLiteral("12*93"));
        focusOn(group->box);
        focusOn(m_editor->actionGroup("112")->list);
        // The text reaches the box first. The record gets "50" plus "12*93" only when the box
        // loses focus.
        QCOMPARE(rec("ActionSTAR")->GetValue(), QByteArray("5012*93"));
    }

    // A menu jump is chosen in its dialog, never typed; what the dialog leaves marks the table.
    void menuJumpGoesThroughItsDialog()
    {
        open(29);
        QVERIFY(showActive(m_editor.get()));
        ActionGroup* group = choose("113", "ACTION_TO_MENU");
        // Choosing the jump stores "100000001" at once, and the box shows "меню 0".
        QCOMPARE(rec("ActionFAX")->GetValue(), QByteArray("100000001"));
        QCOMPARE(group->box->text(), QStringLiteral("меню 0"));
        QCOMPARE(group->box->toolTip(), QStringLiteral("меню 0"));
        QCOMPARE(group->button->text(), QStringLiteral("..."));
        QCOMPARE(group->button->toolTip(), QStringLiteral("Выбрать меню"));
        QVERIFY(!group->button->isHidden());
        // Typed text is ignored; the box only shows the jump.
        typeText(group->box, QStringLiteral("5"));
        QCOMPARE(group->box->text(), QStringLiteral("меню 0"));

        // State is put back to 1 so the check below shows that the dialog's result marked the
        // table.
        m_table->State = 1;
        // The scripted dialog sets the value text to "1210302". The record then holds "10"
        // followed by it, and the box reads "меню 12 профиль 03".
        m_base->gotoMenu.answer = [](LX_TYPE* value, QObject*) { value->SetText("1210302"); };
        // A double click on the box opens the same dialog as the button.
        QTest::mouseDClick(group->box, Qt::LeftButton);
        QCOMPARE(m_base->gotoMenu.shows, 1);
        QCOMPARE(m_base->gotoMenu.loaded, rec("ActionFAX")->Type.get());
        QCOMPARE(rec("ActionFAX")->GetValue(), QByteArray("101210302"));
        QVERIFY(rec("ActionFAX")->Modified);
        QCOMPARE(m_table->State, qint8(4));
        QCOMPARE(group->box->text(), QStringLiteral("меню 12 профиль 03"));

        // Leaving the box stores nothing; a cancelled dialog changes nothing.
        focusOn(group->box);
        focusOn(m_editor->actionGroup("112")->list);
        QCOMPARE(rec("ActionFAX")->GetValue(), QByteArray("101210302"));
        // With no answer set, the dialog returns without touching the value. shows reaching 2
        // shows that the button did open it.
        m_base->gotoMenu.answer = nullptr;
        group->button->click();
        QCOMPARE(m_base->gotoMenu.shows, 2);
        QCOMPARE(rec("ActionFAX")->GetValue(), QByteArray("101210302"));
    }

    void languageListMapsItsLines()
    {
        open(29);
        CaptureNotifier notifier;
        // Line index 1 stores language 2.
        m_editor->cb_02->setCurrentIndex(1);
        QCOMPARE(rec("Language")->GetText(), QByteArray("2"));
        m_editor->cb_02->setCurrentIndex(3); // the empty fourth line: language 4
        QCOMPARE(notifier.messages.size(), 1);
        QVERIFY(notifier.messages[0].startsWith("Language ("));
        QCOMPARE(rec("Language")->GetText(), QByteArray("2"));
        QCOMPARE(m_editor->cb_02->currentIndex(), 1);
    }

    void indexListsCommitOnChangeAndIgnoreTyping()
    {
        open(29);
        // cb_4x[0] is MenuBadInput. The index lists commit on each change without waiting for
        // focus loss.
        m_editor->cb_4x[0]->setCurrentIndex(17);
        QCOMPARE(rec("MenuBadInput")->GetInt(), 17);
        m_editor->cb_01->setCurrentIndex(5);
        QCOMPARE(rec("TopMenu")->GetInt(), 5);
        // Typed letters pick no line: cb_01 stays on 5, and the copy list stays with no line.
        typeText(m_editor->cb_01, QStringLiteral("м9"));
        QCOMPARE(m_editor->cb_01->currentIndex(), 5);
        typeText(m_editor->cb_Copy, QStringLiteral("п"));
        QCOMPARE(m_editor->cb_Copy->currentIndex(), -1);
    }

    void textBoxRefusalKeepsTheValueAndTheFocus()
    {
        open(29);
        QVERIFY(showActive(m_editor.get()));
        CaptureNotifier notifier;
        focusOn(m_editor->me_32);
        // "0" is refused for WaitInterDigit with one message. The record keeps "5", the box shows
        // "5" again, and the focus comes back.
        m_editor->me_32->setText(QStringLiteral("0"));
        leaveTo(m_editor->me_31);
        QCOMPARE(notifier.messages.size(), 1);
        QCOMPARE(rec("WaitInterDigit")->GetText(), QByteArray("5"));
        QTRY_COMPARE(QApplication::focusWidget(), m_editor->me_32);
        QCOMPARE(m_editor->me_32->text(), QStringLiteral("5"));
    }

    void copyFromADescribedProfile()
    {
        open(29, 5);
        LX_TABLE* source = EditorBase::child(m_base->base().profiles, 2);
        source->FindRecord("Desc")->SetText("'night'");
        source->FindRecord("ActionDTMF[5]")->SetValue("21555");
        source->FindRecord("TopMenu")->SetInt(7);
        m_editor->LoadTable(m_table);
        // Model 29's copy list has 30 lines, none current, with 20 shown before scrolling.
        QCOMPARE(m_editor->cb_Copy->count(), 30);
        QCOMPARE(m_editor->cb_Copy->currentIndex(), -1);
        QCOMPARE(m_editor->cb_Copy->maxVisibleItems(), 20);

        {
            // The No run is in its own scope, so only one ScriptedModals exists at a time.
            ScriptedModals modals;
            modals.answerQuestion(ModalResult::No);
            emit m_editor->cb_Copy->activated(2);
            QCOMPARE(modals.seen,
                QStringList { QStringLiteral("Копировать данные из профиля 2 : night в профиль 5?") });
            // After No, TopMenu keeps 0 instead of the source's 7.
            QCOMPARE(rec("TopMenu")->GetInt(), 0);
        }
        ScriptedModals modals;
        modals.answerQuestion(ModalResult::Yes);
        emit m_editor->cb_Copy->activated(2);
        QVERIFY(modals.done());
        for (int i = 0; i < m_table->RecordCount(); ++i)
            QCOMPARE(m_table->GetRecord(i)->GetValue(), source->GetRecord(i)->GetValue());
        QCOMPARE(m_editor->stCaption->text(), QStringLiteral("профиль 5 : night"));
        QCOMPARE(m_editor->ed_00->text(), QStringLiteral("night"));
        // Group 105 shows the fixed number "555" out of the copied "21555".
        QCOMPARE(m_editor->actionGroup("105")->box->text(), QStringLiteral("555"));
        // The copy list goes back to no line after copying.
        QCOMPARE(m_editor->cb_Copy->currentIndex(), -1);
    }

    // Loading another profile rebinds every control; nothing of the first one changes.
    void reloadingRebindsWithoutCommitting()
    {
        open(29, 1);
        // Profile 1 is changed directly, then profile 4 is loaded. Profile 1 keeps "21777", group
        // 101 is bound to profile 4's record with its box hidden, and profile 4's State stays 1.
        rec("ActionDTMF[1]")->SetValue("21777");
        LX_TABLE* first = m_table;
        m_table = EditorBase::child(m_base->base().profiles, 4);
        m_editor->LoadTable(m_table);
        QCOMPARE(first->FindRecord("ActionDTMF[1]")->GetValue(), QByteArray("21777"));
        QCOMPARE(TLX_EDITOR::boundRecord(m_editor->actionGroup("101")->list), rec("ActionDTMF[1]"));
        QVERIFY(m_editor->actionGroup("101")->box->isHidden());
        QCOMPARE(m_table->State, qint8(1));
    }
};

// Generates main() and runs the test functions; the moc include provides the Q_OBJECT code.
QTEST_MAIN(tst_editors_profile)
#include "tst_editors_profile.moc"
