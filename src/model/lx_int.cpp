/*
 * An integer value bounded by Min and Max. The constructor derives the typing limit and the
 * messages from the bounds. Validate raises LX_ERROR when it refuses a text, and IsKeyAllowed
 * filters keystrokes.
 */
#include "model/lx_int.h"

#include "model/cp1251.h"
#include "model/decimal_text.h"
#include "model/lx_error.h"

namespace {

// The number of decimal digits of n (1 for 0).
qint32 decimalDigits(qint64 n)
{
    // Negating through quint64 avoids overflow for the lowest qint64, whose magnitude does not fit
    // in qint64.
    quint64 magnitude = n < 0 ? 0 - quint64(n) : quint64(n);
    qint32 digits = 1;
    while (magnitude >= 10) {
        magnitude /= 10;
        ++digits;
    }
    return digits;
}

} // namespace

LX_INT::LX_INT(qint64 min, qint64 max, qint64 defaultValue)
    : Min(min)
    , Max(max)
{
    Default = QByteArray::number(defaultValue);
    AllowedChars = QByteArray("0123456789") + kBackspace;
    // Counts the digits of max alone: max 999 gives 3 and max 1000 gives 4.
    MaxLength = decimalDigits(max);
    Description = CP("целое число от ") + QByteArray::number(min) + CP(" до ") + QByteArray::number(max);
    RangeMessage = CP(" - вне диапазона допустимых значений: [") + QByteArray::number(min) + "..."
        + QByteArray::number(max) + "]";
    SetValue(Default);
}

bool LX_INT::Validate(const QByteArray& text)
{
    qint64 n = 0;
    if (!DecimalText::toInt64(text, &n))
        throw LX_ERROR(DecimalText::notAnIntegerMessage(text));
    // The range is checked before the characters. So "-5" with Min -10 passes the range and is
    // still refused below.
    if (n > Max || n < Min)
        throw LX_ERROR(text + RangeMessage);
    for (const char c : text) {
        if (!IsCharAllowed(c))
            throw LX_ERROR(CharMessage); // a sign, even on a number in range
    }
    return true;
}

bool LX_INT::IsKeyAllowed(char key, const QByteArray& currentText)
{
    // At full length only backspace gets through. With max 255, "300" can still be typed, and
    // Validate refuses it.
    if (currentText.size() == MaxLength)
        return key == kBackspace;
    return IsCharAllowed(key);
}
