/*
 * Tests of the timetable editor: each test builds a fresh fixture base for one model, loads one of
 * its timetable tables into a Ted_timetable and checks the editor through its controls and the
 * table's records. The tests cover the binding of controls to records, storing a value when the
 * focus leaves a control, refusing an over-long description, an empty profile list, copying
 * another timetable through cb_Copy, and genitive forms of names. open must run before rec,
 * because rec searches only the table last opened.
 */
#include "ui/editors/copy_from_list.h"
#include "ui/editors/ted_timetable.h"
#include "settings_editor_fixture.h"
#include "support/capture_notifier.h"
#include "support/typing.h"
#include "tables/lx_table_timetables.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTimeEdit>
#include <memory>

class tst_editors_timetable : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<EditorBase> m_base;
    std::unique_ptr<Ted_timetable> m_editor;
    LX_TABLE* m_table = nullptr;

    // The default timetable 2 is the one whose caption, "расписание 2 : office", is checked after
    // loading.
    void open(int model, int timetable = 2)
    {
        m_base = std::make_unique<EditorBase>(model);
        m_editor = std::make_unique<Ted_timetable>();
        m_table = EditorBase::child(m_base->base().timeTables, timetable);
        m_editor->LoadTable(m_table);
    }
    LX_RECORD* rec(const QByteArray& key) { return m_table->FindRecord(key); }

