/*
 * Builds the mailbox settings dialog from a list of text rows and radio-button choices, each keyed
 * by the name of a record in the mailbox access table. The constructor registers rows through
 * addText and addChoice. load, validate and store then walk those lists and look each key up in
 * the table, so a row and its record meet only by key. Each text row carries two flags: validated
 * rows are checked on OK, and stored rows are written back.
 */
#include "ui/mail/tfrm_mailsettings.h"

#include "ui/kit/typing_filter.h"
#include "tables/lx_table_mailaccess.h"
#include "model/cp1251.h"
#include "model/lx_error.h"
#include "ui/kit/modal_seam.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Record texts and descriptions are CP1251 bytes, and every one shown in the dialog passes through
// here.
QString u(const QByteArray& cp1251)
{
    return Cp1251::toUnicode(cp1251);
}

// Each page ends in a stretch, so rows added later stay packed at the top.
QWidget* newPage(QTabWidget* tabs, const QString& title)
{
    auto* page = new QWidget(tabs);
    auto* layout = new QVBoxLayout(page);
    layout->addStretch(1);
    tabs->addTab(page, title);
    return page;
}

// Adds `widget` to `page` above the closing stretch.
void addToPage(QWidget* page, QWidget* widget)
{
    auto* layout = static_cast<QVBoxLayout*>(page->layout());
    // The page must have been made by newPage. Inserting at count minus one keeps the stretch
    // last: on a page holding two rows and the stretch, the new row goes to index 2.
    layout->insertWidget(layout->count() - 1, widget);
}

} // namespace

