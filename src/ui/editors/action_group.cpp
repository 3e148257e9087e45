/*
 * Builds and drives the panel that edits one action record: a list of kinds, a parameter box and a
 * button, all reached through the record's LX_ACTION value. addGroups makes one panel per slot and
 * tags it with the record key. bind fills the list from the action's catalogue and binds it
 * through the editor, and refresh then sets up the box and button for the current kind. The user's
 * changes arrive through listChosen, buttonClicked or a double click on the box, and each of these
 * ends in refresh. While the editor is showing values, writes are wrapped in ShowingScope, so the
 * list's index signal does not commit them back.
 */
#include "ui/editors/action_group.h"

#include "ui/editors/tlx_editor.h"
#include "model/cp1251.h"
#include "model/lx_action.h"
#include "model/lx_actions.h"
#include "model/lx_record.h"
#include "model/lx_spec.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {

QString u(const QByteArray& cp1251)
{
    return Cp1251::toUnicode(cp1251);
}

} // namespace

// The code is the suffix of every object name of its panel: "101" gives bt_101, cb_101 and me_101.
// The key is the record that the panel is meant for.
const ActionSlot kKeyActionSlots[14] = {
    { "100", "таймаут", "ActionTO" },
    { "101", "ввод 1", "ActionDTMF[1]" },
    { "102", "ввод 2", "ActionDTMF[2]" },
    { "103", "ввод 3", "ActionDTMF[3]" },
    { "104", "ввод 4", "ActionDTMF[4]" },
    { "105", "ввод 5", "ActionDTMF[5]" },
    { "106", "ввод 6", "ActionDTMF[6]" },
    { "107", "ввод 7", "ActionDTMF[7]" },
    { "108", "ввод 8", "ActionDTMF[8]" },
    { "109", "ввод 9", "ActionDTMF[9]" },
    { "110", "ввод 0", "ActionDTMF[0]" },
    { "111", "ввод *", "ActionSTAR" },
    { "112", "ввод #", "ActionPOUND" },
    { "113", "факс", "ActionFAX" },
};

// The match is on the list's object name, which the constructor sets to "cb_" plus the code, so
// code "105" finds the panel whose list is cb_105. The first match is returned.
ActionGroup* ActionGroup::find(const QList<ActionGroup*>& groups, const QByteArray& code)
{
    const QString name = QStringLiteral("cb_") + QString::fromLatin1(code);
    for (ActionGroup* group : groups) {
        if (group->list->objectName() == name)
            return group;
    }
    return nullptr;
}

// Each panel is parented to the grid's widget and spans every column, in consecutive rows: with
// firstRow 2, the 14 slots fill rows 2 to 15. The key is kept as the dynamic property "recordKey".
// No record is bound here, so action() stays null until bind.
QList<ActionGroup*> ActionGroup::addGroups(
    TLX_EDITOR* editor, QGridLayout* grid, int firstRow, const ActionSlot* entries, int count)
{
    QList<ActionGroup*> groups;
    for (int i = 0; i < count; ++i) {
        auto* group = new ActionGroup(
            editor, entries[i].code, QString::fromUtf8(entries[i].caption), grid->parentWidget());
        group->setProperty("recordKey", QByteArray(entries[i].key));
        grid->addWidget(group, firstRow + i, 0, 1, -1);
        groups.append(group);
    }
    return groups;
}

ActionGroup::ActionGroup(TLX_EDITOR* editor, const QByteArray& code, const QString& caption, QWidget* parent)
    : QWidget(parent)
    , m_editor(editor)
{
    const QString suffix = QString::fromLatin1(code);
    setObjectName(QStringLiteral("pnl_") + suffix);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    // The child order is part of the group: button, label, list, box.
    button = new QToolButton(this);
    button->setObjectName(QStringLiteral("bt_") + suffix);
    button->setText(QStringLiteral("*#"));
    button->setFixedWidth(28);
    label = new QLabel(caption, this);
    label->setMinimumWidth(64);
    list = new QComboBox(this);
    list->setObjectName(QStringLiteral("cb_") + suffix);
    list->setMaxVisibleItems(20);
    list->setMinimumContentsLength(24);
    list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box = new QLineEdit(this);
    box->setObjectName(QStringLiteral("me_") + suffix);
    box->installEventFilter(this);

    layout->addWidget(button);
    layout->addWidget(label);
    layout->addWidget(list, 3);
    layout->addWidget(box, 2);

    // The index signal also fires when bind and refresh set the index. While the editor is showing
    // values it is ignored, so loading a record never commits a change of kind.
    connect(list, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_editor->isShowing())
            listChosen();
    });
    connect(button, &QToolButton::clicked, this, &ActionGroup::buttonClicked);
}

LX_ACTION* ActionGroup::action() const
{
    // This is null before bind and when the record's value is not an LX_ACTION; every path that
    // reads the action checks for that first.
    return m_record ? dynamic_cast<LX_ACTION*>(m_record->Type.get()) : nullptr;
}

bool ActionGroup::isMenuJump() const
{
    const LX_ACTION* value = action();
    // Without a parameter the box is hidden, so a menu jump without one is treated like any plain
    // kind.
    return value && value->Parameter && value->Name == "ACTION_TO_MENU";
}

