/*
 * Implements the base table-editor frame and the binding of its controls to records. Each bind
 * call stores a Binding in `m_bindings` keyed by the control, mirrors the record pointer into the
 * control's "record" property, and connects the control's signals and event filter once (tracked
 * in `m_hooked`). It then shows the record's value in the control. Values go back to the record in
 * `commitControl`, which runs when the application-wide focus leaves a bound control for another
 * widget of the same window, or on a change or click when the binding's options ask for it.
 * `m_showing` marks the frame's own writes so the signals they raise commit nothing, and
 * `m_committing` keeps focus moves made during a commit from starting another.
 */
#include "ui/editors/tlx_editor.h"

#include "ui/kit/typing_filter.h"
#include "model/cp1251.h"
#include "model/lx_record.h"
#include "model/lx_table.h"
#include "model/notifier.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// The property name shared by `addBinding`, `unbind`, `boundRecord` and `setRecordReference`.
const char kRecordProperty[] = "record";

// Swallows the messages of the record setters while the user is still typing.
class SilentNotifier final : public Notifier {
public:
    // Keeps the notifier that was installed before and puts it back on destruction, so these
    // scopes nest.
    SilentNotifier() { m_previous = Notifier::install(this); }
    ~SilentNotifier() override { Notifier::install(m_previous); }
    void showMessage(const QByteArray&) override { }

private:
    Notifier* m_previous = nullptr;
};

bool contains(const QWidget* area, const QWidget* widget)
{
    // A widget counts as inside an area when it is the area itself or one of its descendants; null
    // is never inside.
    return widget && (area == widget || area->isAncestorOf(widget));
}

} // namespace

TLX_EDITOR::TLX_EDITOR(QWidget* parent)
    : QFrame(parent)
{
    setMinimumWidth(465);
    // The frame covers what lies behind the editor panel (the window's background picture).
    setAutoFillBackground(true);
    setAttribute(Qt::WA_AlwaysShowToolTips);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    pnl_top = new QFrame(this);
    pnl_top->setObjectName(QStringLiteral("pnl_top"));
    pnl_top->setFixedHeight(40);
    auto* top = new QHBoxLayout(pnl_top);
    top->setContentsMargins(0, 0, 4, 0);
    Image1 = new QLabel(pnl_top);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(32, 40);
    stCaption = new QLabel(pnl_top);
    stCaption->setObjectName(QStringLiteral("stCaption"));
    QFont font(QStringLiteral("Verdana"));
    font.setBold(true);
    stCaption->setFont(font);
    QPalette palette = stCaption->palette();
    palette.setColor(QPalette::WindowText, QColor(0, 0, 128));
    stCaption->setPalette(palette);
    top->addWidget(Image1);
    top->addWidget(stCaption, 1);
    layout->addWidget(pnl_top);

    pnl_middle = new QWidget(this);
    pnl_middle->setObjectName(QStringLiteral("pnl_middle"));
    layout->addWidget(pnl_middle, 1);

    pnl_bottom = new QFrame(this);
    pnl_bottom->setObjectName(QStringLiteral("pnl_bottom"));
    pnl_bottom->setFixedHeight(5);
    layout->addWidget(pnl_bottom);

    // Connected to the application, so it sees focus moves in every window. `onFocusChanged`
    // narrows them down to this frame's bindings.
    connect(qApp, &QApplication::focusChanged, this, &TLX_EDITOR::onFocusChanged);
}

TLX_EDITOR::~TLX_EDITOR()
{
    // The controls go after this frame's own members: nothing of theirs may reach back here.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    // The `destroyed` handlers capture `this`, so every hooked control is disconnected before the
    // hash and the set are emptied.
    for (QWidget* control : std::as_const(m_hooked))
        disconnect(control, nullptr, this, nullptr);
    m_bindings.clear();
    m_hooked.clear();
}

void TLX_EDITOR::setParentWindow(QObject* parent)
{
    auto* panel = qobject_cast<QWidget*>(parent);
    // A null or non-widget parent is ignored, and so is the parent the frame already has.
    if (!panel || parentWidget() == panel)
        return;
    setParent(panel);
    // The index check keeps the frame from being added to the same layout twice.
    if (QLayout* layout = panel->layout(); layout && layout->indexOf(this) < 0)
        layout->addWidget(this);
}

void TLX_EDITOR::detachFromParent()
{
    // The frame stays the panel's child (the panel owns it) but leaves its layout, hidden.
    hide();
    if (QWidget* panel = parentWidget(); panel && panel->layout())
        panel->layout()->removeWidget(this);
}

void TLX_EDITOR::bringToFront()
{
    raise();
}

