#include "ui/editors/settings_fixture.h"
#include "ui/editors/tfrm_gotomenu.h"
#include "ui/editors/tfrm_spec.h"
#include "ui/editors/tfrm_spec1.h"
#include "model/cp1251.h"
#include "model/lx_action.h"
#include "model/lx_code.h"
#include "model/value_dialogs.h"
#include "ui/shell/shell_fixture.h"
#include "support/capture_notifier.h"
#include "support/typing.h"
#include "tables/lx_table_menus.h"
#include "tables/lx_table_sysparam.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace {

QString cell(QTableWidget* grid, int row, int column)
{
    QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text() : QString();
}

// Selects the catalogue row of the combination `pattern` in the dial-sequence editor.
bool selectCombination(Tfrm_spec& dialog, const char* pattern)
{
    for (int row = 0; row < dialog.grd_src->rowCount(); ++row) {
        if (cell(dialog.grd_src, row, 0) == QLatin1String(pattern)) {
            dialog.grd_src->setCurrentCell(row, 0);
            return true;
        }
    }
    return false;
}

// A step of the digits dialog: notes what it offers, types `typed` and presses OK (empty:
// "Отмена"); an OK that stays disabled leaves the dialog to "Отмена" as well.
struct DigitsSeen {
    QString description;
    QString start;
    int maxLength = 0;
    int lowest = 0;
    int highest = 0;
    QString range; // the bounds as shown
    bool okEnabled = false; // with `typed` in the edit
    QString kept; // the edit's text once OK was pressed
};
ModalScript::Step digitsStep(DigitsSeen* seen, const QString& typed)
{
    return [seen, typed](QDialog& dialog) {
        auto& digits = static_cast<Tfrm_spec1&>(dialog);
        seen->description = digits.mem1->text();
        seen->start = digits.me1->text();
        seen->maxLength = digits.me1->maxLength();
        digits.me1->setText(QStringLiteral("0"));
        digits.stepBy(-1000);
        seen->lowest = digits.number();
        digits.stepBy(100000);
        seen->highest = digits.number();
        seen->range = digits.lbl_Range->text();
        if (typed.isEmpty()) {
            digits.BitBtn2->click();
            return digits.result();
        }
        digits.setResult(QDialog::Rejected);
        digits.me1->setText(typed);
        seen->okEnabled = digits.BitBtn1->isEnabled();
        digits.BitBtn1->click();
        // Even a press that reached a disabled OK (Enter, a script) takes nothing.
        digits.accept();
        seen->kept = digits.me1->text();
        if (digits.result() != QDialog::Accepted)
            digits.BitBtn2->click();
        return digits.result();
    };
}

} // namespace

class tst_editors_value_dialogs : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<SettingsEditorsFixture> m_fixture;
    std::unique_ptr<QLineEdit> m_target;

    LX_RECORD* sysRecord(const char* key) { return SettingsEditorsFixture::base().sysParam->FindRecord(Cp1251::fromUtf8(key)); }
    // A transfer code: star and pound, dialling control, insert number; up to 30 characters.
    LX_RECORD* transferCode() { return sysRecord("СodeXferLocal"); }

    // Opens the dial-sequence editor of `record` on the target box holding `text`; `steps`
    // drive it.
    void openSpec(LX_RECORD* record, const QString& text, ModalScript& script)
    {
        m_target->setText(text);
        record->Type->ShowEditor(nullptr, m_target.get());
        QCOMPARE(script.pending(), 0);
        QCOMPARE(script.unexpected, 0);
    }

    LX_RECORD* menuAction(int menu, const char* key)
    {
        LX_TABLE* table = SettingsEditorsFixture::child(SettingsEditorsFixture::base().menus, menu);
        return table->FindRecord(key);
    }

