/*
 * Qt Test cases for the system-parameter editor Ted_sysparam, the shared ed_sysparam form that
 * edits the single sysParam table. Each case gets a new SettingsEditorsFixture. load() places the
 * editor in the fixture's host window at its size, shows it and loads the table. Most cases set
 * records directly and reload so the controls pick up the new values. The checks cover the text
 * boxes listed in kTextCodes, the radio groups, the port timetable lists and pass-through check
 * boxes built at load, commit on focus loss with refusals, and the special-sequence dialog driven
 * through ModalScript.
 */
#include "ui/editors/settings_fixture.h"
#include "ui/editors/ted_sysparam.h"
#include "ui/editors/tfrm_spec.h"
#include "model/cp1251.h"
#include "model/table_editors.h"
#include "ui/shell/shell_fixture.h"
#include "support/capture_notifier.h"
#include "support/typing.h"
#include "tables/lx_table_sysparam.h"
#include "tables/lx_table_timetables.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>

namespace {

// Turns record text held as Windows-1251 bytes into a QString for comparing with widget text.
QString u(const QByteArray& cp1251)
{
    return Cp1251::toUnicode(cp1251);
}

// Sets the focus and waits until Qt reports it. The editors commit when focus moves, so checks
// after this see that commit done.
void focus(QWidget* widget)
{
    widget->setFocus(Qt::OtherFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), widget);
}

// The record codes of the text boxes of the form, page by page.
const QList<QByteArray> kTextCodes { "01", "05", "11", "12", "13", "14", "20", "21", "22", "30", "31", "32", "33",
    "34", "35", "38", "39", "40", "41", "42", "43", "44", "50", "51", "52", "53", "54", "55", "56", "57", "58", "59" };

} // namespace

class tst_editors_sysparam : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<SettingsEditorsFixture> m_fixture;

    Ted_sysparam* editor() { return static_cast<Ted_sysparam*>(ed_sysparam); }
    LX_TABLE* table() { return SettingsEditorsFixture::base().sysParam; }
    // Keys are written here in UTF-8 and turned into Windows-1251 bytes before the lookup.
    LX_RECORD* record(const char* key) { return table()->FindRecord(Cp1251::fromUtf8(key)); }

    // The editor is placed in the host at its size and shown before loading, so the geometry,
    // visibility and focus checks run on a laid-out form.
    void load(int model)
    {
        m_fixture->buildBase(model);
        editor()->setParentWindow(m_fixture->host.get());
        editor()->resize(m_fixture->host->size());
        editor()->show();
        editor()->LoadTable(table());
    }

