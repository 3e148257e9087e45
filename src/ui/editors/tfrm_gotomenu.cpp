/*
 * Edits the seven-character code of a jump to another menu: two digits of menu, a profile flag,
 * two digits of profile, a language flag, one language digit. LoadValue takes the code from an
 * action, or else from the target's text, refills the menu and profile lists and presets every
 * control from the code's fields. composedCode builds the code back from the controls, and
 * updateControls, run on every change, enables OK only while that succeeds. OK stores the code
 * through the value's owning record and hands the shown text back to the target.
 */
#include "ui/editors/tfrm_gotomenu.h"

#include "model/action_catalogues.h"
#include "model/cp1251.h"
#include "model/lx_action.h"
#include "model/lx_record.h"
#include "model/lx_table.h"
#include "tables/settings_base.h"
#include "tables/lx_table_menus.h"
#include "tables/lx_table_profiles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

Tfrm_gotomenu* frm_gotomenu = nullptr;

namespace {

// The decimal number of `count` characters of `code` from `from`; -1 when they are not digits.
int field(const QByteArray& code, int from, int count)
{
    if (code.size() < from + count)
        return -1;
    int n = 0;
    for (int i = from; i < from + count; ++i) {
        const char c = code.at(i);
        if (c < '0' || c > '9')
            return -1;
        n = n * 10 + (c - '0');
    }
    return n;
}

void fill(QComboBox* list, LX_TABLE* table)
{
    // Cleared first, so a null table leaves an empty list; a list index is the item's position in
    // FillList's order, the number written into the code.
    list->clear();
    if (!table)
        return;
    RecordItemList items;
    table->FillList(items);
    for (const RecordItem& item : items)
        list->addItem(Cp1251::toUnicode(item.caption));
}

// Selects item `index`, or nothing when the list has no such item.
void select(QComboBox* list, int index)
{
    // Index -1 clears the selection, so a stored number beyond the list shows as no choice.
    list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
}

QByteArray twoDigits(int n)
{
    // twoDigits(7) gives "07"; composedCode keeps the numbers at 99 or less, so the result stays
    // two characters.
    return QByteArray::number(n).rightJustified(2, '0');
}

} // namespace