private slots:
    // The editor is reset before the base, so it never outlives the table it was loaded with.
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
        rec("Desc")->SetText("'office'");
        rec("DayEnd[7]")->SetText("1830");
        rec("UseHoliday[3]")->SetText("1");
        rec("HolidayStart[2]")->SetText("2902");
        // This is the last valid menu index, and the test reads it back from cb_7x[9].
        rec("HolidayMenu[9]")->SetInt(currentModel().MenuCount() - 1);
        // The records were changed behind the editor, so it must reload before the checks of the
        // shown values further down.
        m_editor->LoadTable(m_table);

        QCOMPARE(TLX_EDITOR::boundRecord(m_editor->ed_00), rec("Desc"));
        const char* profileKeys[] = { "DayProfile", "NightProfile", "HolidayProfile" };
        QComboBox* profileLists[] = { m_editor->cb_01, m_editor->cb_02, m_editor->cb_03 };
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(profileLists[i]->objectName(), QStringLiteral("cb_0%1").arg(i + 1));
            QCOMPARE(TLX_EDITOR::boundRecord(profileLists[i]), rec(profileKeys[i]));
            // The LY model has no profiles: nothing to choose, the list is disabled.
            QCOMPARE(profileLists[i]->count(), currentModel().ProfileCount());
            QCOMPARE(profileLists[i]->isEnabled(), currentModel().ProfileCount() > 0);
        }
        // Panels bind their controls by order.
        const auto pickers = m_editor->pl_DayEnd->findChildren<QTimeEdit*>(Qt::FindDirectChildrenOnly);
        // Days are keyed from 1 but indexed from 0, so index d holds DayEnd[d+1]. For example,
        // me_3x[6] shows DayEnd[7] = "1830" as 18:30.
        QCOMPARE(pickers.size(), 7);
        for (int d = 0; d < 7; ++d) {
            QCOMPARE(pickers[d]->objectName(), QStringLiteral("me_3%1").arg(d + 1));
            QCOMPARE(TLX_EDITOR::boundRecord(pickers[d]), rec("DayEnd[" + QByteArray::number(d + 1) + ']'));
            QCOMPARE(TLX_EDITOR::boundRecord(m_editor->me_2x[d]),
                rec("DayStart[" + QByteArray::number(d + 1) + ']'));
        }
        // Holidays are keyed from 0, so the key, the object name and the array index all match h.
        for (int h = 0; h < 10; ++h) {
            const QByteArray n = QByteArray::number(h);
            QCOMPARE(m_editor->ch_4x[h]->objectName(), QStringLiteral("ch_4%1").arg(h));
            QCOMPARE(TLX_EDITOR::boundRecord(m_editor->ch_4x[h]), rec("UseHoliday[" + n + ']'));
            QCOMPARE(TLX_EDITOR::boundRecord(m_editor->me_5x[h]), rec("HolidayStart[" + n + ']'));
            QCOMPARE(TLX_EDITOR::boundRecord(m_editor->me_6x[h]), rec("HolidayEnd[" + n + ']'));
            QCOMPARE(TLX_EDITOR::boundRecord(m_editor->cb_7x[h]), rec("HolidayMenu[" + n + ']'));
            QCOMPARE(m_editor->cb_7x[h]->count(), currentModel().MenuCount());
        }
        QCOMPARE(m_editor->stCaption->text(), QStringLiteral("расписание 2 : office"));
        QCOMPARE(m_editor->ed_00->text(), QStringLiteral("office"));
        QCOMPARE(m_editor->me_3x[6]->time(), QTime(18, 30));
        QCOMPARE(m_editor->me_2x[0]->time(), QTime(0, 0));
        QVERIFY(m_editor->ch_4x[3]->isChecked());
        QVERIFY(!m_editor->ch_4x[4]->isChecked());
        // The stored form "2902" is read as 29 February. The year 2000 is fixed and is a leap
        // year, so the range from 1 January to 31 December admits that date.
        QCOMPARE(m_editor->me_5x[2]->date(), QDate(2000, 2, 29));
        QCOMPARE(m_editor->me_5x[2]->minimumDate(), QDate(2000, 1, 1));
        QCOMPARE(m_editor->me_5x[2]->maximumDate(), QDate(2000, 12, 31));
        QCOMPARE(m_editor->cb_7x[9]->currentIndex(), currentModel().MenuCount() - 1);
        QCOMPARE(m_editor->cb_Copy->count(), currentModel().TimetableCount());
    }

    void pickersStoreTheirOwnForms()
    {
        open(29);
        QVERIFY(showActive(m_editor.get()));
        focusOn(m_editor->me_3x[6]);
        m_editor->me_3x[6]->setTime(QTime(18, 30));
        focusOn(m_editor->me_2x[0]);
        // The time is written as "1830" only after the focus moves on to me_2x[0]. At the same
        // point the table's State becomes 4.
        QCOMPARE(rec("DayEnd[7]")->GetValue(), QByteArray("1830"));
        QCOMPARE(m_table->State, qint8(4));

        focusOn(m_editor->me_5x[2]);
        m_editor->me_5x[2]->setDate(QDate(2000, 2, 29));
        focusOn(m_editor->me_6x[2]);
        QCOMPARE(rec("HolidayStart[2]")->GetValue(), QByteArray("2902"));
        // Reloading from the table shows that the stored "2902" comes back as the same date.
        m_editor->LoadTable(m_table);
        QCOMPARE(m_editor->me_5x[2]->date(), QDate(2000, 2, 29));

        focusOn(m_editor->ch_4x[5]);
        m_editor->ch_4x[5]->setChecked(true);
        focusOn(m_editor->cb_7x[5]);
        QCOMPARE(rec("UseHoliday[5]")->GetText(), QByteArray("1"));
        // The lists store their position as text when left.
        m_editor->cb_7x[5]->setCurrentIndex(42);
        // The record still holds 0 while the list keeps the focus.
        QCOMPARE(rec("HolidayMenu[5]")->GetInt(), 0);
        focusOn(m_editor->cb_7x[6]);
        QCOMPARE(rec("HolidayMenu[5]")->GetInt(), 42);
    }

    void descriptionRefusalKeepsTheFocus()
    {
        open(29);
        QVERIFY(showActive(m_editor.get()));
        CaptureNotifier notifier;
        focusOn(m_editor->ed_00);
        // A 40-character description is refused when the box is left. The test expects one notice,
        // a return of the focus to the box and an emptied box.
        m_editor->ed_00->setText(QString(40, QLatin1Char('x')));
        leaveTo(m_editor->cb_01);
        QCOMPARE(notifier.messages.size(), 1);
        QVERIFY(notifier.messages[0].startsWith("Desc ("));
        QTRY_COMPARE(QApplication::focusWidget(), m_editor->ed_00);
        QCOMPARE(m_editor->ed_00->text(), QString());

        // Typing over a selection of a full box works here.
        m_editor->ed_00->setText(QString(31, QLatin1Char('a')));
        m_editor->ed_00->selectAll();
        // Typing a single character over a full selection replaces the whole text.
        typeText(m_editor->ed_00, QStringLiteral("b"));
        QCOMPARE(m_editor->ed_00->text(), QStringLiteral("b"));
    }

    // Without profiles there is nothing to store: leaving the list says nothing.
    void emptyProfileListCommitsNothing()
    {
        // Model 58 is used here as a model without profiles. commitControl must still report
        // success and leave DayProfile at "0".
        open(58);
        QVERIFY(showActive(m_editor.get()));
        CaptureNotifier notifier;
        QVERIFY(m_editor->commitControl(m_editor->cb_01));
        QCOMPARE(notifier.messages, QByteArrayList());
        QCOMPARE(rec("DayProfile")->GetText(), QByteArray("0"));
    }

    void copyAllRecordsOfAnotherTimetable()
    {
        // The edited timetable is 7 and the source is 3, so the copy crosses tables of the same
        // base.
        open(29, 7);
        LX_TABLE* source = EditorBase::child(m_base->base().timeTables, 3);
        source->FindRecord("Desc")->SetText("'summer'");
        source->FindRecord("DayStart[3]")->SetText("0815");
        source->FindRecord("HolidayEnd[9]")->SetText("3112");
        source->FindRecord("NightProfile")->SetInt(29);
        m_editor->LoadTable(m_table);
        ScriptedModals modals;
        // The copy goes ahead only after the confirmation question is answered Yes. That question
        // names the source in the genitive.
        modals.answerQuestion(ModalResult::Yes);
        emit m_editor->cb_Copy->activated(3);
        QCOMPARE(modals.seen,
            QStringList { QStringLiteral("Копировать данные из расписания 3 : summer в расписание 7?") });
        // Records are compared by index, so both tables must hold their 58 records in the same
        // order.
        QCOMPARE(m_table->RecordCount(), 58);
        for (int i = 0; i < 58; ++i)
            QCOMPARE(m_table->GetRecord(i)->GetValue(), source->GetRecord(i)->GetValue());
        // The caption takes the copied description, because Desc is one of the copied records.
        QCOMPARE(m_editor->stCaption->text(), QStringLiteral("расписание 7 : summer"));
        QCOMPARE(m_editor->me_2x[2]->time(), QTime(8, 15));
    }

    // Only the first word changes: расписание becomes расписания, профиль becomes профиля, ящик
    // becomes ящика, and меню stays as it is. The number and the rest of the name are kept.
    void copyNamesInTheGenitive_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("genitive");
        QTest::newRow("timetable") << QStringLiteral("расписание 3 : лето")
                                   << QStringLiteral("расписания 3 : лето");
        QTest::newRow("profile") << QStringLiteral("профиль 12") << QStringLiteral("профиля 12");
        QTest::newRow("mailbox") << QStringLiteral("ящик 4: 215") << QStringLiteral("ящика 4: 215");
        QTest::newRow("menu") << QStringLiteral("меню 5 : вход") << QStringLiteral("меню 5 : вход");
    }
    void copyNamesInTheGenitive()
    {
        QFETCH(QString, name);
        QFETCH(QString, genitive);
        // The name is first converted with Cp1251::fromUnicode, so genitiveName works on the byte
        // form of the name.
        QCOMPARE(u(CopyFromList::genitiveName(Cp1251::fromUnicode(name))), genitive);
    }
};

QTEST_MAIN(tst_editors_timetable)
#include "tst_editors_timetable.moc"
