/*
 * Builds the three pages of the timetable editor once and rebinds their controls to the records of
 * each loaded table. The constructor creates every widget; LoadTable refreshes the profile and
 * menu choices from the current settings base, then looks each record up by key, with bracketed
 * indices for the per-day and per-holiday records. Times pass to and from the records through the
 * "HH:mm" and "HHmm" formats, dates through "dd.MM" plus a fixed year and "ddMM", all converted
 * through Cp1251.
 */
#include "ui/editors/ted_timetable.h"

#include "ui/editors/copy_from_list.h"
#include "ui/editors/editor_pages.h"
#include "model/cp1251.h"
#include "model/lx_record.h"
#include "model/lx_table.h"
#include "tables/settings_base.h"
#include "tables/lx_table_menus.h"
#include "tables/lx_table_profiles.h"
#include "tables/lx_table_timetables.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

// Fixed height shared by every row widget, so that the parallel columns of a page line up row for
// row.
constexpr int kRowHeight = 24;

// Object name from a prefix and a number: name("me_2", 3) gives "me_23".
QString name(const char* prefix, int code)
{
    return QString::fromLatin1(prefix) + QString::number(code);
}

// Record key with an index in brackets: indexed("DayStart", 1) gives "DayStart[1]". The bracketed
// part is built as a QByteArray first, so joining it to the plain char pointer yields a
// QByteArray.
QByteArray indexed(const char* family, int index)
{
    return family + ('[' + QByteArray::number(index) + ']');
}

// A column of controls, one per row, all of the same height so that the columns line up.
QWidget* newColumn(const QString& objectName, QWidget* parent)
{
    auto* column = new QWidget(parent);
    column->setObjectName(objectName);
    // No margins, so the first row of every column starts at the same height and only the spacing
    // of 4 separates rows.
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    return column;
}

// The column must come from newColumn, since its layout is used without a check; the widget is
// returned with its own type so the caller can keep it.
template <class W> W* addToColumn(QWidget* column, W* widget)
{
    widget->setFixedHeight(kRowHeight);
    column->layout()->addWidget(widget);
    return widget;
}

// Centred and bottom-aligned, so the heading sits just above the column it names in the grid row
// below.
QLabel* newTitle(const QString& text, QWidget* parent)
{
    auto* title = new QLabel(text, parent);
    title->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    return title;
}

} // namespace

Ted_timetable::Ted_timetable(QWidget* parent)
    : TLX_EDITOR(parent)
    , m_profiles(new TableChoices(this))
    , m_menus(new TableChoices(this))
{
    // cb_Copy is the copy list's own combo box, exposed under the editor's name.
    setObjectName(QStringLiteral("ed_timetable"));
    copyList = new CopyFromList(this, {});
    cb_Copy = copyList->cb_Copy;

    // Pages are added in this order, so the tabs run Основные, Режим работы, Праздники.
    PageControl1 = EditorPages::addPageControl(pnl_middle);
    buildMainPage();
    buildHoursPage();
    buildHolidaysPage();
}

void Ted_timetable::buildMainPage()
{
    QGridLayout* grid = EditorPages::addPage(PageControl1, QStringLiteral("Основные"));
    // The grid's parent is the page, so controls created with this parent belong to the page the
    // grid lays out.
    QWidget* page = grid->parentWidget();
    ed_00 = new QLineEdit(page);
    ed_00->setObjectName(QStringLiteral("ed_00"));
    EditorPages::addRow(grid, 0, QStringLiteral("Описание расписания"), ed_00);
    // Pointers to the member pointers let one loop create and store cb_01, cb_02 and cb_03 in
    // turn, each on grid row i + 1 below the description.
    QComboBox** lists[] = { &cb_01, &cb_02, &cb_03 };
    const QString captions[] = { QStringLiteral("Дневной профиль"), QStringLiteral("Ночной профиль"),
        QStringLiteral("Профиль выходного дня") };
    for (int i = 0; i < 3; ++i) {
        *lists[i] = EditorPages::newList(name("cb_0", i + 1), page);
        EditorPages::addRow(grid, i + 1, captions[i], *lists[i]);
    }
    // Row 4, the first after the last list, takes all spare height so the rows stay at the top.
    grid->setRowStretch(4, 1);
}

