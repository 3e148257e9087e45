/*
 * Edits a dial string made of special combinations. The text box holds the string; the upper grid
 * shows it split into steps by SplitDialString against the code's LX_SPEC and is rebuilt after
 * every change, while the lower grid lists the spec's combinations. Add and Insert take the
 * selected combination, ask Tfrm_spec1 for the digits its X positions stand for, then append it or
 * insert it at the cursor or before the selected step. Delete removes one character or one whole
 * step, depending on which of the box and the step grid lost the focus last, as recorded in
 * GridFocus by the event filter.
 */
#include "ui/editors/tfrm_spec.h"

#include "ui/editors/tfrm_spec1.h"
#include "model/cp1251.h"
#include "model/current_model.h"
#include "model/dial_string_steps.h"
#include "model/lx_action.h"
#include "model/lx_code.h"
#include "model/lx_spec.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

Tfrm_spec* frm_spec = nullptr;

namespace {

QString u(const QByteArray& cp1251)
{
    return Cp1251::toUnicode(cp1251);
}

// Two-column read-only grid with whole-row single selection: column 0 the pattern, column 1 the
// description or text, rows 15 pixels high.
QTableWidget* makeGrid(QWidget* parent, const char* name)
{
    auto* grid = new QTableWidget(0, 2, parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setColumnWidth(0, 50);
    grid->setColumnWidth(1, 390);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(15);
    grid->verticalHeader()->setMinimumSectionSize(15);
    grid->horizontalHeader()->hide();
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setWordWrap(false);
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

// Each call creates new items, which the grid takes over.
void setRow(QTableWidget* grid, int row, const QByteArray& first, const QByteArray& second)
{
    grid->setItem(row, 0, new QTableWidgetItem(u(first)));
    grid->setItem(row, 1, new QTableWidgetItem(u(second)));
}

// A cell without an item reads as empty.
QString cell(const QTableWidget* grid, int row, int column)
{
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text() : QString();
}

// What a step stands for in the text: its combination's characters, or the digits of a run.
QString stepText(const QTableWidget* grid, int row)
{
    const QString pattern = cell(grid, row, 0);
    return pattern.isEmpty() ? cell(grid, row, 1) : pattern;
}

} // namespace

Tfrm_spec::Tfrm_spec(QWidget* parent)
    : Tfrm(parent)
{
    setObjectName(QStringLiteral("frm_spec"));
    setWindowTitle(QStringLiteral("Редатирование специальных комбинаций"));
    setFixedSize(474, 396);

    auto* layout = new QVBoxLayout(this);
    me = new QLineEdit(this);
    me->setObjectName(QStringLiteral("me"));
    // The filter on the box restricts the typed keys; the filter on grd_dst, like the one on the
    // box, records focus changes.
    me->installEventFilter(this);
    layout->addWidget(me);

    grd_dst = makeGrid(this, "grd_dst");
    grd_dst->installEventFilter(this);
    layout->addWidget(grd_dst, 1);

    auto* editButtons = new QHBoxLayout;
    bt_Add = new QPushButton(QStringLiteral("Добавить"), this);
    bt_Add->setObjectName(QStringLiteral("bt_Add"));
    bt_Ins = new QPushButton(QStringLiteral("Вставить"), this);
    bt_Ins->setObjectName(QStringLiteral("bt_Ins"));
    bt_Del = new QPushButton(QStringLiteral("Удалить"), this);
    bt_Del->setObjectName(QStringLiteral("bt_Del"));
    editButtons->addWidget(bt_Add);
    editButtons->addWidget(bt_Ins);
    editButtons->addWidget(bt_Del);
    editButtons->addStretch(1);
    layout->addLayout(editButtons);

    grd_src = makeGrid(this, "grd_src");
    layout->addWidget(grd_src, 1);

    auto* closeButtons = new QHBoxLayout;
    closeButtons->addStretch(1);
    bt_Ok = new QPushButton(QStringLiteral("OK"), this);
    bt_Ok->setObjectName(QStringLiteral("bt_Ok"));
    bt_Cancel = new QPushButton(QStringLiteral("Отмена"), this);
    bt_Cancel->setObjectName(QStringLiteral("bt_Cancel"));
    closeButtons->addWidget(bt_Ok);
    closeButtons->addWidget(bt_Cancel);
    layout->addLayout(closeButtons);

    connect(bt_Add, &QPushButton::clicked, this, &Tfrm_spec::bt_AddClick);
    connect(bt_Ins, &QPushButton::clicked, this, &Tfrm_spec::bt_InsClick);
    connect(bt_Del, &QPushButton::clicked, this, &Tfrm_spec::bt_DelClick);
    connect(bt_Ok, &QPushButton::clicked, this, &Tfrm_spec::bt_OkClick);
    connect(bt_Cancel, &QPushButton::clicked, this, &Tfrm_spec::bt_CancelClick);
    // A double click adds only while Add is enabled, so the same rules cover both.
    connect(grd_src, &QTableWidget::cellDoubleClicked, this, [this] {
        if (bt_Add->isEnabled())
            bt_AddClick();
    });
    connect(grd_src, &QTableWidget::currentCellChanged, this, &Tfrm_spec::updateButtons);
    // textEdited fires on user typing only, not on setText, so putText and LoadValue rebuild the
    // steps themselves.
    connect(me, &QLineEdit::textEdited, this, [this] { rebuildSteps(); });
}

void Tfrm_spec::LoadValue(LX_TYPE* value)
{
    EditedValue = value;
    if (value && qstrcmp(value->ClassName(), "LX_ACTION") == 0)
        EditedValue = static_cast<LX_ACTION*>(value)->Parameter.get();
    m_code = dynamic_cast<LX_CODE*>(EditedValue);

    // A code's MaxLength is raised to at least 1; without a code the box allows 32767 characters.
    me->setMaxLength(m_code ? qMax(1, int(m_code->MaxLength)) : 32767);
    // "-" is the stored form of "not set": the editor starts from an empty string instead, so
    // that composing a code does not keep the dash in front of it.
    const QString start = targetText();
    me->setText(start == QStringLiteral("-") ? QString() : start);
    grd_src->clearSelection();
    grd_src->setRowCount(0);
    if (m_code && m_code->Spec) {
        const LX_SPEC& spec = *m_code->Spec;
        // Rows follow the spec's order, so a row index equals the index selectedEntry passes to
        // Objects.
        grd_src->setRowCount(spec.Count());
        for (int i = 0; i < spec.Count(); ++i)
            setRow(grd_src, i, spec.Objects(i)->Pattern, spec.Objects(i)->Description);
        if (spec.Count() > 0)
            grd_src->setCurrentCell(0, 0);
    }
    rebuildSteps();
    // Reset so that Delete works on the text box until the step grid has lost the focus.
    GridFocus = false;
    updateButtons();
    me->setFocus(Qt::OtherFocusReason);
}

void Tfrm_spec::rebuildSteps()
{
    grd_dst->setRowCount(0);
    if (!m_code || !m_code->Spec)
        return;
    // The text is split as Cp1251 bytes; each step gives a pattern and a text for one row.
    const DialStringSteps steps = SplitDialString(Cp1251::fromUnicode(me->text()), *m_code->Spec);
    grd_dst->setRowCount(steps.count());
    for (int i = 0; i < steps.count(); ++i)
        setRow(grd_dst, i, steps.patterns.at(i), steps.texts.at(i));
}

// Bounds for the number the X positions hold. "*94XX" gives 0 to MenuCount() - 1 and "*95XXX"
// gives 0 to MessageCount() - 1; any other pattern with two X gives 1 to 99. The maximum is then
// capped by the digit count, so 150 menus still give 99. A model with no menus gives a maximum of
// -1, below the minimum.
void Tfrm_spec::digitRange(const LX_RECORD_SPEC& entry, int* minimum, int* maximum)
{
    const int digits = int(entry.Pattern.count('X'));
    if (entry.Pattern == "*94XX") {
        *minimum = 0;
        *maximum = currentModel().MenuCount() - 1;
    } else if (entry.Pattern == "*95XXX") {
        *minimum = 0;
        *maximum = currentModel().MessageCount() - 1;
    } else {
        int all = 1;
        for (int i = 0; i < digits; ++i)
            all *= 10;
        *minimum = 1;
        *maximum = all - 1;
    }
    // What the digits can hold at all.
    int all = 1;
    for (int i = 0; i < digits; ++i)
        all *= 10;
    *maximum = qMin(*maximum, all - 1);
}

const LX_RECORD_SPEC* Tfrm_spec::selectedEntry() const
{
    const int row = grd_src->currentRow();
    // Null without a current row inside the spec, or without a spec.
    if (!m_code || !m_code->Spec || row < 0 || row >= m_code->Spec->Count())
        return nullptr;
    return m_code->Spec->Objects(row);
}

void Tfrm_spec::updateButtons()
{
    // A combination whose number the model cannot offer (a message on a model without
    // messages) cannot be added.
    bool usable = false;
    if (const LX_RECORD_SPEC* entry = selectedEntry()) {
        int minimum = 0;
        int maximum = 0;
        digitRange(*entry, &minimum, &maximum);
        // A pattern without X is usable; one with X only when its range holds at least one number.
        usable = !entry->Pattern.contains('X') || maximum >= minimum;
    }
    bt_Add->setEnabled(usable);
    bt_Ins->setEnabled(usable);
}

bool Tfrm_spec::askDigits(const LX_RECORD_SPEC& entry, QByteArray* digits)
{
    const int count = int(entry.Pattern.count('X'));
    digits->clear();
    // No X positions: nothing to ask, and the digits stay empty.
    if (count == 0)
        return true;
    int minimum = 0;
    int maximum = 0;
    digitRange(entry, &minimum, &maximum);
    // An empty range refuses the combination without asking.
    if (maximum < minimum)
        return false;
    // The digit dialog is created on first need, as a child of this dialog; the result is whatever
    // ask reports.
    if (!frm_spec1)
        frm_spec1 = new Tfrm_spec1(this);
    return frm_spec1->ask(u(entry.Description), count, minimum, maximum, digits);
}

void Tfrm_spec::putText(const QString& text)
{
    // Text is cut to the box's maximum, and the steps are rebuilt because setText does not emit
    // textEdited.
    me->setText(text.left(me->maxLength()));
    rebuildSteps();
}

void Tfrm_spec::bt_AddClick()
{
    const LX_RECORD_SPEC* entry = selectedEntry();
    QByteArray digits;
    if (!entry || !askDigits(*entry, &digits))
        return;
    QByteArray pattern = entry->Pattern;
    // Only trailing X are removed before the digits are appended: "*94XX" with digits "07" gives
    // "*9407".
    while (pattern.endsWith('X'))
        pattern.chop(1);
    putText(me->text() + u(pattern + digits));
    me->setCursorPosition(me->text().size());
}

void Tfrm_spec::bt_InsClick()
{
    const LX_RECORD_SPEC* entry = selectedEntry();
    QByteArray digits;
    if (!entry || !askDigits(*entry, &digits))
        return;
    // Every X is removed, then the digits appended: "*94XX" with "07" also gives "*9407".
    const QString piece = u(QByteArray(entry->Pattern).replace("X", "") + digits);
    const int row = grd_dst->currentRow();
    // When the step grid lost the focus last, the cursor moves to the start of its current step by
    // summing the lengths of the steps before it: steps "*9407" and "12" with row 1 current give
    // position 5.
    if (GridFocus && row >= 0) {
        int start = 0;
        for (int i = 0; i < row; ++i)
            start += int(stepText(grd_dst, i).size());
        me->setCursorPosition(start);
    }
    const int at = me->cursorPosition();
    QString text = me->text();
    text.insert(at, piece);
    putText(text);
    // The cursor goes after the piece, clamped in case putText cut the text.
    me->setCursorPosition(qMin(at + int(piece.size()), int(me->text().size())));
}

void Tfrm_spec::bt_DelClick()
{
    if (GridFocus) {
        const int row = grd_dst->currentRow();
        if (row < 0)
            return;
        QString text;
        // The step is removed by joining the texts of all other steps; the current row then stays
        // put, or moves to the new last row.
        for (int i = 0; i < grd_dst->rowCount(); ++i) {
            if (i != row)
                text += stepText(grd_dst, i);
        }
        putText(text);
        if (grd_dst->rowCount() > 0)
            grd_dst->setCurrentCell(qMin(row, grd_dst->rowCount() - 1), 0);
        return;
    }
    // Otherwise the character right of the cursor is removed; at the end of the text nothing
    // happens.
    const int at = me->cursorPosition();
    QString text = me->text();
    if (at >= text.size())
        return;
    text.remove(at, 1);
    putText(text);
    me->setCursorPosition(at);
}

void Tfrm_spec::bt_OkClick()
{
    const QString text = me->text();
    // The text goes back exactly as it stands, an empty box giving an empty text.
    accept();
    deliverToTarget(text);
}

void Tfrm_spec::bt_CancelClick()
{
    reject();
}

bool Tfrm_spec::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == me && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString typed = key->text();
        // Ctrl combinations and keys without a single printable character, such as the arrows and
        // Delete, pass through.
        if (typed.size() == 1 && !key->modifiers().testFlag(Qt::ControlModifier)
            && (typed[0].isPrint() || typed[0] == QChar('\b'))) {
            // Only digits and "*" are typed; backspace and every other character are refused.
            const QChar c = typed[0];
            if (!((c >= QChar('0') && c <= QChar('9')) || c == QChar('*')))
                return true;
        } else if (key->key() == Qt::Key_Backspace) {
            return true;
        }
    } else if (event->type() == QEvent::FocusOut) {
        // Leaving the box clears the flag and resyncs the steps; leaving grd_dst sets it, so a
        // button pressed afterwards knows which of the two was used last.
        if (watched == me) {
            GridFocus = false;
            rebuildSteps();
        } else if (watched == grd_dst) {
            GridFocus = true;
        }
    }
    // Every event, filtered or not, still reaches the base filter unless refused above.
    return Tfrm::eventFilter(watched, event);
}
