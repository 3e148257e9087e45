#include "model/lx_code_range.h"

#include "model/cp1251.h"
#include "model/lx_error.h"

namespace {

constexpr qint32 kPartLength = 20;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

LX_CODE_RANGE::LX_CODE_RANGE()
{
    Default = "-";
    Value = "-";
    Description
        = CP("Строка цифр (от 1 до 20 символов)либо cтрока вида AA..A-BB..B,АА..А, BB..B - строки цифр "
             "одинаковой длины (от 1 до 20).");
    MinLength = 1;
    MaxLength = 2 * kPartLength + 1;
    AllowedChars = QByteArray("0123456789-") + kBackspace;
    RangeMessage = CP("Недопустимый диапазон");
}

bool LX_CODE_RANGE::IsKeyAllowed(char key, const QByteArray& currentText)
{
    const qsizetype dash = currentText.indexOf('-');
    const qsizetype length = currentText.size();
    if (dash >= 0) {
        // The second part may be as long as the first.
        MaxLength = qint32(2 * dash + 1);
        if (length == MaxLength)
            return key == kBackspace;
        return key == kBackspace || isDigit(key);
    }
    MaxLength = kPartLength;
    if (length == kPartLength)
        return key == '-' || key == kBackspace;
    if (length == 0)
        return key == kBackspace || isDigit(key); // a range cannot start with "-"
    return key == kBackspace || key == '-' || isDigit(key);
}

bool LX_CODE_RANGE::Validate(const QByteArray& text)
{
    const qsizetype dash = text.indexOf('-');
    // No dash, or a dash in front (which covers "-", "not set"): a plain number.
    if (dash <= 0)
        return true;
    // Both parts are compared whole: a second part longer than the first is a length mismatch,
    // never cut to size.
    const QByteArray first = text.left(dash);
    const QByteArray second = text.mid(dash + 1);
    if (first.size() != second.size() || first > second)
        throw LX_ERROR(RangeMessage + " : " + text);
    return true;
}
