/*
 * Qt Test cases for the menu table editor Ted_menu. Each case builds a model's settings base
 * through EditorBase, loads one menu table into a new editor, and checks how its controls bind to
 * records, show values and write back. rec() and choose() both go through m_table and m_editor, so
 * open() must run first in every case. cleanup() destroys the editor before the base, so the
 * editor goes before the tables it was loaded with.
 */
#include "ui/editors/action_group.h"
#include "ui/editors/ted_menu.h"
#include "model/lx_action.h"
#include "model/lx_actions.h"
#include "settings_editor_fixture.h"
#include "support/capture_notifier.h"
#include "tables/lx_table_menus.h"
#include "tables/lx_table_msgtables.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <memory>

class tst_editors_menu : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<EditorBase> m_base;
    std::unique_ptr<Ted_menu> m_editor;
    // The menu table reached through m_base; rec() and choose() read through it.
    LX_TABLE* m_table = nullptr;

    // Builds a new base for the model number and binds a new editor to menu `menu`, which is 3
    // unless given. Calling it again replaces both, so earlier record pointers belong to the old
    // base.
    void open(int model, int menu = 3)
    {
        m_base = std::make_unique<EditorBase>(model);
        m_editor = std::make_unique<Ted_menu>();
        m_table = EditorBase::child(m_base->base().menus, menu);
        m_editor->LoadTable(m_table);
    }
    LX_RECORD* rec(const char* key) { return m_table->FindRecord(key); }
    // Picks the kind `name` in the group of `code` the way a user would, by setting the list index
    // to the kind's position in the action type's catalogue. The static_cast assumes the group's
    // record has an LX_ACTION type.
    ActionGroup* choose(const char* code, const char* name)
    {
        ActionGroup* group = m_editor->actionGroup(code);
        const auto* action = static_cast<LX_ACTION*>(group->record()->Type.get());
        group->list->setCurrentIndex(action->Catalogue->IndexOfKey(name));
        return group;
    }

