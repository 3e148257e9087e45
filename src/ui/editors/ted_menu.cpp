/*
 * Builds the voice-menu editor's four tabbed pages and binds their widgets to the records of a
 * loaded menu table. The constructor creates the copy list and the page control, then each build
 * method adds one page and stores its widgets in the public members. LoadTable later looks up each
 * record by its key and binds the matching widget. Two TableChoices objects supply the entries of
 * the lists: one is fed from the base's message tables for the three language lists, the other
 * from its menus for the six error-menu lists. Both are refreshed on every load before any list is
 * attached.
 */
#include "ui/editors/ted_menu.h"

#include "ui/editors/action_group.h"
#include "ui/editors/call_handling_rows.h"
#include "ui/editors/copy_from_list.h"
#include "ui/editors/editor_pages.h"
#include "model/lx_record.h"
#include "model/lx_table.h"
#include "tables/settings_base.h"
#include "tables/lx_table_menus.h"
#include "tables/lx_table_msgtables.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Creates a line edit under `parent` whose object name is `name` read as Latin-1.
QLineEdit* newBox(const char* name, QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

// Shared by the timer page and the error page, so both radio groups offer the same two choices in
// the same order.
QStringList ownOrProfile()
{
    return { QStringLiteral("из профиля"), QStringLiteral("собственные") };
}

} // namespace

Ted_menu::Ted_menu(QWidget* parent)
    : TLX_EDITOR(parent)
    , m_messages(new TableChoices(this))
    , m_menus(new TableChoices(this))
{
    setObjectName(QStringLiteral("ed_menu"));
    // The copy list starts empty; LoadTable fills it from the base's menus each time a table is
    // loaded.
    copyList = new CopyFromList(this, {});
    cb_Copy = copyList->cb_Copy;

    // PageControl1 must exist before the build methods run, since each of them adds its page to
    // it.
    PageControl1 = EditorPages::addPageControl(pnl_middle);
    buildMainPage();
    buildActionPage();
    buildTimersPage();
    buildErrorsPage();
}

void Ted_menu::buildMainPage()
{
    QGridLayout* outer = EditorPages::addPage(PageControl1, QStringLiteral("Основные"));
    auto* group = new QGroupBox(QStringLiteral("Основные "), outer->parentWidget());
    auto* grid = new QGridLayout(group);
    // Only the field column (column 1) takes extra width, so the captions in column 0 keep their
    // natural width.
    grid->setColumnStretch(1, 1);
    // A column span of -1 lets the group cover every column of row 0; the stretch on row 1 keeps
    // it at the top of the page.
    outer->addWidget(group, 0, 0, 1, -1);
    outer->setRowStretch(1, 1);

    me_00 = newBox("me_00", group);
    EditorPages::addRow(grid, 0, QStringLiteral("Описание меню"), me_00);
    // The first letter of the first caption is the Latin "C".
    const QString captions[] = { QStringLiteral("Cообщение - язык 1"), QStringLiteral("Сообщение - язык 2"),
        QStringLiteral("Сообщение - язык 3") };
    // Pointers to the members let one loop assign cb_01, cb_02 and cb_03. Their object names come
    // from i + 1 and they take rows 1 to 3, below the description on row 0.
    QComboBox** lists[] = { &cb_01, &cb_02, &cb_03 };
    for (int i = 0; i < 3; ++i) {
        *lists[i] = EditorPages::newList(QStringLiteral("cb_0%1").arg(i + 1), group);
        EditorPages::addRow(grid, i + 1, captions[i], *lists[i]);
    }
}

void Ted_menu::buildActionPage()
{
    QGridLayout* grid = EditorPages::addPage(PageControl1, QStringLiteral("Действия"));
    // Adds the 14 key-action groups from row 0; row 14, right after them, takes the spare height.
    actionGroups = ActionGroup::addGroups(this, grid, 0, kKeyActionSlots, 14);
    grid->setRowStretch(14, 1);
}