void TLX_EDITOR::showFrame()
{
    show();
}

void TLX_EDITOR::hideFrame()
{
    hide();
}

void TLX_EDITOR::setTarget(QObject* target)
{
    MainForm = target;
}

void TLX_EDITOR::LoadTable(LX_TABLE* table)
{
    EditedTable = table;
    refreshCaption();
}

void TLX_EDITOR::LeaveTable() { }

void TLX_EDITOR::refreshCaption()
{
    stCaption->setText(EditedTable ? Cp1251::toUnicode(EditedTable->GetHint()) : QString());
}

void TLX_EDITOR::setHeaderImage(const QPixmap& picture)
{
    Image1->setPixmap(picture);
}

LX_RECORD* TLX_EDITOR::boundRecord(const QWidget* control)
{
    // The record pointer is stored as `void*` in a QVariant. A control without the property gives
    // a null `void*`, hence a null record.
    return control ? static_cast<LX_RECORD*>(control->property(kRecordProperty).value<void*>()) : nullptr;
}

void TLX_EDITOR::setRecordReference(QWidget* control, LX_RECORD* record)
{
    // An invalid QVariant removes the reference, so `boundRecord` then answers null.
    control->setProperty(kRecordProperty, record ? QVariant::fromValue<void*>(record) : QVariant());
}

TLX_EDITOR::Binding* TLX_EDITOR::bindingOf(QWidget* control)
{
    auto it = m_bindings.find(control);
    // The returned pointer stays valid only until the hash changes. For that reason
    // `commitControl` copies the binding before calling any record setter.
    return it == m_bindings.end() ? nullptr : &it.value();
}

void TLX_EDITOR::addBinding(QWidget* control, const Binding& binding)
{
    m_bindings.insert(control, binding);
    control->setProperty(kRecordProperty, QVariant::fromValue<void*>(binding.record));
    control->setToolTip(Cp1251::toUnicode(binding.record->GetHint()));
    // Only the first binding of a control connects `destroyed`. A rebind just replaces the hash
    // entry, and the handler removes the dead pointer from both containers without touching the
    // widget.
    if (!m_hooked.contains(control)) {
        m_hooked.insert(control);
        connect(control, &QObject::destroyed, this, [this, control] {
            m_bindings.remove(control);
            m_hooked.remove(control);
        });
    }
    // Shown last, under `m_showing`, so writing the value into the control does not commit it
    // back.
    showRecordValue(control);
}

void TLX_EDITOR::bindText(QLineEdit* box, LX_RECORD* record, TextOptions options)
{
    // The filter and `textChanged` are connected once. A rebind changes only the stored options,
    // which `onTextChanged` reads afresh from the hash each time.
    if (!m_hooked.contains(box)) {
        box->installEventFilter(this);
        connect(box, &QLineEdit::textChanged, this, [this, box] { onTextChanged(box); });
    }
    Binding binding;
    binding.kind = Kind::Text;
    binding.record = record;
    binding.text = options;
    addBinding(box, binding);
}

void TLX_EDITOR::bindChoice(QComboBox* list, LX_RECORD* record, ChoiceOptions options)
{
    if (!m_hooked.contains(list)) {
        list->installEventFilter(this);
        // This signal also fires when `showRecordValue` sets the index; the `m_showing` test keeps
        // that from committing.
        connect(list, &QComboBox::currentIndexChanged, this, [this, list] {
            const Binding* binding = bindingOf(list);
            if (m_showing == 0 && binding && binding->choice.commitOnChange)
                commitControl(list);
        });
    }
    Binding binding;
    binding.kind = Kind::Choice;
    binding.record = record;
    binding.choice = options;
    addBinding(list, binding);
}

// No signal and no filter are connected for a radio group: it commits only when the focus leaves
// `area`.
void TLX_EDITOR::bindRadioGroup(QWidget* area, QButtonGroup* group, LX_RECORD* record)
{
    Binding binding;
    binding.kind = Kind::Radio;
    binding.record = record;
    binding.group = group;
    addBinding(area, binding);
}

void TLX_EDITOR::bindCheck(QCheckBox* box, LX_RECORD* record, CheckOptions options)
{
    if (!m_hooked.contains(box)) {
        // `clicked` comes only from the user, not from `setChecked` in `showRecordValue`.
        connect(box, &QCheckBox::clicked, this, [this, box] {
            const Binding* binding = bindingOf(box);
            if (m_showing == 0 && binding && binding->check.commitOnClick)
                commitControl(box);
        });
    }
    Binding binding;
    binding.kind = Kind::Check;
    binding.record = record;
    binding.check = options;
    addBinding(box, binding);
}