private slots:
    // Runs after each test function and frees the editor before the base whose tables it shows.
    void cleanup()
    {
        m_editor.reset();
        m_base.reset();
    }

    void controlsAreBoundOnEveryModel_data() { addModelRows(); }
    void controlsAreBoundOnEveryModel()
    {
        QFETCH(int, model);
        open(model);
        // The values are set after the first load and loaded again, so the controls show them
        // instead of the new-menu values.
        rec("Desc")->SetText("'hello'");
        rec("WaitForAnswer")->SetText("0");
        rec("OvrProfileMenus")->SetText("1");
        rec("MenuNAMB")->SetInt(9);
        m_editor->LoadTable(m_table);

        // Pairs of control object name and the key of the record it must be bound to. Key 0 is
        // cb_110, after key 9's cb_109.
        const std::pair<const char*, const char*> bound[] = { { "me_00", "Desc" }, { "cb_01", "MsgLng1" },
            { "cb_02", "MsgLng2" }, { "cb_03", "MsgLng3" }, { "rg_30", "OvrProfileTimers" },
            { "me_31", "Wait1stDigit" }, { "me_32", "WaitInterDigit" }, { "me_33", "WaitForAnswer" },
            { "rg_40", "OvrProfileMenus" }, { "cb_41", "MenuBadInput" }, { "cb_46", "MenuNAMB" },
            { "cb_100", "ActionTO" }, { "cb_109", "ActionDTMF[9]" }, { "cb_110", "ActionDTMF[0]" },
            { "cb_111", "ActionSTAR" }, { "cb_112", "ActionPOUND" }, { "cb_113", "ActionFAX" } };
        for (const auto& [name, key] : bound) {
            auto* control = m_editor->findChild<QWidget*>(QString::fromLatin1(name));
            QVERIFY2(control, name);
            QCOMPARE(TLX_EDITOR::boundRecord(control), rec(key));
        }
        // Codes 100 through 113 give 14 groups: timeout, ten keys, star, pound and fax.
        QCOMPARE(m_editor->actionGroups.size(), 14);
        // The caption joins the menu number with Desc without its quotes, so Desc 'hello' gives
        // "меню 3 : hello".
        QCOMPARE(m_editor->stCaption->text(), QStringLiteral("меню 3 : hello"));
        QCOMPARE(m_editor->me_00->text(), QStringLiteral("hello"));
        QCOMPARE(m_editor->me_33->text(), QStringLiteral("0"));
        // OvrProfileMenus was set to 1, so button id 1 of rg_40 is checked. OvrProfileTimers was
        // not set, and id 0 is checked.
        QCOMPARE(m_editor->rg_40Buttons->checkedId(), 1);
        QCOMPARE(m_editor->rg_30Buttons->checkedId(), 0);
        // cb_4x[5] is the MenuNAMB list cb_46, so the value 9 shows "меню 9". It and the copy list
        // hold one line per menu of the model.
        QCOMPARE(m_editor->cb_4x[5]->currentText(), QStringLiteral("меню 9"));
        QCOMPARE(m_editor->cb_4x[5]->count(), currentModel().MenuCount());
        QCOMPARE(m_editor->cb_Copy->count(), currentModel().MenuCount());

        // The message lists: one line per message file; the LY model has none to choose.
        const int messages = currentModel().MessageCount();
        for (QComboBox* list : { m_editor->cb_01, m_editor->cb_02, m_editor->cb_03 }) {
            QCOMPARE(list->count(), messages);
            QCOMPARE(list->isEnabled(), messages > 0);
            QCOMPARE(list->currentIndex(), messages > 0 ? 0 : -1);
        }
    }

    // A model without message files: leaving the empty list stores nothing and says nothing.
    void emptyMessageListCommitsNothing()
    {
        open(58);
        QVERIFY(showActive(m_editor.get()));
        CaptureNotifier notifier;
        // Model 58 has no message files, so cb_01 is empty. Committing it must give no message,
        // keep MsgLng1 at "0" and leave State at 1.
        QVERIFY(m_editor->commitControl(m_editor->cb_01));
        QCOMPARE(notifier.messages, QByteArrayList());
        QCOMPARE(rec("MsgLng1")->GetText(), QByteArray("0"));
        QCOMPARE(m_table->State, qint8(1));
    }

    void messageListStoresTheChosenLine()
    {
        open(29);
        LX_TABLE* message = EditorBase::child(m_base->base().msgTables, 17);
        message->FindRecord("Desc")->SetText("hello.wav");
        m_editor->LoadTable(m_table);
        QCOMPARE(m_editor->cb_02->count(), 500);
        QCOMPARE(m_editor->cb_02->itemText(17), u(message->GetHint()));
        // The change commits at once with no focus change: MsgLng2 becomes 17 and State becomes 4.
        m_editor->cb_02->setCurrentIndex(17);
        QCOMPARE(rec("MsgLng2")->GetInt(), 17);
        QCOMPARE(m_table->State, qint8(4));
    }

    void newMenuDefersEveryActionToTheProfile()
    {
        open(29);
        // On a new menu, every action group shows the profile-default line with its parameter box
        // and button hidden.
        for (ActionGroup* group : std::as_const(m_editor->actionGroups)) {
            QCOMPARE(group->list->currentText(), QStringLiteral("Действие по умолчанию (из профиля)"));
            QVERIFY(group->box->isHidden());
            QVERIFY(!group->box->isEnabled());
            QVERIFY(group->button->isHidden());
        }
        // The key actions offer the caller-number kinds, the others do not.
        QCOMPARE(m_editor->actionGroup("102")->list->count(), 21);
        QCOMPARE(m_editor->actionGroup("113")->list->count(), 18);
    }

    void dialStringAndFixedNumberShapes()
    {
        open(29);
        // Each choice is stored at once as the kind's code in ActionDTMF[2]. Dial "50" shows the
        // box and the "*#" button, fixed transfer "21" shows only the box, and the default "00"
        // hides the box again.
        ActionGroup* group = choose("102", "ACTION_DIAL");
        QVERIFY(!group->box->isHidden());
        QVERIFY(!group->button->isHidden());
        QCOMPARE(group->button->text(), QStringLiteral("*#"));
        QCOMPARE(rec("ActionDTMF[2]")->GetValue(), QByteArray("50"));
        group = choose("102", "ACTION_XFER_FIXED");
        QVERIFY(!group->box->isHidden());
        QVERIFY(group->button->isHidden());
        QCOMPARE(rec("ActionDTMF[2]")->GetValue(), QByteArray("21"));
        group = choose("102", "ACTION_DEFAULT");
        QVERIFY(group->box->isHidden());
        QCOMPARE(rec("ActionDTMF[2]")->GetValue(), QByteArray("00"));
    }

    // The radio groups store on leaving and leave the timers and error menus editable.
    void radioGroupsCommitOnLeaving()
    {
        open(29);
        QVERIFY(showActive(m_editor.get()));
        // Wait1stDigit is set and reloaded so the last checks show that committing the radio group
        // leaves the timer box's record alone.
        rec("Wait1stDigit")->SetText("12");
        m_editor->LoadTable(m_table);
        auto* own = static_cast<QRadioButton*>(m_editor->rg_30Buttons->button(1));
        // Focus is on the button before it is checked, since the group commits only when focus
        // moves on to me_31.
        focusOn(own);
        own->setChecked(true);
        focusOn(m_editor->me_31);
        QCOMPARE(rec("OvrProfileTimers")->GetText(), QByteArray("1"));
        QCOMPARE(rec("Wait1stDigit")->GetText(), QByteArray("12"));
        // With the own-timers button chosen, the timer boxes and the error-menu list stay enabled.
        QVERIFY(m_editor->me_31->isEnabled());
        QVERIFY(m_editor->me_33->isEnabled());
        QVERIFY(m_editor->cb_4x[0]->isEnabled());
    }

    void copyUsesTheMenuNameUnchanged()
    {
        // Menu 8 is the target and menu 4 the source. The source gets a quoted Desc, a menu jump
        // and message index 250, so each can be traced after the copy.
        open(29, 8);
        LX_TABLE* source = EditorBase::child(m_base->base().menus, 4);
        source->FindRecord("Desc")->SetText("'main'");
        source->FindRecord("ActionDTMF[1]")->SetValue("100500001");
        source->FindRecord("MsgLng3")->SetInt(250);
        rec("Desc")->SetText("'old'");
        m_editor->LoadTable(m_table);
        // ScriptedModals answers Yes to the confirmation and records its text, which quotes the
        // source Desc without its quotes.
        ScriptedModals modals;
        modals.answerQuestion(ModalResult::Yes);
        emit m_editor->cb_Copy->activated(4);
        QCOMPARE(
            modals.seen, QStringList { QStringLiteral("Копировать данные из меню 4 : main в меню 8 ?") });
        // Records are compared by position, which needs both menus to have the same record layout.
        for (int i = 0; i < m_table->RecordCount(); ++i)
            QCOMPARE(m_table->GetRecord(i)->GetValue(), source->GetRecord(i)->GetValue());
        QCOMPARE(m_editor->cb_03->currentIndex(), 250);
        // The jump "100500001" copied into ActionDTMF[1] shows as "меню 5" in group 101.
        QCOMPARE(m_editor->actionGroup("101")->box->text(), QStringLiteral("меню 5"));
    }
};

// Generates main(), which creates the application object and runs the test functions. The moc
// include provides the Q_OBJECT code for this class.
QTEST_MAIN(tst_editors_menu)
#include "tst_editors_menu.moc"
