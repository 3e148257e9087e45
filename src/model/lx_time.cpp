/*
 * Keeps a time of day as hhmm: SetValue and GetText go through DigitPairs with ':' as separator,
 * Validate checks the typed hh:mm form, and IsKeyAllowed steers typing position by position.
 */
#include "model/lx_time.h"

#include "model/cp1251.h"
#include "model/date_text.h"
#include "model/digit_pairs.h"
#include "model/notifier.h"

namespace {

bool inRange(char key, char low, char high)
{
    return key >= low && key <= high;
}

} // namespace

LX_TIME::LX_TIME()
    : LX_TIME("0000")
{
}

LX_TIME::LX_TIME(const QByteArray& defaultText)
{
    Default = defaultText;
    Value = defaultText;
    Description = CP("Время в формате hhmm");
    MinLength = 4;
    MaxLength = 4;
    AllowedChars = QByteArray("0123456789") + kBackspace;
    RangeMessage = CP("Недопустимый формат времени");
}

bool LX_TIME::SetValue(const QByteArray& text)
{
    return DigitPairs::SetValue(*this, text, ':');
}

QByteArray LX_TIME::GetText() const
{
    return DigitPairs::Text(Value, ':');
}

bool LX_TIME::Validate(const QByteArray& text)
{
    QTime time;
    // MaxLength + 1 is 5, the length of hh:mm, so "09:30" can pass while "0930" is refused.
    if (text.size() == MaxLength + 1 && DateText::parseTime(text, &time))
        return true;
    Notifier::current().showMessage(text + " - " + RangeMessage);
    return false;
}

bool LX_TIME::IsKeyAllowed(char key, const QByteArray& currentText)
{
    const qsizetype length = currentText.size();
    if (length > 5)
        return false;
    // Backspace passes at any length up to five, so a complete time can still be erased.
    if (key == kBackspace)
        return true;
    // The next position decides: hour tens 0-2, hour units 0-3 after "2" (so 23 is the top) or 0-9
    // otherwise, then the colon, minute tens 0-5, minute units 0-9.
    switch (length) {
    case 0:
        return inRange(key, '0', '2');
    case 1:
        return currentText == "2" ? inRange(key, '0', '3') : inRange(key, '0', '9');
    case 2:
        return key == ':';
    case 3:
        return inRange(key, '0', '5');
    case 4:
        return inRange(key, '0', '9');
    default:
        return false; // five characters: the time is complete
    }
}