private slots:
    void init()
    {
        m_fixture = std::make_unique<SettingsEditorsFixture>();
        m_fixture->buildBase(29);
        m_target = std::make_unique<QLineEdit>();
    }
    void cleanup()
    {
        m_target.reset();
        m_fixture.reset();
    }

    // The dialogs are registered once and every dial-string value of a new base refers to them;
    // they go out of the registry with their window.
    void dialogsAreRegistered()
    {
        QVERIFY(frm_spec && frm_spec1 && frm_gotomenu);
        QCOMPARE(ValueDialogs::spec(), static_cast<ValueDialog*>(frm_spec));
        QCOMPARE(ValueDialogs::gotoMenu(), static_cast<ValueDialog*>(frm_gotomenu));
        QCOMPARE(transferCode()->Type->Dialog, static_cast<ValueDialog*>(frm_spec));
        LX_RECORD* action = menuAction(0, "ActionTO");
        QVERIFY(action->SetValue("100000001"));
        auto* jump = static_cast<LX_ACTION*>(action->Type.get());
        QCOMPARE(jump->Parameter->Dialog, static_cast<ValueDialog*>(frm_gotomenu));
        QCOMPARE(frm_spec->windowTitle(), QStringLiteral("Редатирование специальных комбинаций"));
        QCOMPARE(frm_gotomenu->windowTitle(), QStringLiteral("Перейти к другому меню"));

        DestroyBase();
        m_fixture->host.reset();
        QVERIFY(!ValueDialogs::spec());
        QVERIFY(!ValueDialogs::gotoMenu());
        QVERIFY(!frm_spec && !frm_spec1 && !frm_gotomenu);
    }

    // Loading shows the text, the catalogue of the value and the steps; appending a combination
    // with digits asks for them and composes the text; OK hands it to the box only.
    void appendWithDigits()
    {
        ModalScript script;
        DigitsSeen seen;
        script.add([this](QDialog& dialog) {
            auto& spec = static_cast<Tfrm_spec&>(dialog);
            if (spec.me->text() != QStringLiteral("71") || spec.grd_src->rowCount() != 12
                || cell(spec.grd_src, 4, 0) != QStringLiteral("*8XX")
                || cell(spec.grd_src, 4, 1) != QStringLiteral("Ждать сигнала готовности XX секунд")
                || spec.grd_dst->rowCount() != 1 || spec.me->maxLength() != 30)
                return -1;
            selectCombination(spec, "*8XX");
            spec.bt_Add->click();
            spec.bt_Ok->click();
            return spec.result();
        });
        script.add(digitsStep(&seen, QStringLiteral("5")));
        openSpec(transferCode(), QStringLiteral("71"), script);

        QCOMPARE(seen.description, QStringLiteral("Ждать сигнала готовности XX секунд"));
        QCOMPARE(seen.start, QStringLiteral("1"));
        QCOMPARE(seen.maxLength, 2);
        QCOMPARE(seen.lowest, 1);
        QCOMPARE(seen.highest, 99);
        QCOMPARE(m_target->text(), QStringLiteral("71*805"));
        QCOMPARE(frm_spec->grd_dst->rowCount(), 2);
        QCOMPARE(cell(frm_spec->grd_dst, 1, 0), QStringLiteral("*805"));
        QCOMPARE(cell(frm_spec->grd_dst, 1, 1), QStringLiteral("Ждать сигнала готовности 05 секунд"));
        // The record takes the text only when the box is left.
        QCOMPARE(transferCode()->GetValue(), QByteArray("*6*7*0"));
    }

    // The number ranges of the combinations that name a menu or a message follow the model;
    // typed numbers are kept within them; a combination the model cannot offer is disabled.
    void digitRangesFollowTheModel_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("highest");
        QTest::addColumn<QString>("appended");
        QTest::newRow("menu, LX") << 29 << "*94XX" << "7" << 99 << "*9407";
        QTest::newRow("menu, LY") << 58 << "*94XX" << "39" << 39 << "*9439";
        QTest::newRow("message, LX") << 28 << "*95XXX" << "499" << 499 << "*95499";
        QTest::newRow("message, LY") << 58 << "*95XXX" << "" << -1 << "";
        QTest::newRow("pause") << 29 << "*90XX" << "30" << 99 << "*9030";
    }
    void digitRangesFollowTheModel()
    {
        QFETCH(int, model);
        QFETCH(QString, pattern);
        QFETCH(QString, typed);
        QFETCH(int, highest);
        QFETCH(QString, appended);
        m_fixture->buildBase(model);

        ModalScript script;
        DigitsSeen seen;
        bool addEnabled = false;
        script.add([&](QDialog& dialog) {
            auto& spec = static_cast<Tfrm_spec&>(dialog);
            selectCombination(spec, pattern.toLatin1().constData());
            addEnabled = spec.bt_Add->isEnabled() && spec.bt_Ins->isEnabled();
            spec.bt_Add->click();
            spec.bt_Ok->click();
            return spec.result();
        });
        if (highest >= 0)
            script.add(digitsStep(&seen, typed));
        openSpec(transferCode(), QString(), script);

        QCOMPARE(addEnabled, highest >= 0);
        QCOMPARE(m_target->text(), appended);
        if (highest >= 0) {
            QCOMPARE(seen.highest, highest);
            QCOMPARE(seen.lowest, pattern.startsWith(QStringLiteral("*9")) && pattern != "*90XX" ? 0 : 1);
            QCOMPARE(seen.start, QString::number(seen.lowest));
        }
    }

    // A typed number is taken as it is or not at all: outside the bounds OK is disabled (the
    // bounds are shown), the text stays as typed, and the dial string is left unchanged.
    void typedDigitsOutOfRange_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("range");
        QTest::addColumn<QString>("appended"); // empty: refused
        QTest::newRow("menu 45 of 40") << 58 << "*94XX" << "45" << "от 0 до 39" << "";
        QTest::newRow("menu 40 of 40") << 58 << "*94XX" << "40" << "от 0 до 39" << "";
        QTest::newRow("menu 39 of 40") << 58 << "*94XX" << "39" << "от 0 до 39" << "*9439";
        QTest::newRow("menu 00") << 58 << "*94XX" << "00" << "от 0 до 39" << "*9400";
        QTest::newRow("pause 0") << 29 << "*8XX" << "0" << "от 1 до 99" << "";
        QTest::newRow("pause 00") << 29 << "*8XX" << "00" << "от 1 до 99" << "";
        QTest::newRow("pause 05") << 29 << "*8XX" << "05" << "от 1 до 99" << "*805";
        QTest::newRow("message 500 of 500") << 28 << "*95XXX" << "500" << "от 0 до 499" << "";
        QTest::newRow("message 499") << 28 << "*95XXX" << "499" << "от 0 до 499" << "*95499";
    }
    void typedDigitsOutOfRange()
    {
        QFETCH(int, model);
        QFETCH(QString, pattern);
        QFETCH(QString, typed);
        QFETCH(QString, range);
        QFETCH(QString, appended);
        m_fixture->buildBase(model);

        ModalScript script;
        DigitsSeen seen;
        script.add([&](QDialog& dialog) {
            auto& spec = static_cast<Tfrm_spec&>(dialog);
            selectCombination(spec, pattern.toLatin1().constData());
            spec.bt_Add->click();
            spec.bt_Ok->click();
            return spec.result();
        });
        script.add(digitsStep(&seen, typed));
        openSpec(transferCode(), QStringLiteral("1"), script);

        QCOMPARE(seen.range, range);
        QCOMPARE(seen.okEnabled, !appended.isEmpty());
        QCOMPARE(seen.kept, typed);
        QCOMPARE(m_target->text(), QStringLiteral("1") + appended);
    }

    // The arrows keep the number within the bounds, from an empty edit and from a number
    // typed beyond them alike.
    void arrowsStayInRange_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("steps");
        QTest::addColumn<QString>("shown");
        QTest::newRow("up from 5") << "5" << 1 << "6";
        QTest::newRow("down from above") << "45" << -1 << "39";
        QTest::newRow("up at the top") << "39" << 1 << "39";
        QTest::newRow("down at the bottom") << "0" << -1 << "0";
        QTest::newRow("up from nothing") << "" << 1 << "1";
    }
    void arrowsStayInRange()
    {
        QFETCH(QString, typed);
        QFETCH(int, steps);
        QFETCH(QString, shown);
        Tfrm_spec1 digits;
        ModalScript script;
        script.add([&](QDialog&) {
            digits.me1->setText(typed);
            digits.stepBy(steps);
            return int(QDialog::Rejected);
        });
        QByteArray result;
        QVERIFY(!digits.ask(QStringLiteral("Меню"), 2, 0, 39, &result));
        QCOMPARE(digits.me1->text(), shown);
        QVERIFY(digits.BitBtn1->isEnabled());
    }

    // Compositions without digits, the length limit and a cancelled digits dialog.
    void appendInsertAndLimits_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("insert");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<QString>("digits"); // the digits dialog's answer; "-" when it must not come
        QTest::addColumn<QString>("expected");
        QTest::newRow("append ** at once") << "12" << "**" << false << 0 << "-" << "12**";
        QTest::newRow("append cut to 30") << QString(29, QLatin1Char('1')) << "*93" << false << 0 << "-"
                                          << QString(29, QLatin1Char('1')) + "*";
        QTest::newRow("cancelled digits") << "12" << "*91XX" << false << 0 << "" << "12";
        QTest::newRow("insert at the cursor") << "71*8059" << "*6" << true << 2 << "-" << "71*6*8059";
        QTest::newRow("insert with digits") << "123" << "*92XX" << true << 0 << "7" << "*9207123";
        QTest::newRow("dash is not kept") << "-" << "*0" << false << 0 << "-" << "*0";
    }
    void appendInsertAndLimits()
    {
        QFETCH(QString, text);
        QFETCH(QString, pattern);
        QFETCH(bool, insert);
        QFETCH(int, cursor);
        QFETCH(QString, digits);
        QFETCH(QString, expected);

        ModalScript script;
        DigitsSeen seen;
        script.add([&](QDialog& dialog) {
            auto& spec = static_cast<Tfrm_spec&>(dialog);
            selectCombination(spec, pattern.toLatin1().constData());
            spec.me->setCursorPosition(cursor);
            if (insert)
                spec.bt_InsClick();
            else
                spec.bt_AddClick();
            spec.bt_OkClick();
            return spec.result();
        });
        if (digits != QStringLiteral("-"))
            script.add(digitsStep(&seen, digits));
        openSpec(transferCode(), text, script);
        QCOMPARE(m_target->text(), expected);
    }

    // With the steps grid focused last, "Вставить" goes before the selected step and "Удалить"
    // takes the whole step; with the text focused last they work at the text cursor.
    void stepsGridAndTextCursor()
    {
        ModalScript script;
        QStringList texts;
        bool gridFlagAfterGrid = false;
        bool gridFlagAfterText = true;
        script.add([&](QDialog& dialog) {
            auto& spec = static_cast<Tfrm_spec&>(dialog);
            if (!SettingsEditorsFixture::activate(&spec))
                return -1;
            // The grid loses the focus to the button.
            spec.grd_dst->setFocus();
            spec.grd_dst->setCurrentCell(1, 0);
            spec.bt_Del->setFocus();
            gridFlagAfterGrid = spec.GridFocus;
            spec.bt_DelClick();
            texts << spec.me->text();

            spec.me->setText(QStringLiteral("71*8059"));
            spec.rebuildSteps();
            spec.grd_dst->setFocus();
            spec.grd_dst->setCurrentCell(2, 0);
            spec.bt_Ins->setFocus();
            selectCombination(spec, "*6");
            spec.bt_InsClick();
            texts << spec.me->text();

            // The text loses the focus: work at its cursor.
            spec.me->setFocus();
            spec.me->setCursorPosition(1);
            spec.bt_Del->setFocus();
            gridFlagAfterText = spec.GridFocus;
            spec.bt_DelClick();
            texts << spec.me->text();
            spec.me->setCursorPosition(spec.me->text().size());
            spec.bt_DelClick();
            texts << spec.me->text();
            spec.bt_CancelClick();
            return spec.result();
        });
        openSpec(transferCode(), QStringLiteral("71*8059"), script);
        QVERIFY(gridFlagAfterGrid);
        QVERIFY(!gridFlagAfterText);
        QCOMPARE(texts,
            QStringList({ QStringLiteral("719"), QStringLiteral("71*805*69"), QStringLiteral("7*805*69"),
                QStringLiteral("7*805*69") }));
        // Cancelled: the box keeps its text.
        QCOMPARE(m_target->text(), QStringLiteral("71*8059"));
    }

    // Only digits and "*" are typed into the dial string; backspace does nothing there, the
    // delete key removes characters.
    void typingIntoTheDialString()
    {
        ModalScript script;
        QStringList texts;
        script.add([&](QDialog& dialog) {
            auto& spec = static_cast<Tfrm_spec&>(dialog);
            spec.me->setCursorPosition(spec.me->text().size());
            typeText(spec.me, QStringLiteral("1a*#6 -"));
            texts << spec.me->text();
            SettingsEditorsFixture::pressKey(spec.me, Qt::Key_Backspace, QStringLiteral("\b"));
            texts << spec.me->text();
            spec.me->setCursorPosition(0);
            SettingsEditorsFixture::pressKey(spec.me, Qt::Key_Delete);
            texts << spec.me->text();
            texts << QString::number(spec.grd_dst->rowCount());
            spec.bt_OkClick();
            return spec.result();
        });
        openSpec(transferCode(), QStringLiteral("9"), script);
        QCOMPARE(texts,
            QStringList({ QStringLiteral("91*6"), QStringLiteral("91*6"), QStringLiteral("1*6"),
                QStringLiteral("2") }));
        QCOMPARE(m_target->text(), QStringLiteral("1*6"));
    }

    // An action's dial string is edited in its parameter, with the parameter's catalogue.
    void actionParameter()
    {
        LX_RECORD* record = menuAction(0, "ActionFAX");
        QVERIFY(record->SetValue("50*1"));
        ModalScript script;
        LX_TYPE* edited = nullptr;
        int rows = 0;
        script.add([&](QDialog& dialog) {
            auto& spec = static_cast<Tfrm_spec&>(dialog);
            edited = spec.EditedValue;
            rows = spec.grd_src->rowCount();
            spec.bt_CancelClick();
            return spec.result();
        });
        record->Type->ShowEditor(nullptr, m_target.get());
        QCOMPARE(script.pending(), 0);
        QCOMPARE(edited, static_cast<LX_ACTION*>(record->Type.get())->Parameter.get());
        QCOMPARE(rows, 2 + 9 + 3); // groups 0, 1 and 3
    }

    // The default jump selects the first menu, no switches, "Язык 1".
    void menuJumpLoadsTheDefault()
    {
        LX_RECORD* record = menuAction(3, "ActionTO");
        QVERIFY(record->SetValue("100000001"));
        ModalScript script;
        QStringList seen;
        script.add([&](QDialog& dialog) {
            auto& jump = static_cast<Tfrm_gotomenu&>(dialog);
            seen << QString::number(jump.cb_menu->count()) << QString::number(jump.cb_menu->currentIndex())
                 << QString::number(jump.cb_profile->count()) << QString::number(jump.ch_profile->isChecked())
                 << QString::number(jump.cb_profile->isEnabled()) << jump.cb_lang->currentText()
                 << QString::number(jump.ch_lang->isChecked()) << QString::number(jump.cb_lang->isEnabled())
                 << QString::number(jump.bt_Ok->isEnabled());
            jump.bt_CancelClick();
            return jump.result();
        });
        record->Type->ShowEditor(nullptr, m_target.get());
        QCOMPARE(seen,
            QStringList({ "100", "0", "30", "0", "0", QStringLiteral("Язык 1"), "0", "0", "1" }));
    }

    // Menu 12, profile 3, language box clear with "Язык 2": the code 1210302, stored through the
    // record; the box shows the readable form.
    void menuJumpComposesTheCode()
    {
        LX_RECORD* record = menuAction(3, "ActionTO");
        QVERIFY(record->SetValue("100000001"));
        LX_TABLE* menu = record->Table;
        menu->State = 1;
        ModalScript script;
        script.add([&](QDialog& dialog) {
            auto& jump = static_cast<Tfrm_gotomenu&>(dialog);
            jump.cb_menu->setCurrentIndex(12);
            jump.ch_profile->click();
            jump.cb_profile->setCurrentIndex(3);
            jump.cb_lang->setCurrentIndex(1);
            jump.bt_Ok->click();
            return jump.result();
        });
        record->Type->ShowEditor(nullptr, m_target.get());
        QCOMPARE(record->GetValue(), QByteArray("101210302"));
        QCOMPARE(record->GetText(), QByteArray("1210302"));
        QCOMPARE(menu->State, qint8(4));
        QCOMPARE(m_target->text(), QStringLiteral("меню 12 профиль 03"));
        QCOMPARE(frm_gotomenu->result(), int(QDialog::Accepted));
    }

    // Stored numbers the model cannot offer, or a model without profiles, never lead to a code
    // outside the ranges: what cannot be chosen is disabled, and cancelling keeps the stored code.
    void menuJumpOutsideTheModel_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<bool>("okAtLoad");
        QTest::addColumn<bool>("profileSwitch"); // enabled
        QTest::addColumn<int>("menuToChoose"); // -1: none
        QTest::addColumn<int>("profileToChoose");
        QTest::addColumn<QByteArray>("afterOk"); // empty: OK does nothing
        QTest::newRow("no profiles") << 58 << QByteArray("0010501") << true << false << -1 << -1
                                     << QByteArray("0000001");
        QTest::newRow("menu beyond the count") << 58 << QByteArray("4500001") << false << false << -1 << -1
                                               << QByteArray();
        QTest::newRow("menu chosen then") << 58 << QByteArray("4500001") << false << false << 39 << -1
                                          << QByteArray("3900001");
        QTest::newRow("profile beyond the count") << 29 << QByteArray("0213501") << false << true << -1 << -1
                                                  << QByteArray();
        QTest::newRow("profile chosen then") << 29 << QByteArray("0213501") << false << true << -1 << 29
                                             << QByteArray("0212901");
        QTest::newRow("language not a number") << 29 << QByteArray("0500019") << false << true << -1 << -1
                                               << QByteArray();
    }
    void menuJumpOutsideTheModel()
    {
        QFETCH(int, model);
        QFETCH(QByteArray, stored);
        QFETCH(bool, okAtLoad);
        QFETCH(bool, profileSwitch);
        QFETCH(int, menuToChoose);
        QFETCH(int, profileToChoose);
        QFETCH(QByteArray, afterOk);
        m_fixture->buildBase(model);
        LX_RECORD* record = menuAction(1, "ActionTO");
        QVERIFY(record->SetValue("10" + stored));

        CaptureNotifier notifier;
        ModalScript script;
        bool okSeen = false;
        bool switchSeen = false;
        script.add([&](QDialog& dialog) {
            auto& jump = static_cast<Tfrm_gotomenu&>(dialog);
            okSeen = jump.bt_Ok->isEnabled();
            switchSeen = jump.ch_profile->isEnabled();
            if (menuToChoose >= 0)
                jump.cb_menu->setCurrentIndex(menuToChoose);
            if (profileToChoose >= 0)
                jump.cb_profile->setCurrentIndex(profileToChoose);
            jump.bt_OkClick();
            if (jump.result() != QDialog::Accepted)
                jump.bt_CancelClick();
            return jump.result();
        });
        record->Type->ShowEditor(nullptr, m_target.get());
        QCOMPARE(okSeen, okAtLoad);
        QCOMPARE(switchSeen, profileSwitch);
        QCOMPARE(record->GetText(), afterOk.isEmpty() ? stored : afterOk);
        QCOMPARE(notifier.messages, QByteArrayList());
    }
};

QTEST_MAIN(tst_editors_value_dialogs)
#include "tst_editors_value_dialogs.moc"
