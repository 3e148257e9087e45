/*
 * Builds the profile editor's pages and binds them to a loaded profile table. The five tabs cover
 * the main fields, two action pages, timers and error menus. The two action pages add 14 key slots
 * and 10 exchange-command slots to one list, so a single lookup by code finds either kind. One
 * TableChoices fed from the base's menus supplies the start-menu list and the eight error-menu
 * lists. The language list is not fed from a table: a custom binding maps its index to the stored
 * number. Each load refreshes the choices, binds every widget by record key, and offers the base's
 * profiles to the copy list.
 */
#include "ui/editors/ted_profile.h"

#include "ui/editors/action_group.h"
#include "ui/editors/call_handling_rows.h"
#include "ui/editors/copy_from_list.h"
#include "ui/editors/editor_pages.h"
#include "model/cp1251.h"
#include "model/lx_record.h"
#include "model/lx_table.h"
#include "tables/settings_base.h"
#include "tables/lx_table_menus.h"
#include "tables/lx_table_profiles.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Ten command slots with codes 200 to 209, captions УАТС 0 to 9 and the strings PBXCmdActions[0]
// to [9]. The array is passed to addGroups with the count 10.
const ActionSlot kCommandSlots[10] = {
    { "200", "УАТС 0", "PBXCmdActions[0]" },
    { "201", "УАТС 1", "PBXCmdActions[1]" },
    { "202", "УАТС 2", "PBXCmdActions[2]" },
    { "203", "УАТС 3", "PBXCmdActions[3]" },
    { "204", "УАТС 4", "PBXCmdActions[4]" },
    { "205", "УАТС 5", "PBXCmdActions[5]" },
    { "206", "УАТС 6", "PBXCmdActions[6]" },
    { "207", "УАТС 7", "PBXCmdActions[7]" },
    { "208", "УАТС 8", "PBXCmdActions[8]" },
    { "209", "УАТС 9", "PBXCmdActions[9]" },
};

// Creates a line edit under `parent` whose object name is `name` read as Latin-1.
QLineEdit* newBox(const char* name, QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

} // namespace

Ted_profile::Ted_profile(QWidget* parent)
    : TLX_EDITOR(parent)
    , m_menus(new TableChoices(this))
{
    setObjectName(QStringLiteral("ed_profile"));
    // The copy list starts empty; LoadTable fills it from the base's profiles.
    copyList = new CopyFromList(this, {});
    cb_Copy = copyList->cb_Copy;

    PageControl1 = EditorPages::addPageControl(pnl_middle);
    buildMainPage();
    buildActionPages();
    buildTimersPage();
    buildErrorsPage();
}

void Ted_profile::buildMainPage()
{
    QGridLayout* grid = EditorPages::addPage(PageControl1, QStringLiteral("Основные"));
    QWidget* page = grid->parentWidget();
    ed_00 = newBox("ed_00", page);
    EditorPages::addRow(grid, 0, QStringLiteral("Описание профиля"), ed_00);
    cb_01 = EditorPages::newList(QStringLiteral("cb_01"), page);
    EditorPages::addRow(grid, 1, QStringLiteral("Стартовое меню"), cb_01);
    cb_02 = EditorPages::newList(QStringLiteral("cb_02"), page);
    // These fixed items are added once, here; unlike cb_01, this list is never attached to a
    // TableChoices.
    cb_02->addItems(
        { QStringLiteral("Язык 1"), QStringLiteral("Язык 2"), QStringLiteral("Язык 3"), QString() });
    EditorPages::addRow(grid, 2, QStringLiteral("Стартовый язык"), cb_02);
    me_03 = newBox("me_03", page);
    EditorPages::addRow(grid, 3, QStringLiteral("Число звонков до ответа \nна вызов"), me_03);
    me_04 = newBox("me_04", page);
    EditorPages::addRow(grid, 4, QStringLiteral("Номер телефона\nоператора"), me_04);
    grid->setRowStretch(5, 1);

    // The commit is skipped while isShowing() is true, so a change made by showing a record is not
    // written back. A change made by the user commits at once.
    connect(cb_02, &QComboBox::currentIndexChanged, this, [this] {
        if (!isShowing())
            commitControl(cb_02);
    });
}

