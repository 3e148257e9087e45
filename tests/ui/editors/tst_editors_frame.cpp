/*
 * Tests the TLX_EDITOR frame using a sample table and a SampleEditor subclass. The table holds an
 * integer, a code, a list choice, a flag, a radio choice and a string record, and SampleEditor
 * puts one control per record into pnl_middle and binds them in LoadTable. Each slot gets a fresh
 * table and editor from init, and cleanup destroys the editor before the table because the editor
 * keeps pointers to both (EditedTable, boundRecord). Tests set text, keys or focus, then check the
 * record values, the shown texts and the messages the CaptureNotifier collected. The last test
 * drives the Tfrm_editbox dialog.
 */
#include "ui/kit/tfrm_editbox.h"
#include "ui/editors/tlx_editor.h"
#include "model/cp1251.h"
#include "model/lx_code.h"
#include "model/lx_int.h"
#include "model/lx_str.h"
#include "model/lx_table_object.h"
#include "support/capture_notifier.h"
#include "support/modal_driver.h"
#include "support/recording_value_dialog.h"
#include "support/typing.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// Table and record hints are held as CP1251 bytes, so they pass through here before being compared
// with widget texts.
QString u(const QByteArray& cp1251)
{
    return Cp1251::toUnicode(cp1251);
}

// A table with one record of each kind the frame binds.
std::unique_ptr<LX_TABLE_OBJECT> sampleTable()
{
    auto table = std::make_unique<LX_TABLE_OBJECT>("SAMPLE", CP("образец"), "900", nullptr);
    // The tests rely on this record accepting 0 to 30 and showing 7: "31" is refused, an empty box
    // falls back to 7, and "12" fills the box.
    table->AddRecord(std::make_unique<LX_INT>(0, 30, 7), "Days", "01", CP("Дни"));
    table->AddRecord(
        std::make_unique<LX_CODE>("63", 2, 10, false, false, false, false, false), "Pwd", "02", CP("Пароль"));
    // The range 0..2 matches the three list items, so a fourth item at index 3 lies outside it and
    // is refused in refusedChoiceShowsStoredValue.
    table->AddRecord(std::make_unique<LX_INT>(0, 2, 0), "Mode", "03", CP("Режим"));
    table->AddRecord(std::make_unique<LX_INT>(0, 1, 0), "Flag", "04", CP("Флаг"));
    // A default of 1 is why the radio button with id 1 starts checked.
    table->AddRecord(std::make_unique<LX_INT>(0, 1, 1), "Choice", "05", CP("Выбор"));
    // The tests expect this box to drop a quote but accept Cyrillic letters.
    table->AddRecord(std::make_unique<LX_STR>(10, QByteArray()), "Name", "06", CP("Имя"));
    return table;
}

// An editor with a text box, a list, a check box, a radio group and a spare box to move the
// focus to.
class SampleEditor : public TLX_EDITOR {
public:
    // Every control is parented to pnl_middle and stacked in one layout. spare is never bound, so
    // moving focus to it counts as leaving the bound control within the same window.
    SampleEditor()
    {
        auto* layout = new QVBoxLayout(pnl_middle);
        me_01 = new QLineEdit(pnl_middle);
        me_02 = new QLineEdit(pnl_middle);
        cb_03 = new QComboBox(pnl_middle);
        cb_03->addItems({ QStringLiteral("ноль"), QStringLiteral("один"), QStringLiteral("два") });
        ch_04 = new QCheckBox(QStringLiteral("флаг"), pnl_middle);
        // rg_05 is only a container; the record is bound through group, whose button ids carry the
        // values.
        rg_05 = new QWidget(pnl_middle);
        auto* radios = new QVBoxLayout(rg_05);
        group = new QButtonGroup(rg_05);
        for (int i = 0; i < 2; ++i) {
            auto* button = new QRadioButton(QString::number(i), rg_05);
            radios->addWidget(button);
            // The id is the value committed, so checking button 0 stores "0" in the Choice record.
            group->addButton(button, i);
        }
        me_06 = new QLineEdit(pnl_middle);
        spare = new QLineEdit(pnl_middle);
        for (QWidget* w : std::initializer_list<QWidget*> { me_01, me_02, cb_03, ch_04, rg_05, me_06, spare })
            layout->addWidget(w);
    }
    // The base load runs first, then each control is bound to its record by key. Tests change
    // textOptions or choiceOptions before calling this, so the options in force at bind time are
    // the ones tested.
    void LoadTable(LX_TABLE* table) override
    {
        TLX_EDITOR::LoadTable(table);
        bindText(me_01, table->FindRecord("Days"), textOptions);
        bindText(me_02, table->FindRecord("Pwd"), textOptions);
        bindChoice(cb_03, table->FindRecord("Mode"), choiceOptions);
        bindCheck(ch_04, table->FindRecord("Flag"));
        bindRadioGroup(rg_05, group, table->FindRecord("Choice"));
        bindText(me_06, table->FindRecord("Name"), textOptions);
    }