void Ted_timetable::buildHoursPage()
{
    QGridLayout* grid = EditorPages::addPage(PageControl1, QStringLiteral("Режим работы"));
    QWidget* page = grid->parentWidget();
    static const char* const kDays[7]
        = { "Понедельник", "Вторник", "Среда", "Четверг", "Пятница", "Суббота", "Воскресенье" };
    // Three side-by-side columns: day names, start pickers, end pickers. The d-th widget of each
    // column belongs to day d + 1, so all three must get one widget per pass for the rows to
    // match.
    QWidget* days = newColumn(QString(), page);
    pl_DayStart = newColumn(QStringLiteral("pl_DayStart"), page);
    pl_DayEnd = newColumn(QStringLiteral("pl_DayEnd"), page);
    for (int d = 0; d < 7; ++d) {
        addToColumn(days, new QLabel(QString::fromUtf8(kDays[d]), days));
        QTimeEdit** pickers[] = { &me_2x[d], &me_3x[d] };
        QWidget* columns[] = { pl_DayStart, pl_DayEnd };
        for (int c = 0; c < 2; ++c) {
            auto* picker = addToColumn(columns[c], new QTimeEdit(columns[c]));
            // Names count days from 1: me_21 to me_27 for starts, me_31 to me_37 for ends.
            picker->setObjectName(name(c == 0 ? "me_2" : "me_3", d + 1));
            picker->setDisplayFormat(QStringLiteral("HH:mm"));
            *pickers[c] = picker;
        }
    }
    // Headings go in row 0 over columns 1 and 2; the day-name column has none.
    grid->addWidget(newTitle(QStringLiteral("Время начала рабочего дня"), page), 0, 1);
    grid->addWidget(newTitle(QStringLiteral("Время конца рабочего дня"), page), 0, 2);
    grid->addWidget(days, 1, 0);
    grid->addWidget(pl_DayStart, 1, 1);
    grid->addWidget(pl_DayEnd, 1, 2);
    grid->setRowStretch(2, 1);
}

void Ted_timetable::buildHolidaysPage()
{
    QGridLayout* grid = EditorPages::addPage(PageControl1, QStringLiteral("Праздники"));
    QWidget* page = grid->parentWidget();
    // Only column 6, the start-menu lists, takes spare width.
    grid->setColumnStretch(1, 0);
    grid->setColumnStretch(6, 1);
    // Seven columns, left to right: holiday labels, use boxes, "с", start dates, "по", end dates,
    // start menus. Holidays count from 0 here, unlike the days, so names run ch_40 to ch_49 and so
    // on.
    QWidget* rows = newColumn(QString(), page);
    pl_UseHoliday = newColumn(QStringLiteral("pl_UseHoliday"), page);
    QWidget* from = newColumn(QString(), page);
    pl_HolidayStart = newColumn(QStringLiteral("pl_HolidayStart"), page);
    QWidget* to = newColumn(QString(), page);
    pl_HolidayEnd = newColumn(QStringLiteral("pl_HolidayEnd"), page);
    pl_HolidayProfile = newColumn(QStringLiteral("pl_HolidayProfile"), page);
    for (int h = 0; h < 10; ++h) {
        addToColumn(rows, new QLabel(QStringLiteral("Праздник[%1]").arg(h), rows));
        ch_4x[h] = addToColumn(pl_UseHoliday, new QCheckBox(pl_UseHoliday));
        ch_4x[h]->setObjectName(name("ch_4", h));
        addToColumn(from, new QLabel(QStringLiteral("с"), from));
        addToColumn(to, new QLabel(QStringLiteral("по"), to));
        QDateEdit** pickers[] = { &me_5x[h], &me_6x[h] };
        QWidget* columns[] = { pl_HolidayStart, pl_HolidayEnd };
        for (int c = 0; c < 2; ++c) {
            auto* picker = addToColumn(columns[c], new QDateEdit(columns[c]));
            picker->setObjectName(name(c == 0 ? "me_5" : "me_6", h));
            picker->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
            // Both bounds lie in the year 2000, so only day and month can change; bindDate
            // supplies the same year when it shows a record.
            picker->setDateRange(QDate(2000, 1, 1), QDate(2000, 12, 31));
            *pickers[c] = picker;
        }
        cb_7x[h] = addToColumn(pl_HolidayProfile, EditorPages::newList(name("cb_7", h), pl_HolidayProfile));
    }
    grid->addWidget(newTitle(QStringLiteral("Учитывать данные\nдля праздника"), page), 0, 1);
    grid->addWidget(newTitle(QStringLiteral("Дата начала\nпраздника"), page), 0, 3);
    grid->addWidget(newTitle(QStringLiteral("Дата конца\nпраздника"), page), 0, 5);
    grid->addWidget(newTitle(QStringLiteral("Стартовое меню\nпраздника"), page), 0, 6);
    // The order must match the headings above: use boxes in column 1, start dates in 3, end dates
    // in 5, menus in 6.
    QWidget* columns[] = { rows, pl_UseHoliday, from, pl_HolidayStart, to, pl_HolidayEnd, pl_HolidayProfile };
    for (int c = 0; c < 7; ++c)
        grid->addWidget(columns[c], 1, c);
    grid->setRowStretch(2, 1);
}