void TLX_EDITOR::bindSpecialButton(QAbstractButton* button, QLineEdit* box)
{
    button->setText(QStringLiteral("*#"));
    button->setToolTip(QStringLiteral("Редактор спец. комбинаций"));
    // A button bound before loses its earlier click connection to this frame, so one press opens
    // one dialog.
    if (button->property("specialBox").isValid())
        disconnect(button, &QAbstractButton::clicked, this, nullptr);
    button->setProperty("specialBox", QVariant::fromValue<QObject*>(box));
    // The record is looked up at press time, so rebinding the box needs no new connection. A
    // deleted box becomes null in the QPointer, `boundRecord` then gives null, and nothing opens.
    connect(button, &QAbstractButton::clicked, this, [box = QPointer<QLineEdit>(box)] {
        if (LX_RECORD* record = boundRecord(box))
            record->Type->ShowEditor(nullptr, box);
    });
}

void TLX_EDITOR::bindCustom(QWidget* control, LX_RECORD* record, CustomHandlers handlers)
{
    // Only list-type custom controls get the filter, which then swallows typing keys.
    if (!m_hooked.contains(control) && qobject_cast<QComboBox*>(control))
        control->installEventFilter(this);
    Binding binding;
    binding.kind = Kind::Custom;
    binding.record = record;
    binding.custom = std::move(handlers);
    addBinding(control, binding);
}

void TLX_EDITOR::unbind(QWidget* control)
{
    // The control stays in `m_hooked`, so its connections and filter remain; they find no binding
    // and do nothing. The property and hint are cleared only when a binding existed.
    if (m_bindings.remove(control)) {
        control->setProperty(kRecordProperty, QVariant());
        control->setToolTip(QString());
    }
}

void TLX_EDITOR::showRecordValue(QWidget* control)
{
    Binding* binding = bindingOf(control);
    if (!binding || !binding->record)
        return;
    LX_RECORD* record = binding->record;
    // A counter rather than a flag, so it unwinds correctly when nested inside a ShowingScope.
    ++m_showing;
    switch (binding->kind) {
    case Kind::Text:
        static_cast<QLineEdit*>(control)->setText(Cp1251::toUnicode(record->GetText()));
        break;
    case Kind::Choice:
        // A stored number the list does not hold leaves no current item (index -1).
        static_cast<QComboBox*>(control)->setCurrentIndex(record->GetInt());
        break;
    case Kind::Radio:
        // When no button has the stored id (for example 5 with ids 0 to 2), the checked button is
        // cleared instead. An exclusive group does not let its checked button be unchecked, so
        // exclusivity is lifted for that moment and then restored.
        if (QAbstractButton* button = binding->group->button(record->GetInt())) {
            button->setChecked(true);
        } else if (QAbstractButton* checked = binding->group->checkedButton()) {
            const bool exclusive = binding->group->exclusive();
            binding->group->setExclusive(false);
            checked->setChecked(false);
            binding->group->setExclusive(exclusive);
        }
        break;
    case Kind::Check:
        // Only the text "1" checks the box; any other text unchecks it.
        static_cast<QCheckBox*>(control)->setChecked(record->GetText() == "1");
        break;
    case Kind::Custom:
        if (binding->custom.show)
            binding->custom.show(record);
        break;
    }
    --m_showing;
}

bool TLX_EDITOR::commitControl(QWidget* control)
{
    Binding* found = bindingOf(control);
    if (!found || !found->record)
        return true;
    // Copied because a setter may show a message or rebind, changing `m_bindings`; the guard
    // detects a control deleted meanwhile.
    const Binding binding = *found;
    LX_RECORD* record = binding.record;
    const QPointer<QWidget> guard(control);
    // Saved and restored rather than cleared, so a nested commit leaves the outer one still
    // marked.
    const bool wasCommitting = m_committing;
    m_committing = true;
    bool ok = true;
    switch (binding.kind) {
    case Kind::Text:
        // The box is then shown again so it holds what the record actually stored, whether that is
        // the new text or the old value after a refusal.
        ok = record->SetText(Cp1251::fromUnicode(static_cast<QLineEdit*>(control)->text()));
        if (guard)
            showRecordValue(control);
        if (binding.text.refreshCaption)
            refreshCaption();
        if (!ok)
            giveFocusBack(control);
        break;
    case Kind::Choice: {
        const int position = static_cast<QComboBox*>(control)->currentIndex();
        if (position < 0) {
            // Nothing chosen (an empty list, or a stored number the list does not hold):
            // there is nothing to give the record.
            break;
        }
        if (binding.choice.asText) {
            // The position goes as decimal text, for example index 2 becomes "2".
            ok = record->SetText(QByteArray::number(position));
            if (!ok)
                giveFocusBack(control);
        } else {
            ok = record->SetInt(position);
            if (!ok && guard)
                showRecordValue(control);
        }
        break;
    }
    case Kind::Radio:
        // With no button checked, `checkedId` is -1, so the record is given "-1".
        ok = record->SetText(QByteArray::number(binding.group->checkedId()));
        if (!ok)
            giveFocusBack(control);
        break;
    case Kind::Check:
        ok = record->SetText(static_cast<QCheckBox*>(control)->isChecked() ? "1" : "0");
        if (!ok) {
            if (guard)
                showRecordValue(control);
            giveFocusBack(control);
        }
        break;
    case Kind::Custom:
        // A binding without a commit handler counts as accepted.
        ok = !binding.custom.commit || binding.custom.commit(record);
        if (!ok)
            giveFocusBack(control);
        if (guard)
            showRecordValue(control);
        break;
    }
    m_committing = wasCommitting;
    return ok;
}