void Ted_menu::buildTimersPage()
{
    QGridLayout* grid = EditorPages::addPage(PageControl1, QStringLiteral("Таймеры"));
    QWidget* page = grid->parentWidget();
    // rg_30Buttons is filled through the pointer, and LoadTable binds the group with it.
    rg_30 = EditorPages::newRadioGroup(
        QStringLiteral("rg_30"), QStringLiteral("Использовать таймеры"), ownOrProfile(), page, &rg_30Buttons);
    grid->addWidget(rg_30, 0, 0, 1, -1);
    QLineEdit* timers[3];
    // The timer rows start at row 1, below the radio group, and the three boxes come back through
    // `timers`.
    CallHandlingRows::addTimers(grid, 1, timers);
    me_31 = timers[0];
    me_32 = timers[1];
    me_33 = timers[2];
    grid->setRowStretch(4, 1);
}

void Ted_menu::buildErrorsPage()
{
    QGridLayout* grid = EditorPages::addPage(PageControl1, QStringLiteral("Обработка ошибок"));
    QWidget* page = grid->parentWidget();
    rg_40 = EditorPages::newRadioGroup(QStringLiteral("rg_40"),
        QStringLiteral("Использовать меню обработки ошибок"), ownOrProfile(), page, &rg_40Buttons);
    grid->addWidget(rg_40, 0, 0, 1, -1);
    // Six error-menu lists start at row 1 and go into cb_4x; the count matches the six elements of
    // that array.
    CallHandlingRows::addErrorMenus(grid, 1, 6, cb_4x);
    grid->setRowStretch(8, 1);
}

ActionGroup* Ted_menu::actionGroup(const QByteArray& code) const
{
    return ActionGroup::find(actionGroups, code);
}

void Ted_menu::LoadTable(LX_TABLE* table)
{
    // The base class is called first and also receives a null table; in that case nothing on the
    // pages is rebound.
    TLX_EDITOR::LoadTable(table);
    if (!table)
        return;
    // The scope lives until the method returns, so it covers every binding below.
    ShowingScope showing(this);
    SettingsBase& base = SettingsBase::current();
    // The choices are refreshed before any list is attached, so every list shows the base's
    // current message tables and menus.
    m_messages->update(base.msgTables);
    m_menus->update(base.menus);

    // All four text boxes share the same options, with refreshCaption set on each.
    TextOptions boxes;
    boxes.refreshCaption = true;
    bindText(me_00, table->FindRecord("Desc"), boxes);
    bindText(me_31, table->FindRecord(CallHandlingRows::kTimerKeys[0]), boxes);
    bindText(me_32, table->FindRecord(CallHandlingRows::kTimerKeys[1]), boxes);
    bindText(me_33, table->FindRecord(CallHandlingRows::kTimerKeys[2]), boxes);

    ChoiceOptions onChange;
    onChange.commitOnChange = true;
    // The keys pair with the lists by index, e.g. MsgLng2 is bound to cb_02.
    const char* messageKeys[] = { "MsgLng1", "MsgLng2", "MsgLng3" };
    QComboBox* messageLists[] = { cb_01, cb_02, cb_03 };
    for (int i = 0; i < 3; ++i) {
        m_messages->attach(messageLists[i]);
        bindChoice(messageLists[i], table->FindRecord(messageKeys[i]), onChange);
    }
    // Each group's record key is read from its "recordKey" property.
    for (ActionGroup* group : std::as_const(actionGroups))
        group->bind(table->FindRecord(group->property("recordKey").toByteArray()));
    bindRadioGroup(rg_30, rg_30Buttons, table->FindRecord("OvrProfileTimers"));
    bindRadioGroup(rg_40, rg_40Buttons, table->FindRecord("OvrProfileMenus"));
    // Error list i is bound to kErrorMenuKeys[i] for i from 0 to 5, after the menu choices have
    // been attached to it.
    for (int i = 0; i < 6; ++i) {
        m_menus->attach(cb_4x[i]);
        bindChoice(cb_4x[i], table->FindRecord(CallHandlingRows::kErrorMenuKeys[i]), onChange);
    }
    // The copy list is offered the base's menus, together with the table now being edited.
    copyList->fill(base.menus, table);
}