// show reads the record's text in the form "HH:mm"; commit writes the picker's time as four
// digits, so 08:30 is stored as "0830", refreshes the caption and returns whether the record
// accepted the text.
void Ted_timetable::bindTime(QTimeEdit* picker, LX_RECORD* record)
{
    CustomHandlers handlers;
    handlers.show = [picker](LX_RECORD* shown) {
        picker->setTime(QTime::fromString(Cp1251::toUnicode(shown->GetText()), QStringLiteral("HH:mm")));
    };
    handlers.commit = [this, picker](LX_RECORD* target) {
        const bool ok = target->SetText(Cp1251::fromUnicode(picker->time().toString(QStringLiteral("HHmm"))));
        refreshCaption();
        return ok;
    };
    bindCustom(picker, record, std::move(handlers));
}

// show appends ".2000" to the record's day and month before parsing, so "01.05" becomes 1 May
// 2000; commit writes "ddMM", storing that date as "0105", and reports whether the record accepted
// it.
void Ted_timetable::bindDate(QDateEdit* picker, LX_RECORD* record)
{
    CustomHandlers handlers;
    handlers.show = [picker](LX_RECORD* shown) {
        picker->setDate(QDate::fromString(
            Cp1251::toUnicode(shown->GetText()) + QStringLiteral(".2000"), QStringLiteral("dd.MM.yyyy")));
    };
    handlers.commit = [this, picker](LX_RECORD* target) {
        const bool ok = target->SetText(Cp1251::fromUnicode(picker->date().toString(QStringLiteral("ddMM"))));
        refreshCaption();
        return ok;
    };
    bindCustom(picker, record, std::move(handlers));
}

void Ted_timetable::LoadTable(LX_TABLE* table)
{
    // The base load runs first; with a null table nothing is bound.
    TLX_EDITOR::LoadTable(table);
    if (!table)
        return;
    ShowingScope showing(this);
    SettingsBase& base = SettingsBase::current();
    // The choices are refreshed before any list is attached, so the lists offer the base's present
    // profiles and menus.
    m_profiles->update(base.profiles);
    m_menus->update(base.menus);

    TextOptions description;
    description.judgeWithoutSelection = true;
    description.refreshCaption = true;
    bindText(ed_00, table->FindRecord("Desc"), description);

    ChoiceOptions byText;
    // One option set serves all thirteen lists: the three profiles and the ten holiday menus.
    byText.asText = true;
    const char* profileKeys[] = { "DayProfile", "NightProfile", "HolidayProfile" };
    QComboBox* profileLists[] = { cb_01, cb_02, cb_03 };
    for (int i = 0; i < 3; ++i) {
        m_profiles->attach(profileLists[i]);
        bindChoice(profileLists[i], table->FindRecord(profileKeys[i]), byText);
    }
    // Day keys count from 1 (DayStart[1] to DayStart[7]), matching the picker names; holiday keys
    // below count from 0.
    for (int d = 0; d < 7; ++d) {
        bindTime(me_2x[d], table->FindRecord(indexed("DayStart", d + 1)));
        bindTime(me_3x[d], table->FindRecord(indexed("DayEnd", d + 1)));
    }
    for (int h = 0; h < 10; ++h) {
        bindCheck(ch_4x[h], table->FindRecord(indexed("UseHoliday", h)));
        bindDate(me_5x[h], table->FindRecord(indexed("HolidayStart", h)));
        bindDate(me_6x[h], table->FindRecord(indexed("HolidayEnd", h)));
        m_menus->attach(cb_7x[h]);
        bindChoice(cb_7x[h], table->FindRecord(indexed("HolidayMenu", h)), byText);
    }
    // The copy list is filled last, from the base's timetables together with the loaded table.
    copyList->fill(base.timeTables, table);
}