void Ted_profile::buildActionPages()
{
    QGridLayout* keys = EditorPages::addPage(PageControl1, QStringLiteral("Действия по умолчанию"));
    // The 14 key groups take rows 0 to 13 of the first action page.
    actionGroups = ActionGroup::addGroups(this, keys, 0, kKeyActionSlots, 14);
    keys->setRowStretch(14, 1);
    QGridLayout* commands = EditorPages::addPage(PageControl1, QStringLiteral("Действия по команде УАТС"));
    // The command groups are appended to the same list, so actionGroup finds codes 100 to 113 and
    // 200 to 209 alike.
    actionGroups += ActionGroup::addGroups(this, commands, 0, kCommandSlots, 10);
    commands->setRowStretch(10, 1);
}

void Ted_profile::buildTimersPage()
{
    QGridLayout* grid = EditorPages::addPage(PageControl1, QStringLiteral("Таймеры"));
    QLineEdit* timers[3];
    // The timers start at row 0 because, unlike the menu editor, this page has no radio group
    // above them.
    CallHandlingRows::addTimers(grid, 0, timers);
    me_31 = timers[0];
    me_32 = timers[1];
    me_33 = timers[2];
    grid->setRowStretch(3, 1);
}

void Ted_profile::buildErrorsPage()
{
    QGridLayout* grid = EditorPages::addPage(PageControl1, QStringLiteral("Обработка ошибок"));
    // Eight error-menu lists fill cb_4x from row 0.
    CallHandlingRows::addErrorMenus(grid, 0, 8, cb_4x);
    grid->setRowStretch(9, 1);
}

void Ted_profile::bindLanguage(LX_RECORD* record)
{
    // The list holds "Язык 1" … "Язык 3" and an empty fourth line: line n is language n + 1.
    CustomHandlers handlers;
    // For example, a stored 2 selects index 1, "Язык 2", and a stored 4 selects the empty line. A
    // stored 0 gives index -1, which in Qt leaves the list with no selection.
    handlers.show = [this](LX_RECORD* shown) { cb_02->setCurrentIndex(shown->GetInt() - 1); };
    // Index 2 stores 3. With no selection (index -1), nothing is written.
    handlers.commit = [this](LX_RECORD* target) {
        if (cb_02->currentIndex() >= 0)
            target->SetInt(cb_02->currentIndex() + 1);
        return true; // a refused language is shown again (after every commit); the focus moves on
    };
    // cb_02 is bound through these handlers, not through bindChoice, because its index differs
    // from the stored value by one.
    bindCustom(cb_02, record, std::move(handlers));
}

ActionGroup* Ted_profile::actionGroup(const QByteArray& code) const
{
    return ActionGroup::find(actionGroups, code);
}

void Ted_profile::LoadTable(LX_TABLE* table)
{
    TLX_EDITOR::LoadTable(table);
    if (!table)
        return;
    // The scope covers the rest of the load, which includes the language binding.
    ShowingScope showing(this);
    SettingsBase& base = SettingsBase::current();
    // Refreshed before any list is attached, so the start menu and the error lists offer the
    // base's current menus.
    m_menus->update(base.menus);

    TextOptions boxes;
    boxes.refreshCaption = true;
    bindText(ed_00, table->FindRecord("Desc"), boxes);
    bindText(me_03, table->FindRecord("NRingsToPickup"), boxes);
    bindText(me_04, table->FindRecord("OperNum"), boxes);
    bindText(me_31, table->FindRecord(CallHandlingRows::kTimerKeys[0]), boxes);
    bindText(me_32, table->FindRecord(CallHandlingRows::kTimerKeys[1]), boxes);
    bindText(me_33, table->FindRecord(CallHandlingRows::kTimerKeys[2]), boxes);

    ChoiceOptions onChange;
    onChange.commitOnChange = true;
    m_menus->attach(cb_01);
    // The start menu commits on every change, like the error lists.
    bindChoice(cb_01, table->FindRecord("TopMenu"), onChange);
    bindLanguage(table->FindRecord("Language"));
    // Error list i is bound to kErrorMenuKeys[i] for i from 0 to 7.
    for (int i = 0; i < 8; ++i) {
        m_menus->attach(cb_4x[i]);
        bindChoice(cb_4x[i], table->FindRecord(CallHandlingRows::kErrorMenuKeys[i]), onChange);
    }
    // Each group's key comes from its "recordKey" property; this covers both the key groups and
    // the command groups.
    for (ActionGroup* group : std::as_const(actionGroups))
        group->bind(table->FindRecord(group->property("recordKey").toByteArray()));

    copyList->fill(base.profiles, table);
}