void TLX_EDITOR::giveFocusBack(QWidget* control)
{
    // A hidden control cannot take the focus, so nothing is done.
    if (!control || !control->isVisible())
        return;
    Binding* binding = bindingOf(control);
    // A radio area gives the focus to its checked button. With none checked, it falls through to
    // the container search below.
    if (binding && binding->kind == Kind::Radio && binding->group->checkedButton()) {
        binding->group->checkedButton()->setFocus(Qt::OtherFocusReason);
        return;
    }
    QWidget* target = control;
    // When no visible child takes the focus, the call below still goes to the container itself.
    if (control->focusPolicy() == Qt::NoFocus && control->focusProxy() == nullptr) {
        // A container: the first child that takes the focus.
        for (QWidget* child : control->findChildren<QWidget*>()) {
            if (child->focusPolicy() != Qt::NoFocus && child->isVisible()) {
                target = child;
                break;
            }
        }
    }
    target->setFocus(Qt::OtherFocusReason);
}

void TLX_EDITOR::onFocusChanged(QWidget* old, QWidget* now)
{
    // A null widget on either side means the focus came from, or went to, no widget of the
    // application, so nothing commits. Focus moved by `giveFocusBack` during a commit is ignored
    // too.
    if (m_committing || !old || !now)
        return;
    // Collect first: a commit may show a box, rebind or reload the editor.
    QList<QPointer<QWidget>> left;
    for (auto it = m_bindings.cbegin(); it != m_bindings.cend(); ++it) {
        QWidget* control = it.key();
        // For example, a move from a bound box to a message box's button fails the window test and
        // commits nothing.
        if (contains(control, old) && !contains(control, now) && now->window() == control->window())
            left.append(control);
    }
    for (const QPointer<QWidget>& control : left) {
        if (control)
            commitControl(control);
    }
}

void TLX_EDITOR::onTextChanged(QLineEdit* box)
{
    const Binding* binding = bindingOf(box);
    // Skipped while the frame writes the box itself, including the redisplay inside
    // `commitControl`.
    if (m_showing > 0 || m_committing || !binding || !binding->record || !binding->text.commitWhileTyping)
        return;
    // Refusals raised while typing are not shown; the record still takes whatever value it
    // accepts.
    SilentNotifier silent;
    binding->record->SetText(Cp1251::fromUnicode(box->text()));
}

bool TLX_EDITOR::eventFilter(QObject* watched, QEvent* event)
{
    auto* control = qobject_cast<QWidget*>(watched);
    const Binding* binding = control ? bindingOf(control) : nullptr;
    if (!binding || !binding->record)
        return QFrame::eventFilter(watched, event);

    // Keys that are not typing keys, such as navigation, pass through untouched.
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!TypingFilter::isTypingKey(*key))
            return QFrame::eventFilter(watched, event);
        // Any combo box, whether bound as a choice or as a custom list, has its typed keys eaten.
        if (binding->kind == Kind::Choice || qobject_cast<QComboBox*>(control))
            return true; // a list changes only by choosing an item
        // Returning true eats the key: only keys the value allows reach the box.
        if (binding->kind == Kind::Text)
            return !TypingFilter::keyAllowed(*binding->record->Type, *static_cast<QLineEdit*>(control),
                key->text(), binding->text.judgeWithoutSelection);
    } else if (event->type() == QEvent::FocusIn && binding->kind == Kind::Text
        && binding->text.clearDashOnEntry) {
        auto* box = static_cast<QLineEdit*>(control);
        // Only a box holding exactly "-" is emptied.
        if (box->text() == QStringLiteral("-"))
            box->clear();
    }
    return QFrame::eventFilter(watched, event);
}