Tfrm_gotomenu::Tfrm_gotomenu(QWidget* parent)
    : Tfrm(parent)
{
    setObjectName(QStringLiteral("frm_gotomenu"));
    setWindowTitle(QStringLiteral("Перейти к другому меню"));
    setFixedSize(483, 175);

    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    lb_menu = new QLabel(QStringLiteral("перейти к меню"), this);
    cb_menu = new QComboBox(this);
    cb_menu->setObjectName(QStringLiteral("cb_menu"));
    lb_menu->setBuddy(cb_menu);
    ch_profile = new QCheckBox(QStringLiteral("сменить профиль на "), this);
    ch_profile->setObjectName(QStringLiteral("ch_profile"));
    cb_profile = new QComboBox(this);
    cb_profile->setObjectName(QStringLiteral("cb_profile"));
    ch_lang = new QCheckBox(QStringLiteral("сменить язык на"), this);
    ch_lang->setObjectName(QStringLiteral("ch_lang"));
    cb_lang = new QComboBox(this);
    cb_lang->setObjectName(QStringLiteral("cb_lang"));
    cb_lang->addItems({ QStringLiteral("Язык 1"), QStringLiteral("Язык 2"), QStringLiteral("Язык 3") });
    for (QComboBox* list : { cb_menu, cb_profile, cb_lang })
        list->setMaxVisibleItems(20);
    grid->addWidget(lb_menu, 0, 0);
    grid->addWidget(cb_menu, 0, 1);
    grid->addWidget(ch_profile, 1, 0);
    grid->addWidget(cb_profile, 1, 1);
    grid->addWidget(ch_lang, 2, 0);
    grid->addWidget(cb_lang, 2, 1);
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
    layout->addStretch(1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    bt_Ok = new QPushButton(QStringLiteral("OK"), this);
    bt_Ok->setObjectName(QStringLiteral("bt_Ok"));
    bt_Ok->setDefault(true);
    bt_Cancel = new QPushButton(QStringLiteral("Отмена"), this);
    bt_Cancel->setObjectName(QStringLiteral("bt_Cancel"));
    buttons->addWidget(bt_Ok);
    buttons->addWidget(bt_Cancel);
    layout->addLayout(buttons);

    connect(bt_Ok, &QPushButton::clicked, this, &Tfrm_gotomenu::bt_OkClick);
    connect(bt_Cancel, &QPushButton::clicked, this, &Tfrm_gotomenu::bt_CancelClick);
    connect(ch_profile, &QCheckBox::clicked, this, &Tfrm_gotomenu::ch_profileClick);
    connect(ch_lang, &QCheckBox::clicked, this, &Tfrm_gotomenu::ch_langClick);
    for (QComboBox* list : { cb_menu, cb_profile, cb_lang })
        connect(list, &QComboBox::currentIndexChanged, this, &Tfrm_gotomenu::updateControls);
}

void Tfrm_gotomenu::LoadValue(LX_TYPE* value)
{
    EditedValue = value;
    QByteArray code;
    // An action supplies its own text; any other value, or none, is read from the target's text.
    if (value && qstrcmp(value->ClassName(), "LX_ACTION") == 0)
        code = value->GetText();
    else
        code = Cp1251::fromUnicode(targetText());

    SettingsBase& base = SettingsBase::current();
    LX_TABLE* menus = base.menus;
    // Without a menus table in the base, the list from ActionMenuList is offered instead.
    if (!menus)
        menus = const_cast<LX_TABLE*>(ActionMenuList());
    fill(cb_menu, menus);
    fill(cb_profile, base.profiles);

    // A field that is not made of digits reads as not set.
    select(cb_menu, field(code, 0, 2));
    select(cb_profile, field(code, 3, 2));
    // The language digit counts from 1 and the list from 0: "2" selects "Язык 2" at index 1, while
    // "0" or a non-digit gives an index below 0 and no choice.
    select(cb_lang, field(code, 6, 1) - 1);
    const bool hasProfiles = cb_profile->count() > 0;
    ch_profile->setEnabled(hasProfiles);
    // The switch is ticked only when profiles exist and the flag digit is above 0.
    ch_profile->setChecked(hasProfiles && field(code, 2, 1) > 0);
    ch_lang->setChecked(field(code, 5, 1) > 0);
    // Runs last, so the lists and OK follow the preset values.
    updateControls();
}

QByteArray Tfrm_gotomenu::composedCode() const
{
    // Example: menu 5, profile switch ticked with profile 3, language switch off with "Язык 2" at
    // index 1 give "05", "1", "03", "0", "2", that is "0510302".
    const int menu = cb_menu->currentIndex();
    const int profile = cb_profile->currentIndex();
    const int language = cb_lang->currentIndex();
    if (menu < 0 || menu > 99)
        return {};
    if (ch_profile->isChecked() && (profile < 0 || profile > 99))
        return {};
    if (ch_lang->isChecked() && language < 0)
        return {};
    // An unticked switch keeps a number in range: the chosen one, or the first.
    return twoDigits(menu) + (ch_profile->isChecked() ? "1" : "0") + twoDigits(qBound(0, profile, 99))
        + (ch_lang->isChecked() ? "1" : "0") + QByteArray::number(qBound(0, language, 2) + 1);
}

void Tfrm_gotomenu::updateControls()
{
    cb_profile->setEnabled(ch_profile->isEnabled() && ch_profile->isChecked());
    cb_lang->setEnabled(ch_lang->isChecked());
    // OK mirrors composedCode, so it is disabled whenever the code cannot be built.
    bt_Ok->setEnabled(!composedCode().isEmpty());
}

void Tfrm_gotomenu::ch_profileClick()
{
    updateControls();
}

void Tfrm_gotomenu::ch_langClick()
{
    updateControls();
}

void Tfrm_gotomenu::bt_OkClick()
{
    const QByteArray code = composedCode();
    // Nothing happens without a code or a value to store it into.
    if (code.isEmpty() || !EditedValue)
        return;
    // The record's guarded set stores it: validated, the table marked changed, a refusal
    // reported (the dialog then stays open).
    LX_RECORD* record = EditedValue->Owner;
    // A value without an owning record stores the code through its own SetText.
    const bool stored = record ? record->SetText(code) : EditedValue->SetText(code);
    if (!stored)
        return;
    QByteArray shown = code;
    // For an action the target receives the text from GetParameterText; for any other value, the
    // raw code.
    if (qstrcmp(EditedValue->ClassName(), "LX_ACTION") == 0)
        shown = static_cast<LX_ACTION*>(EditedValue)->GetParameterText();
    // The dialog is closed first, then the target receives the text and the focus.
    accept();
    deliverToTarget(Cp1251::toUnicode(shown));
}

void Tfrm_gotomenu::bt_CancelClick()
{
    reject();
}
