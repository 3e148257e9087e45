#include "ui/editors/ted_menu.h"

#include "ui/editors/action_group.h"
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

const char* const kErrorMenuKeys[6]
    = { "MenuBadInput", "MenuDialError", "MenuBusy", "MenuBusyMB", "MenuNA", "MenuNAMB" };

QLineEdit* newBox(const char* name, QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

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
    copyList = new CopyFromList(this, {});
    cb_Copy = copyList->cb_Copy;

    auto* layout = new QVBoxLayout(pnl_middle);
    PageControl1 = new QTabWidget(pnl_middle);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(PageControl1);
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
    grid->setColumnStretch(1, 1);
    outer->addWidget(group, 0, 0, 1, -1);
    outer->setRowStretch(1, 1);

    me_00 = newBox("me_00", group);
    EditorPages::addRow(grid, 0, QStringLiteral("Описание меню"), me_00);
    // The first letter of the first caption is the Latin "C".
    const QString captions[] = { QStringLiteral("Cообщение - язык 1"), QStringLiteral("Сообщение - язык 2"),
        QStringLiteral("Сообщение - язык 3") };
    QComboBox** lists[] = { &cb_01, &cb_02, &cb_03 };
    for (int i = 0; i < 3; ++i) {
        *lists[i] = EditorPages::newList(QStringLiteral("cb_0%1").arg(i + 1), group);
        EditorPages::addRow(grid, i + 1, captions[i], *lists[i]);
    }
}

void Ted_menu::buildActionPage()
{
    QGridLayout* grid = EditorPages::addPage(PageControl1, QStringLiteral("Действия"));
    actionGroups = ActionGroup::addGroups(this, grid, 0, kKeyActionSlots, 14);
    grid->setRowStretch(14, 1);
}

void Ted_menu::buildTimersPage()
{
    QGridLayout* grid = EditorPages::addPage(PageControl1, QStringLiteral("Таймеры"));
    QWidget* page = grid->parentWidget();
    rg_30 = EditorPages::newRadioGroup(
        QStringLiteral("rg_30"), QStringLiteral("Использовать таймеры"), ownOrProfile(), page, &rg_30Buttons);
    grid->addWidget(rg_30, 0, 0, 1, -1);
    me_31 = newBox("me_31", page);
    me_32 = newBox("me_32", page);
    me_33 = newBox("me_33", page);
    EditorPages::addRow(grid, 1, QStringLiteral("Время ожидания набора первой цифры, с"), me_31);
    EditorPages::addRow(grid, 2, QStringLiteral("Время ожидания набора остальных цифр, с"), me_32);
    EditorPages::addRow(grid, 3, QStringLiteral("Время ожидания ответа при переводе вызова, с"), me_33);
    grid->setRowStretch(4, 1);
}

void Ted_menu::buildErrorsPage()
{
    QGridLayout* grid = EditorPages::addPage(PageControl1, QStringLiteral("Обработка ошибок"));
    QWidget* page = grid->parentWidget();
    rg_40 = EditorPages::newRadioGroup(QStringLiteral("rg_40"),
        QStringLiteral("Использовать меню обработки ошибок"), ownOrProfile(), page, &rg_40Buttons);
    grid->addWidget(rg_40, 0, 0, 1, -1);
    static const char* const kSituations[6]
        = { "Ошибка ввода", "Ошибка набора", "Абонент без почтового ящика занят",
              "Абонент с почтовым ящиком занят", "Абонент без почтового ящика не отвечает/недоступен",
              "Абонент с почтовым ящиком не отвечает/недоступен" };
    grid->addWidget(new QLabel(QStringLiteral("Меню"), page), 1, 1);
    for (int i = 0; i < 6; ++i) {
        cb_4x[i] = EditorPages::newList(QStringLiteral("cb_4%1").arg(i + 1), page);
        EditorPages::addRow(
            grid, i + 2, QLatin1Char('"') + QString::fromUtf8(kSituations[i]) + QLatin1Char('"'), cb_4x[i]);
    }
    grid->setRowStretch(8, 1);
}

ActionGroup* Ted_menu::actionGroup(const QByteArray& code) const
{
    return ActionGroup::find(actionGroups, code);
}

void Ted_menu::LoadTable(LX_TABLE* table)
{
    TLX_EDITOR::LoadTable(table);
    if (!table)
        return;
    ShowingScope showing(this);
    SettingsBase& base = SettingsBase::current();
    m_messages->update(base.msgTables);
    m_menus->update(base.menus);

    TextOptions boxes;
    boxes.refreshCaption = true;
    bindText(me_00, table->FindRecord("Desc"), boxes);
    bindText(me_31, table->FindRecord("Wait1stDigit"), boxes);
    bindText(me_32, table->FindRecord("WaitInterDigit"), boxes);
    bindText(me_33, table->FindRecord("WaitForAnswer"), boxes);

    ChoiceOptions onChange;
    onChange.commitOnChange = true;
    const char* messageKeys[] = { "MsgLng1", "MsgLng2", "MsgLng3" };
    QComboBox* messageLists[] = { cb_01, cb_02, cb_03 };
    for (int i = 0; i < 3; ++i) {
        m_messages->attach(messageLists[i]);
        bindChoice(messageLists[i], table->FindRecord(messageKeys[i]), onChange);
    }
    for (ActionGroup* group : std::as_const(actionGroups))
        group->bind(table->FindRecord(group->property("recordKey").toByteArray()));
    bindRadioGroup(rg_30, rg_30Buttons, table->FindRecord("OvrProfileTimers"));
    bindRadioGroup(rg_40, rg_40Buttons, table->FindRecord("OvrProfileMenus"));
    for (int i = 0; i < 6; ++i) {
        m_menus->attach(cb_4x[i]);
        bindChoice(cb_4x[i], table->FindRecord(kErrorMenuKeys[i]), onChange);
    }
    copyList->fill(base.menus, table);
}