Tfrm_mailsettings::Tfrm_mailsettings(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frm_mailsettings"));
    setWindowTitle(QStringLiteral("Настройки почтового ящика"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* layout = new QVBoxLayout(this);
    pc_Settings = new QTabWidget(this);
    pc_Settings->setObjectName(QStringLiteral("pc_Settings"));
    layout->addWidget(pc_Settings);

    QWidget* main = newPage(pc_Settings, QStringLiteral("Основные"));
    // Capacity and the message limit are only shown: they are read-only, neither validated nor
    // stored.
    me_MaxSizeMin = addText(main, QStringLiteral("Емкость ящика в минутах"), "MaxSizeMin", false, false);
    me_MaxSizeMin->setReadOnly(true);
    me_MaxMsgs
        = addText(main, QStringLiteral("Максимальное количество сообщений в ящике"), "MaxMsgs", false, false);
    me_MaxMsgs->setReadOnly(true);
    // DaysToKeep and the notification and forwarding fields below are both validated and stored;
    // six rows carry that pair of flags.
    me_DaysToKeep
        = addText(main, QStringLiteral("Количество дней хранения сообщения"), "DaysToKeep", true, true);
    ch_AutoRemoveOld = new QCheckBox(
        QStringLiteral("Автоматически удалять старые сообщения при переполнении ящика"), main);
    ch_AutoRemoveOld->setObjectName(QStringLiteral("ch_AutoRemoveOld"));
    addToPage(main, ch_AutoRemoveOld);
    rg_ReverseOrder = addChoice(main, QStringLiteral("Сообщения воспроизводятся"), "ReverseOrder",
        { QStringLiteral("в порядке поступления"), QStringLiteral("в обратном порядке") });

    QWidget* greeting = newPage(pc_Settings, QStringLiteral("Приветствие"));
    // The greeting text is written back on OK but never validated.
    me_Greet = addText(greeting, QStringLiteral("Приветствие владельца ящика"), "Greet", false, true);
    auto* greetButtons = new QWidget(greeting);
    auto* greetRow = new QHBoxLayout(greetButtons);
    greetRow->setContentsMargins(0, 0, 0, 0);
    mp_Greet = new QWidget(greetButtons);
    mp_Greet->setObjectName(QStringLiteral("mp_Greet"));
    auto* playerRow = new QHBoxLayout(mp_Greet);
    playerRow->setContentsMargins(0, 0, 0, 0);
    for (const QString& caption : { QStringLiteral("▶"), QStringLiteral("❚❚"), QStringLiteral("■") })
        playerRow->addWidget(new QPushButton(caption, mp_Greet));
    // The three player buttons sit inside mp_Greet, which stays disabled, so they cannot be
    // clicked.
    mp_Greet->setEnabled(false);
    btn_GreetBrowse = new QPushButton(QStringLiteral("Обзор  ..."), greetButtons);
    btn_GreetBrowse->setObjectName(QStringLiteral("btn_GreetBrowse"));
    btn_GreetClear = new QPushButton(QStringLiteral("Очистить"), greetButtons);
    btn_GreetClear->setObjectName(QStringLiteral("btn_GreetClear"));
    greetRow->addWidget(mp_Greet);
    greetRow->addStretch(1);
    greetRow->addWidget(btn_GreetBrowse);
    greetRow->addWidget(btn_GreetClear);
    addToPage(greeting, greetButtons);
    rg_AlwaysPlayGreeting = addChoice(greeting, QStringLiteral("Воспроизводить приветствие "),
        "AlwaysPlayGreeting",
        { QStringLiteral("только при переводе на п/я по «занято/нет ответа»"), QStringLiteral("всегда") });

    QWidget* announce = newPage(pc_Settings, QStringLiteral("Оповещения"));
    rg_AnnounceMode = addChoice(announce, QStringLiteral("Способ оповещения о сообщениях: "), "AnnounceMode",
        { QStringLiteral("без оповещений"), QStringLiteral("индикатором сообщений на ТА"),
            QStringLiteral("звонком на номер абонента ") });
    me_AnnouncePeriodMin
        = addText(announce, QStringLiteral("Интервал оповещений, мин"), "AnnouncePeriodMin", true, true);
    me_AnnounceWaitRings = addText(
        announce, QStringLiteral("Количество звонков при оповещении"), "AnnounceWaitRings", true, true);
    me_AnnouncePhone
        = addText(announce, QStringLiteral("Номер телефона для оповещения"), "AnnouncePhone", true, true);

    QWidget* forward = newPage(pc_Settings, QStringLiteral("Переадресация звонков"));
    rg_CallFwdMode = addChoice(forward, QStringLiteral("Режим переадресации звонков"), "CallFwdMode",
        { QStringLiteral("отключена"), QStringLiteral("на другой номер"),
            QStringLiteral("на почтовый ящик") });
    me_CallFwdWaitRings = addText(
        forward, QStringLiteral("Количество звонков при переадресации"), "CallFwdWaitRings", true, true);
    me_CallFwdNum
        = addText(forward, QStringLiteral("Номер телефона для переадресации"), "CallFwdNum", true, true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    bt_OK = new QPushButton(QStringLiteral("OK"), this);
    bt_OK->setObjectName(QStringLiteral("bt_OK"));
    bt_OK->setDefault(true);
    bt_Cancel = new QPushButton(QStringLiteral("Отмена"), this);
    bt_Cancel->setObjectName(QStringLiteral("bt_Cancel"));
    buttons->addWidget(bt_OK);
    buttons->addWidget(bt_Cancel);
    layout->addLayout(buttons);
    // OK only closes the dialog; validation happens in edit after the modal run returns.
    connect(bt_OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(bt_Cancel, &QPushButton::clicked, this, &QDialog::reject);
}

QLineEdit* Tfrm_mailsettings::addText(
    QWidget* page, const QString& label, const QByteArray& key, bool validated, bool stored)
{
    auto* row = new QWidget(page);
    auto* form = new QFormLayout(row);
    form->setContentsMargins(0, 0, 0, 0);
    auto* box = new QLineEdit(row);
    // The object name follows the key: for example, key "DaysToKeep" gives "me_DaysToKeep".
    box->setObjectName(QStringLiteral("me_") + QString::fromLatin1(key));
    box->setMinimumWidth(160);
    form->addRow(label, box);
    addToPage(page, row);
    // Registration order is the order in which load, validate and store visit the rows, and so the
    // order of the error reports.
    m_texts.append({ key, box, validated, stored });
    return box;
}

QGroupBox* Tfrm_mailsettings::addChoice(
    QWidget* page, const QString& title, const QByteArray& key, const QStringList& items)
{
    auto* box = new QGroupBox(title, page);
    box->setObjectName(QStringLiteral("rg_") + QString::fromLatin1(key));
    auto* layout = new QVBoxLayout(box);
    // The button group is parented to the group box; load relies on that to put the hint on the
    // box.
    auto* group = new QButtonGroup(box);
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], box);
        layout->addWidget(button);
        // A button's id equals its index, which is the record's integer value: for CallFwdMode, 2
        // selects "на почтовый ящик".
        group->addButton(button, i);
    }
    addToPage(page, box);
    m_choices.append({ key, group });
    return box;
}

QLineEdit* Tfrm_mailsettings::textBox(const QByteArray& key) const
{
    // A linear search over the registered rows: the first row with the key wins, and an unknown
    // key gives null.
    for (const TextField& field : m_texts) {
        if (field.key == key)
            return field.box;
    }
    return nullptr;
}

QButtonGroup* Tfrm_mailsettings::choiceGroup(const QByteArray& key) const
{
    for (const ChoiceField& field : m_choices) {
        if (field.key == key)
            return field.group;
    }
    return nullptr;
}

void Tfrm_mailsettings::load(LX_TABLE_MAILACCESS& table)
{
    for (const TextField& field : m_texts) {
        LX_RECORD* record = table.FindRecord(field.key);
        // A key missing from the table empties the box and its hint rather than keeping the
        // previous mailbox's values.
        field.box->setText(record ? u(record->GetText()) : QString());
        field.box->setToolTip(record ? u(record->Description) : QString());
        // The filter judges against the record's value; a filter made for an earlier mailbox
        // is pointed at this one.
        auto* filter = field.box->findChild<ValueTypingFilter*>(QString(), Qt::FindDirectChildrenOnly);
        if (!filter)
            filter = new ValueTypingFilter(field.box, nullptr);
        filter->setValue(record ? record->Type.get() : nullptr);
    }
    // The check box is ticked only for the exact text "1". Without the record it keeps its
    // previous state and hint.
    if (LX_RECORD* record = table.FindRecord("AutoRemoveOld")) {
        ch_AutoRemoveOld->setChecked(record->GetText() == "1");
        ch_AutoRemoveOld->setToolTip(u(record->Description));
    }
    for (const ChoiceField& field : m_choices) {
        LX_RECORD* record = table.FindRecord(field.key);
        // A choice without a record keeps whatever selection and hint it had.
        if (!record)
            continue;
        qobject_cast<QWidget*>(field.group->parent())->setToolTip(u(record->Description));
        // An integer outside the button ids, such as 5 for a three-button group, clears the
        // selection instead.
        if (QAbstractButton* button = field.group->button(record->GetInt())) {
            button->setChecked(true);
        } else if (QAbstractButton* checked = field.group->checkedButton()) {
            // An exclusive group will not let its checked button be unchecked, so exclusivity is
            // lifted for a moment.
            field.group->setExclusive(false);
            checked->setChecked(false);
            field.group->setExclusive(true);
        }
    }
    // Each load opens the dialog on the first page, whatever page was shown last.
    pc_Settings->setCurrentIndex(0);
}

bool Tfrm_mailsettings::validate(LX_TABLE_MAILACCESS& table)
{
    bool allPassed = true;
    for (const TextField& field : m_texts) {
        // Unvalidated rows, such as MaxMsgs or Greet, are never checked.
        if (!field.validated)
            continue;
        LX_RECORD* record = table.FindRecord(field.key);
        // A row whose record is absent counts as passing.
        if (!record)
            continue;
        bool passed = false;
        try {
            // The typed text is checked as CP1251 bytes by the record's own type, the same
            // conversion that store uses.
            passed = record->Type->Validate(Cp1251::fromUnicode(field.box->text()));
        } catch (const LX_ERROR&) {
            // A type that throws LX_ERROR refuses the value rather than ending the check.
            passed = false;
        }
        // Every refused field is reported and the loop goes on, so one OK may raise several boxes
        // in turn.
        if (!passed) {
            allPassed = false;
            reportInvalidField(record->Description);
        }
    }
    return allPassed;
}

void Tfrm_mailsettings::store(LX_TABLE_MAILACCESS& table)
{
    for (const TextField& field : m_texts) {
        // Only stored rows are written, so the two read-only limits are never set from the dialog.
        if (!field.stored)
            continue;
        if (LX_RECORD* record = table.FindRecord(field.key))
            record->SetValue(Cp1251::fromUnicode(field.box->text()));
    }
    // AutoRemoveOld is written as "1" or "0" when its record exists.
    if (LX_RECORD* record = table.FindRecord("AutoRemoveOld"))
        record->SetText(ch_AutoRemoveOld->isChecked() ? "1" : "0");
    for (const ChoiceField& field : m_choices) {
        LX_RECORD* record = table.FindRecord(field.key);
        // With no button selected, checkedId is -1 and the record keeps its value.
        if (record && field.group->checkedId() >= 0)
            record->SetText(QByteArray::number(field.group->checkedId()));
    }
}

void Tfrm_mailsettings::reportInvalidField(const QByteArray& description)
{
    // The record's description, converted from CP1251, appears between angle brackets after the
    // fixed text.
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Ошибка"),
        QStringLiteral("Недопустимое значение поля <") + u(description) + QLatin1Char('>'), QMessageBox::Ok,
        this);
    box.setObjectName(QStringLiteral("msg_InvalidField"));
    ModalSeam::run(box);
}

bool Tfrm_mailsettings::edit(LX_TABLE_MAILACCESS& table)
{
    // load runs once before the loop, so after a refusal the dialog comes back with the user's
    // text, not the table's.
    load(table);
    for (;;) {
        // Cancel in any round returns before store; validate only reads, so the table is
        // unchanged.
        if (ModalSeam::run(*this) != QDialog::Accepted)
            return false;
        if (validate(table))
            break;
    }
    // Reached only when every validated row passed in the same round.
    store(table);
    return true;
}
