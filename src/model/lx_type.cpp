/*
 * Default behaviour for every value type: the text lives in Value, SetValue stores only what
 * Validate accepts and uses Default for an empty text, and SetInt and SetText both route through
 * SetValue, so a subclass's checks apply to them too. ShowEditor and HideEditor drive the optional
 * ValueDialog.
 */
#include "model/lx_type.h"

#include "model/cp1251.h"
#include "model/decimal_text.h"
#include "model/lx_spec.h"
#include "model/value_dialog.h"

#include <limits>

LX_TYPE::LX_TYPE()
    : Name("name"),
      Description("description"),
      RangeMessage(CP("Вне допустимого диапазона значений")),
      LengthMessage(CP("Недопустимая длина строки")),
      CharMessage(CP("Недопустимый символ")),
      AllowedChars(1, kBackspace)
{
}

LX_TYPE::~LX_TYPE() = default;

void LX_TYPE::HideEditor()
{
    if (Dialog) {
        Dialog->hideDialog();
        Dialog->detachFromParent();
    }
}

bool LX_TYPE::IsCharAllowed(char ch) const { return AllowedChars.contains(ch); }

bool LX_TYPE::SetValue(const QByteArray& text)
{
    // Empty input means Default: with Default "5", SetValue("") validates and stores "5".
    const QByteArray candidate = text.isEmpty() ? Default : text;
    if (!Validate(candidate))
        return false;
    Value = candidate;
    return true;
}

bool LX_TYPE::SetName(const QByteArray& text)
{
    Name = text;
    return true;
}

bool LX_TYPE::SetInt(qint64 n) { return SetValue(QByteArray::number(n)); }

bool LX_TYPE::SetText(const QByteArray& text) { return SetValue(text); }

qint32 LX_TYPE::GetInt() const
{
    // Only a plain decimal text that fits 32 bits is a number; anything else ("-", blanks
    // around digits, an overflowing text) reads as 0.
    qint64 n = 0;
    if (!DecimalText::toInt64(Value, &n) || n < std::numeric_limits<qint32>::min()
        || n > std::numeric_limits<qint32>::max())
        return 0;
    return qint32(n);
}

QByteArray LX_TYPE::GetText() const { return GetValue(); }

bool LX_TYPE::IsKeyAllowed(char, const QByteArray&) { return true; }

bool LX_TYPE::Validate(const QByteArray&) { return true; }

void LX_TYPE::ShowEditor(QObject* parent, QObject* target)
{
    // Types without a dialog, the default, show nothing.
    if (!Dialog)
        return;
    if (parent)
        Dialog->setParentWindow(parent);
    Dialog->bringToFront();
    Dialog->showDialog(false);
    Dialog->setTarget(target);
    Dialog->load(this);
}

QByteArray LX_TYPE::GetName() const { return Name; }

QByteArray LX_TYPE::GetValue() const { return Value; }

QByteArray LX_TYPE::GetHint() const { return Description; }

void LX_TYPE::SetDescription(const QByteArray& text) { Description = text; }