    TextOptions textOptions;
    ChoiceOptions choiceOptions;
    QLineEdit* me_01;
    QLineEdit* me_02;
    QComboBox* cb_03;
    QCheckBox* ch_04;
    QWidget* rg_05;
    QButtonGroup* group;
    QLineEdit* me_06;
    QLineEdit* spare;
};

} // namespace

class tst_editors_frame : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<LX_TABLE_OBJECT> m_table;
    std::unique_ptr<SampleEditor> m_editor;

    // This looks up records in m_table only, not in any other table loaded later.
    LX_RECORD* record(const char* key) { return m_table->FindRecord(key); }

    // Focus changes and QApplication::focusWidget follow only the active window, so tests that
    // rely on leaving a control first show and activate the editor.
    void showEditor()
    {
        m_editor->show();
        m_editor->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_editor.get()));
    }

    // QTRY_COMPARE waits until the focus has actually arrived before the test goes on.
    void focus(QWidget* widget)
    {
        widget->setFocus(Qt::OtherFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), widget);
    }

private slots:
    // A fresh table and editor per slot keep option and record changes from leaking between tests
    // or data rows.
    void init()
    {
        m_table = sampleTable();
        m_editor = std::make_unique<SampleEditor>();
    }
    void cleanup()
    {
        m_editor.reset();
        m_table.reset();
    }

    void loadShowsCaptionValuesAndHints()
    {
        m_editor->LoadTable(m_table.get());
        QCOMPARE(m_editor->EditedTable, m_table.get());
        QCOMPARE(m_editor->stCaption->text(), u(m_table->GetHint()));
        QCOMPARE(m_editor->me_01->text(), QStringLiteral("7"));
        QCOMPARE(m_editor->me_01->toolTip(), u(record("Days")->GetHint()));
        QCOMPARE(TLX_EDITOR::boundRecord(m_editor->me_01), record("Days"));
        QCOMPARE(m_editor->cb_03->currentIndex(), 0);
        QVERIFY(!m_editor->ch_04->isChecked());
        // The Choice record defaults to 1, so button id 1 is checked.
        QCOMPARE(m_editor->group->checkedId(), 1);
        QVERIFY(m_editor->minimumWidth() >= 465);
        QCOMPARE(m_editor->pnl_top->height(), 40);
    }

    // Reloading another table of the same kind rebinds every control.
    void reloadRebinds()
    {
        // Worked example: the second table shows 12 after reload, a commit of 13 lands in that
        // table, and the first table's Days stays 7. This shows the old bindings were replaced
        // rather than added to.
        m_editor->LoadTable(m_table.get());
        auto other = sampleTable();
        other->FindRecord("Days")->SetValue("12");
        m_editor->LoadTable(other.get());
        QCOMPARE(m_editor->me_01->text(), QStringLiteral("12"));
        QCOMPARE(TLX_EDITOR::boundRecord(m_editor->me_01), other->FindRecord("Days"));
        m_editor->me_01->setText(QStringLiteral("13"));
        QVERIFY(m_editor->commitControl(m_editor->me_01));
        QCOMPARE(other->FindRecord("Days")->GetText(), QByteArray("13"));
        QCOMPARE(record("Days")->GetText(), QByteArray("7"));
    }

    // Rows cover accepted input, an empty box taking the default 7, and two refusals. Both
    // refusals restore "7" in the box and report exactly one message.
    void textCommitOnLeaving_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("refused");
        QTest::newRow("in range") << "25" << QByteArray("25") << "25" << false;
        QTest::newRow("empty takes the default") << "" << QByteArray("7") << "7" << false;
        QTest::newRow("out of range") << "31" << QByteArray("7") << "7" << true;
        QTest::newRow("not a number") << "a1" << QByteArray("7") << "7" << true;
    }
    void textCommitOnLeaving()
    {
        QFETCH(QString, typed);
        QFETCH(QByteArray, stored);
        QFETCH(QString, shown);
        QFETCH(bool, refused);
        CaptureNotifier notifier;
        m_editor->LoadTable(m_table.get());
        showEditor();
        focus(m_editor->me_01);
        m_editor->me_01->setText(typed); // what reaches the box besides typing (pasting)
        QCOMPARE(record("Days")->GetText(), QByteArray("7")); // nothing before leaving
        // A tab move to spare, a widget in the same window, is what triggers the commit.
        m_editor->spare->setFocus(Qt::TabFocusReason);
        QCOMPARE(record("Days")->GetText(), stored);
        QCOMPARE(m_editor->me_01->text(), shown);
        QCOMPARE(notifier.messages.size(), refused ? 1 : 0);
        if (refused) {
            // The refusal message starts with the record key followed by its hint in parentheses.
            QVERIFY(notifier.messages[0].startsWith("Days (" + CP("Дни") + ") : "));
            // Focus returns to the refused box, but not at once, so the test waits for it.
            QTRY_COMPARE(QApplication::focusWidget(), m_editor->me_01);
            // After a refusal the table's State stays 1; an accepted commit in
            // checkAndRadioCommitOnLeaving moves it to 4.
            QCOMPARE(m_table->State, qint8(1));
        } else {
            QCOMPARE(QApplication::focusWidget(), m_editor->spare);
        }
    }

    void captionRefreshAfterCommit()
    {
        // With refreshCaption set, a successful commit rewrites stCaption from the table hint, so
        // the "old" text put there by hand is replaced.
        m_editor->textOptions.refreshCaption = true;
        m_editor->LoadTable(m_table.get());
        m_editor->stCaption->setText(QStringLiteral("old"));
        m_editor->me_01->setText(QStringLiteral("3"));
        QVERIFY(m_editor->commitControl(m_editor->me_01));
        QCOMPARE(m_editor->stCaption->text(), u(m_table->GetHint()));
    }

    // Focus that moves to another window (a message box, a dialog) commits nothing.
    void focusToAnotherWindowCommitsNothing()
    {
        m_editor->LoadTable(m_table.get());
        showEditor();
        focus(m_editor->me_01);
        m_editor->me_01->setText(QStringLiteral("99"));
        QLineEdit other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        other.setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), &other);
        // The typed "99" stays in the box and never reaches the record.
        QCOMPARE(record("Days")->GetText(), QByteArray("7"));
        QCOMPARE(m_editor->me_01->text(), QStringLiteral("99"));
    }

    // Rows for the full box "12": a plain digit is refused. With everything selected and
    // judgeWithoutSelection false, the selection still counts toward the length, so the digit is
    // refused. With judgeWithoutSelection true, the selection is discounted and the digit replaces
    // it, giving "5".
    void typingFilter_data()
    {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QString>("start");
        QTest::addColumn<bool>("selectAll");
        QTest::addColumn<bool>("withoutSelection");
        QTest::addColumn<QChar>("typed");
        QTest::addColumn<QString>("after");
        QTest::newRow("digit") << QByteArray("Days") << "" << false << false << QChar('5') << "5";
        QTest::newRow("letter dropped") << QByteArray("Days") << "" << false << false << QChar('x') << "";
        QTest::newRow("full box takes no digit")
            << QByteArray("Days") << "12" << false << false << QChar('5') << "12";
        QTest::newRow("full box, selection judged whole")
            << QByteArray("Days") << "12" << true << false << QChar('5') << "12";
        QTest::newRow("full box, selection removed")
            << QByteArray("Days") << "12" << true << true << QChar('5') << "5";
        QTest::newRow("code takes a digit")
            << QByteArray("Pwd") << "63" << false << false << QChar('5') << "635";
        QTest::newRow("code drops a star")
            << QByteArray("Pwd") << "63" << false << false << QChar('*') << "63";
        QTest::newRow("string drops a quote")
            << QByteArray("Name") << "ab" << false << false << QChar('\'') << "ab";
    }
    void typingFilter()
    {
        QFETCH(QByteArray, key);
        QFETCH(QString, start);
        QFETCH(bool, selectAll);
        QFETCH(bool, withoutSelection);
        QFETCH(QChar, typed);
        QFETCH(QString, after);
        // Set before LoadTable so the binding uses it.
        m_editor->textOptions.judgeWithoutSelection = withoutSelection;
        m_editor->LoadTable(m_table.get());
        QLineEdit* box = key == "Days" ? m_editor->me_01 : key == "Pwd" ? m_editor->me_02 : m_editor->me_06;
        box->setText(start);
        // The cursor goes to the end with nothing selected, so the key appends unless selectAll
        // follows.
        box->end(false);
        if (selectAll)
            box->selectAll();
        QTest::keyClick(box, typed.toLatin1());
        QCOMPARE(box->text(), after);
    }

    // Backspace still works in a full box, and Cyrillic letters typed into the string box pass the
    // filter.
    void backspaceAndCyrillicInFullBox()
    {
        m_editor->LoadTable(m_table.get());
        m_editor->me_01->setText(QStringLiteral("12"));
        m_editor->me_01->end(false);
        QTest::keyClick(m_editor->me_01, Qt::Key_Backspace);
        QCOMPARE(m_editor->me_01->text(), QStringLiteral("1"));
        m_editor->me_06->clear();
        typeText(m_editor->me_06, QStringLiteral("Юг"));
        QCOMPARE(m_editor->me_06->text(), QStringLiteral("Юг"));
    }

    void dropDownIgnoresTyping()
    {
        m_editor->LoadTable(m_table.get());
        // The typed letters do not move the list off item 0, even though they begin another item's
        // text.
        typeText(m_editor->cb_03, QStringLiteral("дво"));
        QCOMPARE(m_editor->cb_03->currentIndex(), 0);
    }

    void choiceCommits_data()
    {
        QTest::addColumn<bool>("onChange");
        QTest::newRow("on leaving") << false;
        QTest::newRow("on change") << true;
    }
    // With commitOnChange the record takes 2 as soon as the index changes; without it, only when
    // focus leaves. Both rows end with 2 stored.
    void choiceCommits()
    {
        QFETCH(bool, onChange);
        m_editor->choiceOptions.commitOnChange = onChange;
        m_editor->LoadTable(m_table.get());
        showEditor();
        focus(m_editor->cb_03);
        m_editor->cb_03->setCurrentIndex(2);
        QCOMPARE(record("Mode")->GetInt(), onChange ? 2 : 0);
        m_editor->spare->setFocus(Qt::TabFocusReason);
        QCOMPARE(record("Mode")->GetInt(), 2);
    }

    // A position the record refuses: the list shows the stored value again.
    void refusedChoiceShowsStoredValue()
    {
        CaptureNotifier notifier;
        // This item is added before LoadTable, giving index 3, which the 0..2 record refuses.
        m_editor->cb_03->addItem(QStringLiteral("три"));
        m_editor->LoadTable(m_table.get());
        m_editor->cb_03->setCurrentIndex(3);
        // commitControl reports the refusal by returning false, shows one message and puts the
        // list back on the stored 0.
        QVERIFY(!m_editor->commitControl(m_editor->cb_03));
        QCOMPARE(notifier.messages.size(), 1);
        QCOMPARE(m_editor->cb_03->currentIndex(), 0);
        QCOMPARE(record("Mode")->GetInt(), 0);
    }

    void checkAndRadioCommitOnLeaving()
    {
        m_editor->LoadTable(m_table.get());
        showEditor();
        focus(m_editor->ch_04);
        // Both checking the box and checking a radio button only commit when focus leaves for
        // spare.
        m_editor->ch_04->setChecked(true);
        m_editor->spare->setFocus(Qt::TabFocusReason);
        QCOMPARE(record("Flag")->GetText(), QByteArray("1"));
        QCOMPARE(m_table->State, qint8(4));

        QAbstractButton* first = m_editor->group->button(0);
        focus(first);
        first->setChecked(true);
        QCOMPARE(record("Choice")->GetText(), QByteArray("1")); // moving inside the group commits nothing
        m_editor->spare->setFocus(Qt::TabFocusReason);
        QCOMPARE(record("Choice")->GetText(), QByteArray("0"));
    }

    void clearDashOnEntry()
    {
        // With clearDashOnEntry a box showing "-" keeps it until it gets focus, and is emptied
        // then.
        m_editor->textOptions.clearDashOnEntry = true;
        m_table->FindRecord("Name")->SetValue("-");
        m_editor->LoadTable(m_table.get());
        showEditor();
        QCOMPARE(m_editor->me_06->text(), QStringLiteral("-"));
        focus(m_editor->me_06);
        QCOMPARE(m_editor->me_06->text(), QString());
    }

    void specialCombinationButton()
    {
        RecordingValueDialog dialog;
        // The dialog is hung on the record's Type before LoadTable, and the button reaches it
        // through the bound me_02.
        record("Pwd")->Type->Dialog = &dialog;
        m_editor->LoadTable(m_table.get());
        QPushButton button;
        m_editor->bindSpecialButton(&button, m_editor->me_02);
        QCOMPARE(button.text(), QStringLiteral("*#"));
        QCOMPARE(button.toolTip(), QStringLiteral("Редактор спец. комбинаций"));
        button.click();
        // The click is expected to call the dialog in exactly this order: front, then target, load
        // and showModal.
        QCOMPARE(dialog.calls, (QByteArrayList { "front", "target", "load", "showModal" }));
        QCOMPARE(dialog.target, m_editor->me_02);
        QCOMPARE(dialog.loaded, record("Pwd")->Type.get());
    }

    void editorIsPlacedInThePanel()
    {
        QWidget panel;
        auto* layout = new QVBoxLayout(&panel);
        // setParentWindow makes the panel the parent and adds the editor to the panel's layout.
        m_editor->setParentWindow(&panel);
        QCOMPARE(m_editor->parentWidget(), &panel);
        QVERIFY(layout->indexOf(m_editor.get()) >= 0);
        QObject target;
        m_editor->setTarget(&target);
        QCOMPARE(m_editor->MainForm, &target);
        // Detaching hides the editor and removes it from the layout.
        m_editor->detachFromParent();
        QVERIFY(m_editor->isHidden());
        QCOMPARE(layout->indexOf(m_editor.get()), -1);
        // The panel is destroyed at the end of this function, and Qt deletes a widget's children
        // with it. Clearing the parent keeps the editor alive for m_editor to delete.
        m_editor->setParent(nullptr); // the panel goes first here
    }

    void editBoxTrimsOnOk()
    {
        // The initial text carries spaces on both sides; pressing OK is expected to trim them,
        // giving "слово".
        Tfrm_editbox box;
        box.prepare(QStringLiteral("Заголовок"), QStringLiteral("Текст:"), QStringLiteral("  слово  "));
        ModalDriver driver;
        // ModalDriver answers the dialog once exec runs its loop: it checks that me_01 has focus
        // and clicks OK.
        driver.expect([](QWidget* window) {
            auto* dialog = qobject_cast<Tfrm_editbox*>(window);
            QVERIFY(dialog);
            QCOMPARE(QApplication::focusWidget(), dialog->me_01);
            dialog->bt_OK->click();
        });
        QCOMPARE(box.exec(), int(QDialog::Accepted));
        QCOMPARE(box.windowTitle(), QStringLiteral("Заголовок"));
        QCOMPARE(box.lb_00->text(), QStringLiteral("Текст:"));
        QCOMPARE(box.text(), QStringLiteral("слово"));
        QVERIFY(driver.done());
    }
};

QTEST_MAIN(tst_editors_frame)
#include "tst_editors_frame.moc"
