/*
 * Builds the digits dialog and runs one question through it. `ask` sets the bounds and the digit
 * count, shows the minimum and runs the dialog modally through ModalSeam. The arrow buttons and
 * the text box feed the same number: `number()` parses the box, and `numberInRange()` compares it
 * with `m_minimum` and `m_maximum`. That one check enables OK on every text change and also gates
 * `accept`, so a value outside the bounds never closes the dialog as accepted. The answer is
 * zero-padded on the left to the requested width.
 */
#include "ui/editors/tfrm_spec1.h"

#include "ui/kit/modal_seam.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

Tfrm_spec1* frm_spec1 = nullptr;

Tfrm_spec1::Tfrm_spec1(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frm_spec1"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(true);
    setFixedSize(209, 140);

    auto* layout = new QVBoxLayout(this);
    mem1 = new QLabel(this);
    mem1->setObjectName(QStringLiteral("mem1"));
    mem1->setWordWrap(true);
    mem1->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(mem1, 1);

    auto* numberRow = new QHBoxLayout;
    me1 = new QLineEdit(QStringLiteral("0"), this);
    me1->setObjectName(QStringLiteral("me1"));
    // The pattern lets in digits only, so no sign ever reaches `number()`. An empty text still
    // passes the pattern and reads as -1.
    me1->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), me1));
    ud1 = new QWidget(this);
    ud1->setObjectName(QStringLiteral("ud1"));
    auto* arrows = new QVBoxLayout(ud1);
    arrows->setContentsMargins(0, 0, 0, 0);
    arrows->setSpacing(0);
    ud1Up = new QToolButton(ud1);
    ud1Up->setArrowType(Qt::UpArrow);
    ud1Up->setAutoRepeat(true);
    ud1Down = new QToolButton(ud1);
    ud1Down->setArrowType(Qt::DownArrow);
    ud1Down->setAutoRepeat(true);
    arrows->addWidget(ud1Up);
    arrows->addWidget(ud1Down);
    numberRow->addWidget(me1, 1);
    numberRow->addWidget(ud1);
    layout->addLayout(numberRow);
    lbl_Range = new QLabel(this);
    lbl_Range->setObjectName(QStringLiteral("lbl_Range"));
    layout->addWidget(lbl_Range);

    auto* buttons = new QHBoxLayout;
    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    // Enter in the box presses this default button, which still goes through the overridden
    // `accept` and its range check.
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("Отмена"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    layout->addLayout(buttons);

    // Each click moves by one. Auto-repeat keeps stepping while an arrow is held down.
    connect(ud1Up, &QToolButton::clicked, this, [this] { stepBy(1); });
    connect(ud1Down, &QToolButton::clicked, this, [this] { stepBy(-1); });
    connect(me1, &QLineEdit::textChanged, this, &Tfrm_spec1::me1Change);
    connect(BitBtn1, &QPushButton::clicked, this, &Tfrm_spec1::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

int Tfrm_spec1::number() const
{
    // The edit takes digits only, at most as many as the combination has.
    bool ok = false;
    // `toInt` fails on an empty text and on a digit string too large for `int`; both cases give
    // -1.
    const int typed = me1->text().toInt(&ok);
    return ok ? typed : -1;
}

bool Tfrm_spec1::numberInRange() const
{
    const int typed = number();
    // The `typed >= 0` test keeps -1 ("no number") out even when the minimum is negative.
    return typed >= 0 && typed >= m_minimum && typed <= m_maximum;
}

void Tfrm_spec1::stepBy(int steps)
{
    // An arrow moves from the number shown (from the minimum when there is none) and stops at
    // the bounds: from above the range, down gives the maximum.
    const qint64 from = number() < 0 ? m_minimum : number();
    // The arithmetic is 64-bit, so `from + steps` cannot overflow at the `int` limits. With bounds
    // 0 to 39: text "45" stepped down gives 39, and an empty box stepped up gives 1.
    const qint64 next = std::clamp<qint64>(from + steps, m_minimum, m_maximum);
    me1->setText(QString::number(next));
}

void Tfrm_spec1::me1Change()
{
    BitBtn1->setEnabled(numberInRange());
}

void Tfrm_spec1::accept()
{
    if (numberInRange())
        QDialog::accept();
}

bool Tfrm_spec1::ask(const QString& description, int digits, int minimum, int maximum, QByteArray* result)
{
    m_minimum = minimum;
    // The maximum is raised to at least the minimum, so the range is never empty and `std::clamp`
    // in `stepBy` always gets lo <= hi. For example, asking with 5 and 3 offers only 5.
    m_maximum = std::max(minimum, maximum);
    // The length limit is at least one, so a request for zero digits still lets one digit be
    // typed.
    me1->setMaxLength(std::max(1, digits));
    lbl_Range->setText(QStringLiteral("от %1 до %2").arg(m_minimum).arg(m_maximum));
    me1->setText(QString::number(minimum));
    // Called directly because `setText` does not report a text that stays the same (for example
    // "0" again), and the OK state must follow the new bounds.
    me1Change();
    mem1->setText(description);
    if (QWidget* owner = parentWidget())
        move(owner->window()->geometry().center() - rect().center());
    me1->setFocus(Qt::OtherFocusReason);
    me1->selectAll();
    // The range is checked again after the modal run, not only when OK is pressed.
    if (ModalSeam::run(*this) != QDialog::Accepted || !numberInRange())
        return false;
    *result = QByteArray::number(number()).rightJustified(digits, '0');
    return true;
}