// The record is kept even when its value is not an action; the controls are then left untouched.
// The list is cleared and refilled only when the captions differ, so rebinding to a record with
// the same catalogue keeps the list's items.
void ActionGroup::bind(LX_RECORD* record)
{
    m_record = record;
    LX_ACTION* value = action();
    if (!value)
        return;
    TLX_EDITOR::ShowingScope showing(m_editor);
    RecordItemList kinds;
    value->Catalogue->FillList(kinds);
    QStringList captions;
    captions.reserve(kinds.size());
    for (const RecordItem& kind : kinds)
        captions.append(u(kind.caption));
    if (captions != m_captions) {
        list->clear();
        list->addItems(captions);
        m_captions = captions;
    }
    m_editor->bindChoice(list, record);
    refresh();
}

void ActionGroup::refresh()
{
    LX_ACTION* value = action();
    if (!value)
        return;
    TLX_EDITOR::ShowingScope showing(m_editor);
    // The list's index is the action's GetInt, i.e. the kind's position, in the same order as the
    // captions filled in bind.
    list->setCurrentIndex(value->GetInt());
    list->setToolTip(u(value->GetHint()));

    // For a kind without a parameter, the box is unbound but keeps its reference to the record. It
    // is then emptied, disabled, hidden and painted in the button colour, and the button goes with
    // it.
    if (!value->Parameter) {
        m_editor->unbind(box);
        TLX_EDITOR::setRecordReference(box, m_record);
        box->clear();
        box->setReadOnly(false);
        box->setToolTip(QString());
        box->setEnabled(false);
        box->hide();
        paintBox(false);
        button->setEnabled(false);
        button->hide();
        return;
    }

    box->setEnabled(true);
    box->show();
    paintBox(true);
    // The button is shown only when the parameter has a Spec whose NonEmpty flag is set.
    const bool special = value->Parameter->Spec && value->Parameter->Spec->NonEmpty;
    button->setEnabled(special);
    button->setVisible(special);

    if (isMenuJump()) {
        // The code is chosen in the menu-jump dialog, never typed; leaving the box stores nothing.
        m_editor->unbind(box);
        TLX_EDITOR::setRecordReference(box, m_record);
        box->setReadOnly(true);
        box->setText(u(value->GetParameterText()));
        box->setToolTip(box->text());
        button->setText(QStringLiteral("..."));
        button->setToolTip(QStringLiteral("Выбрать меню"));
        return;
    }

    // Any other kind binds the box as text, so the editor stores what is typed. The button returns
    // to "*#", since a menu jump may have left it at "...".
    box->setReadOnly(false);
    m_editor->bindText(box, m_record);
    box->setText(u(value->GetParameterText()));
    box->setToolTip(u(value->GetParameterHint()));
    button->setText(QStringLiteral("*#"));
    button->setToolTip(QStringLiteral("Редактор спец. комбинаций"));
}

// The colours come from the default QPalette() rather than the box's own palette, so repeated
// calls do not build on each other. A disabled box takes the button background.
void ActionGroup::paintBox(bool enabled)
{
    QPalette palette = box->palette();
    palette.setColor(
        QPalette::Base, enabled ? QPalette().color(QPalette::Base) : QPalette().color(QPalette::Button));
    box->setPalette(palette);
}

// The kind is committed first, so refresh shows the new kind's parameter. Focus moves to the box
// only when that kind has a visible, enabled box.
void ActionGroup::listChosen()
{
    if (!m_record)
        return;
    m_editor->commitControl(list);
    refresh();
    if (box->isEnabled() && !box->isHidden())
        box->setFocus(Qt::OtherFocusReason);
}

// For any kind other than a menu jump, the record's type opens its own editor and is given the box
// as the place to write into.
void ActionGroup::buttonClicked()
{
    if (!m_record)
        return;
    if (isMenuJump()) {
        openMenuJump();
        return;
    }
    // The dial-sequence editor writes the composed text into the box; it is stored when the
    // box is left.
    m_record->Type->ShowEditor(nullptr, box);
}

// The dialog writes into the action directly. So the old value is restored first and the new one
// is then given through the record's setter, which sees a real change: before "A", after "B"
// becomes a restore to "A" and then SetValue("B"). When nothing changed, nothing is set.
void ActionGroup::openMenuJump()
{
    if (!isMenuJump())
        return;
    // The dialog sets the action's parameter itself; what it leaves is given to the record, so
    // that the table is marked changed and a refusal is reported as for any other edit.
    const QByteArray before = m_record->GetValue();
    m_record->Type->ShowEditor(nullptr, box);
    const QByteArray after = m_record->GetValue();
    if (after != before) {
        m_record->Type->SetValue(before);
        m_record->SetValue(after);
    }
    refresh();
}

// A double click is consumed only on an enabled menu-jump box. Every other event, including double
// clicks for other kinds, passes on.
bool ActionGroup::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == box && event->type() == QEvent::MouseButtonDblClick && isMenuJump() && box->isEnabled()) {
        openMenuJump();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