private slots:
    void init() { m_fixture = std::make_unique<SettingsEditorsFixture>(); }
    void cleanup() { m_fixture.reset(); }

    // Every control is there, bound to the record its name gives, showing its value, on each
    // model.
    void controlsOnEachModel_data() { addModelRows(); }
    void controlsOnEachModel()
    {
        QFETCH(int, model);
        QVERIFY(ed_sysparam);
        load(model);
        // Building the base sets ed_sysparam as the table's editor.
        QCOMPARE(table()->Editor, ed_sysparam);
        Ted_sysparam* ed = editor();
        QCOMPARE(ed->stCaption->text(), QStringLiteral("системные параметры"));

        QStringList pages;
        for (int i = 0; i < ed->pc_sysparam->count(); ++i)
            pages << ed->pc_sysparam->tabText(i);
        QCOMPARE(pages,
            QStringList({ "Доступ", "Интерфейс", "Коды связи с УАТС", "Команды УАТС", "Расписания для портов",
                "Сквозной режим" }));

        // PBXCmdTable[4] is set to "*51" and reloaded. It then appears in box 54, so command n is
        // edited in box 50 + n.
        QVERIFY(record("PBXCmdTable[4]")->SetValue("*51"));
        ed->LoadTable(table());
        for (const QByteArray& code : kTextCodes) {
            QLineEdit* box = ed->textBox(code);
            QVERIFY2(box, code.constData());
            LX_RECORD* bound = TLX_EDITOR::boundRecord(box);
            QVERIFY2(bound, code.constData());
            QCOMPARE(bound->Code, code);
            QCOMPARE(box->text(), u(bound->GetText()));
            QCOMPARE(box->toolTip(), u(bound->Type->GetHint()));
            // Box 01 alone is not named ed_<code>; it is ed_password1.
            QCOMPARE(box->objectName(), code == "01" ? QStringLiteral("ed_password1") : "ed_" + QString::fromLatin1(code));
            // Codes from 30 up have 32-character boxes and a "*#" button named bt_<code>. Code 05
            // also has such a button.
            if (code.toInt() >= 30) {
                QCOMPARE(box->maxLength(), 32);
                QToolButton* button = ed->bt.value(code);
                QVERIFY(button);
                QCOMPARE(button->text(), QStringLiteral("*#"));
                QCOMPARE(button->objectName(), "bt_" + QString::fromLatin1(code));
            }
            // Labels from 50 up read "Команда n" with n = code - 50, so 54 gives "Команда 4". The
            // other labels show the record's description.
            if (ed->lb.contains(code))
                QCOMPARE(ed->lb.value(code)->text(),
                    code.toInt() >= 50 ? QStringLiteral("Команда %1").arg(code.toInt() - 50) : u(bound->Description));
        }
        QCOMPARE(ed->textBox("54")->text(), QStringLiteral("*51"));
        QCOMPARE(ed->textBox("30")->text(), QStringLiteral("*6*7*0"));
        QCOMPARE(ed->bt.value("05")->text(), QStringLiteral("*#"));
        // Only the settings password is edited.
        QVERIFY(!ed->ed_password2->isVisibleTo(ed) && !ed->ed_password3->isVisibleTo(ed));
        QVERIFY(!TLX_EDITOR::boundRecord(ed->ed_password2) && !TLX_EDITOR::boundRecord(ed->ed_password3));
        QVERIFY(!ed->lb_password1->isVisibleTo(ed));

        const QList<QPair<QGroupBox*, const char*>> radios { { ed->rg_10, "PulseDialing" },
            { ed->rg_15, "AGCDisabled" }, { ed->rg_16, "XferMode" } };
        // XferMode 2 must check the third of rg_16's three buttons, so button i stands for value
        // i.
        QVERIFY(record("XferMode")->SetValue("2"));
        ed->LoadTable(table());
        for (const auto& [group, key] : radios) {
            QCOMPARE(TLX_EDITOR::boundRecord(group), record(key));
            QCOMPARE(group->title(), u(record(key)->Description));
            const QList<QRadioButton*> buttons = group->findChildren<QRadioButton*>();
            const int value = record(key)->GetInt();
            for (int i = 0; i < buttons.size(); ++i)
                QCOMPARE(buttons[i]->isChecked(), i == value);
        }
        QCOMPARE(ed->rg_16->findChildren<QRadioButton*>().size(), 3);

        // The port timetables: one row per port, each listing the model's timetables.
        const int timetables = currentModel().TimetableCount();
        // The lists are cb_601 to cb_606, bound to PortTimeTable[1] to [6]. Each lists every
        // timetable with index 0 current. List j's top is 30 * j + 22, which is 52 for port 1.
        QCOMPARE(ed->portLists.size(), 6);
        for (int j = 1; j <= 6; ++j) {
            QComboBox* list = ed->portLists[j - 1];
            QCOMPARE(list->objectName(), QStringLiteral("cb_60%1").arg(j));
            QCOMPARE(TLX_EDITOR::boundRecord(list), record(qPrintable(QStringLiteral("PortTimeTable[%1]").arg(j))));
            QCOMPARE(list->count(), timetables);
            QCOMPARE(list->currentIndex(), 0);
            QCOMPARE(list->geometry().top(), 30 * j + 22);
            auto* label = ed->pnl_ports->findChild<QLabel*>(QStringLiteral("lb_60%1").arg(j));
            QVERIFY(label);
            QCOMPARE(label->text(), QStringLiteral("Расписание для порта %1").arg(j));
        }
        // The last line names timetable count - 1, so the lines run from 0.
        QCOMPARE(ed->portLists[0]->itemText(timetables - 1), QStringLiteral("расписание %1").arg(timetables - 1));

        // The pass-through matrix: 6 groups of 1 + 5 boxes; group 3 lists ports 1, 2, 4, 5, 6.
        QCOMPARE(ed->passthroughGroups.size(), 6);
        // Group j holds its own switch PassthroughMode[j][j] and then one box per other port, left
        // to right, bound to PassthroughMode[j][port]. On this new base all of those boxes are
        // disabled.
        for (int j = 1; j <= 6; ++j) {
            QGroupBox* group = ed->passthroughGroups[j - 1];
            QCOMPARE(group->title(), QStringLiteral("Порт %1").arg(j));
            const QList<QCheckBox*> boxes = group->findChildren<QCheckBox*>();
            QCOMPARE(boxes.size(), 6);
            QCOMPARE(boxes[0]->text(), QStringLiteral("Включить сквозной режим"));
            QCOMPARE(TLX_EDITOR::boundRecord(boxes[0]),
                record(qPrintable(QStringLiteral("PassthroughMode[%1][%1]").arg(j))));
            QCOMPARE(boxes[0]->toolTip(), QStringLiteral("Включить сквозной режим для порта %1").arg(j));
            QStringList ports;
            int left = 0;
            for (int i = 1; i < boxes.size(); ++i) {
                ports << boxes[i]->text();
                // Each box must lie to the right of the one before it.
                QVERIFY(boxes[i]->geometry().left() > left);
                left = boxes[i]->geometry().left();
                QCOMPARE(TLX_EDITOR::boundRecord(boxes[i]),
                    record(qPrintable(QStringLiteral("PassthroughMode[%1][%2]").arg(j).arg(boxes[i]->text()))));
                QVERIFY(!boxes[i]->isEnabled());
            }
            if (j == 3)
                QCOMPARE(ports, QStringList({ "1", "2", "4", "5", "6" }));
        }
    }

    // Selecting the table shows its editor in the panel, loaded with it; leaving hides it.
    void tableShowsItsEditor()
    {
        m_fixture->buildBase(58);
        QWidget* panel = m_fixture->host.get();
        panel->show();
        // ShowEditor parents the editor to the panel, loads the table and keeps the panel as
        // MainForm; HideEditor hides the editor again.
        table()->ShowEditor(panel, panel);
        QVERIFY(editor()->isVisible());
        QCOMPARE(editor()->parentWidget(), panel);
        QCOMPARE(editor()->EditedTable, table());
        QCOMPARE(editor()->MainForm, panel);
        table()->HideEditor();
        QVERIFY(!editor()->isVisible());
    }

    // Reloading rebuilds the run-time pages instead of adding to them.
    void reloadRebuildsThePortPages()
    {
        load(29);
        editor()->LoadTable(table());
        editor()->LoadTable(table());
        // After three loads there are still 6 lists and 36 boxes (6 groups of 6), so the old
        // run-time controls are removed, not kept.
        QCOMPARE(editor()->pnl_ports->findChildren<QComboBox*>().size(), 6);
        QCOMPARE(editor()->pnl_passthrough->findChildren<QCheckBox*>().size(), 36);
    }

    // A described timetable is listed with its description.
    void describedTimetableInThePortLists()
    {
        load(58);
        LX_TABLE* timetable = SettingsEditorsFixture::child(SettingsEditorsFixture::base().timeTables, 2);
        // Timetable 2's description follows its number: "расписание 2 : Утро".
        QVERIFY(timetable->FindRecord("Desc")->SetText(CP("Утро")));
        editor()->LoadTable(table());
        QCOMPARE(editor()->portLists[0]->itemText(2), QStringLiteral("расписание 2 : Утро"));
    }

    // Text boxes: typing is filtered, leaving commits, a refused value is reported once, keeps
    // the old value and takes the focus back.
    void textBoxCommitAndRefusal()
    {
        load(28);
        QVERIFY(SettingsEditorsFixture::activate(editor()));
        QLineEdit* password = editor()->ed_password1;
        focus(password);
        password->selectAll();
        // The password box takes ten digits at most, so the eleventh is dropped.
        typeText(password, QStringLiteral("12345678901"));
        QCOMPARE(password->text(), QStringLiteral("1234567890"));

        CaptureNotifier notifier;
        // Moving the focus to box 11 commits Password[1] with no message and sets State to 4.
        focus(editor()->textBox("11"));
        QCOMPARE(record("Password[1]")->GetText(), QByteArray("1234567890"));
        QCOMPARE(table()->State, qint8(4));
        QCOMPARE(notifier.messages, QByteArrayList());

        focus(password);
        // A one-digit password is refused with one message made of the key, the description and
        // the reason. The old value returns to the box, and the focus comes back.
        password->setText(QStringLiteral("5"));
        editor()->textBox("12")->setFocus();
        QCOMPARE(notifier.messages,
            QByteArrayList({ "Password[1] (" + CP("Пароль настройки") + ") : " + CP("Недопустимая длина строки") }));
        QCOMPARE(record("Password[1]")->GetText(), QByteArray("1234567890"));
        QCOMPARE(password->text(), QStringLiteral("1234567890"));
        QTRY_COMPARE(QApplication::focusWidget(), password);

        // An integer out of its range.
        notifier.messages.clear();
        QLineEdit* dtmf = editor()->textBox("11");
        // Page 1 is made current so box 11 can take the focus.
        editor()->pc_sysparam->setCurrentIndex(1);
        focus(dtmf);
        // 5000 is outside DTMFLenMs's range, so the record keeps 80.
        dtmf->setText(QStringLiteral("5000"));
        editor()->textBox("12")->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), dtmf);
        QCOMPARE(notifier.messages.size(), 1);
        QCOMPARE(record("DTMFLenMs")->GetText(), QByteArray("80"));
    }

    // The configuration-mode code is emptied on entry when not set; leaving it empty stores its
    // default.
    void adminCodeClearedOnEntry()
    {
        load(29);
        // AdminModeCode "-" is shown as is until the box is entered. The box is then emptied, and
        // leaving it empty stores "*208*3".
        QVERIFY(record("AdminModeCode")->SetValue("-"));
        editor()->LoadTable(table());
        QVERIFY(SettingsEditorsFixture::activate(editor()));
        QCOMPARE(editor()->ed_05->text(), QStringLiteral("-"));
        editor()->pc_sysparam->setCurrentIndex(0);
        focus(editor()->ed_05);
        QCOMPARE(editor()->ed_05->text(), QString());
        focus(editor()->ed_password1);
        QCOMPARE(record("AdminModeCode")->GetValue(), QByteArray("*208*3"));
        QCOMPARE(editor()->ed_05->text(), QStringLiteral("*208*3"));
    }

    // Radio groups and drop-down lists commit the chosen position on leaving.
    void radioAndListCommit()
    {
        load(58);
        QVERIFY(SettingsEditorsFixture::activate(editor()));
        editor()->pc_sysparam->setCurrentIndex(1);
        // Clicking the second button and then leaving stores "1" in PulseDialing.
        auto* pulse = editor()->rg_10->findChildren<QRadioButton*>().at(1);
        focus(pulse);
        pulse->click();
        focus(editor()->textBox("11"));
        QCOMPARE(record("PulseDialing")->GetText(), QByteArray("1"));

        // Page 4 holds the port lists.
        editor()->pc_sysparam->setCurrentIndex(4);
        QComboBox* list = editor()->portLists[1];
        focus(list);
        // Unlike the profile editor's index lists, these lists store only when left: the record
        // holds "0" until the focus moves on, then "5".
        list->setCurrentIndex(5);
        QCOMPARE(record("PortTimeTable[2]")->GetText(), QByteArray("0")); // on leaving only
        focus(editor()->portLists[2]);
        QCOMPARE(record("PortTimeTable[2]")->GetText(), QByteArray("5"));
        // Typed letters do not choose.
        QTest::keyClick(editor()->portLists[2], Qt::Key_R);
        QCOMPARE(editor()->portLists[2]->currentIndex(), 0);
    }

    // The pass-through switch of a port greys out its other boxes but keeps their values.
    void passthroughSwitch()
    {
        load(29);
        // Port 5 of group 2 is set while the switch is off, so it loads checked but disabled.
        QVERIFY(record("PassthroughMode[2][5]")->SetValue("1"));
        editor()->LoadTable(table());
        QGroupBox* group = editor()->passthroughGroups[1];
        auto* on = group->findChild<QCheckBox*>(QStringLiteral("ch_722"));
        auto* port5 = group->findChild<QCheckBox*>(QStringLiteral("ch_725"));
        auto* label = group->findChild<QLabel*>();
        QVERIFY(on && port5 && label);
        QVERIFY(!on->isChecked() && port5->isChecked());
        QVERIFY(!port5->isEnabled() && !label->isEnabled());

        // Each click commits at once without a focus change. Switching on enables the boxes, and
        // clearing port 5 stores "0". Switching off disables them again, and port 5 keeps "0".
        on->click();
        QCOMPARE(record("PassthroughMode[2][2]")->GetText(), QByteArray("1"));
        QVERIFY(port5->isEnabled() && label->isEnabled());
        port5->click();
        QCOMPARE(record("PassthroughMode[2][5]")->GetText(), QByteArray("0"));
        on->click();
        QCOMPARE(record("PassthroughMode[2][2]")->GetText(), QByteArray("0"));
        QVERIFY(!port5->isEnabled() && !label->isEnabled());
        QCOMPARE(record("PassthroughMode[2][5]")->GetText(), QByteArray("0"));
    }

    // "*#" opens the dial-sequence editor on the box's record; the composed text is stored when
    // the box is left.
    void specialButtonComposes()
    {
        load(29);
        QVERIFY(SettingsEditorsFixture::activate(editor()));
        editor()->pc_sysparam->setCurrentIndex(2);
        // ModalScript runs the lambda on the next dialog. It notes the type the dialog edits,
        // picks the first source cell, adds it and confirms.
        ModalScript script;
        LX_TYPE* loaded = nullptr;
        script.add([&](QDialog& dialog) {
            auto& spec = static_cast<Tfrm_spec&>(dialog);
            loaded = spec.EditedValue;
            spec.grd_src->setCurrentCell(0, 0); // "**"
            spec.bt_AddClick();
            spec.bt_OkClick();
            return spec.result();
        });
        // Box 32 takes the focus first, so moving on afterwards commits the composed text.
        focus(editor()->textBox("32"));
        editor()->bt.value("32")->click();
        QCOMPARE(script.pending(), 0);
        QCOMPARE(loaded, record("CodeXferCOCall")->Type.get());
        // The dialog appends "**" only to the box. CodeXferCOCall keeps "*6*7*0" until the focus
        // moves to box 33.
        QCOMPARE(editor()->textBox("32")->text(), QStringLiteral("*6*7*0**"));
        QCOMPARE(record("CodeXferCOCall")->GetText(), QByteArray("*6*7*0"));
        focus(editor()->textBox("33"));
        QCOMPARE(record("CodeXferCOCall")->GetText(), QByteArray("*6*7*0**"));
    }
};

// Generates main() and runs the test functions; the moc include provides the Q_OBJECT code.
QTEST_MAIN(tst_editors_sysparam)
#include "tst_editors_sysparam.moc"
