/*
 * A day of the year, stored as four digits ddmm and shown as dd.mm. SetValue and GetText leave the
 * dot handling to DigitPairs. Validate checks a dotted text against a leap year. IsKeyAllowed
 * filters typing one character at a time, so only plausible day and month digits are typed in.
 */
#include "model/lx_date_noyear.h"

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

LX_DATE_NOYEAR::LX_DATE_NOYEAR()
{
    Default = "0101";
    Value = "0101";
    Description = CP("Дата в формате ddmm");
    MinLength = 4;
    MaxLength = 4;
    AllowedChars = QByteArray("0123456789") + kBackspace;
    RangeMessage = CP("Недопустимый формат даты");
}

bool LX_DATE_NOYEAR::SetValue(const QByteArray& text)
{
    return DigitPairs::SetValue(*this, text, '.');
}

QByteArray LX_DATE_NOYEAR::GetText() const
{
    return DigitPairs::Text(Value, '.');
}

bool LX_DATE_NOYEAR::Validate(const QByteArray& text)
{
    // 2000 is a leap year: every day that exists in some year exists in it.
    QDate date;
    if (DateText::parseDate(text + ".2000", &date))
        return true;
    Notifier::current().showMessage(text + " - " + RangeMessage);
    return false;
}

// Chooses by the number of characters already typed. Position 0 is the day's tens (0-3), position
// 1 its units (30 and 31 only, never 00), position 2 the dot, position 3 the month's tens (0-1)
// and position 4 its units (10-12, never 00). For example, after "3" only 0 or 1 is accepted, and
// after "29.1" only 0-2. Month length is not checked here: 31.02 gets through typing and is left
// to Validate.
bool LX_DATE_NOYEAR::IsKeyAllowed(char key, const QByteArray& currentText)
{
    const qsizetype length = currentText.size();
    if (length > 5)
        return false;
    // Backspace is accepted at every length up to five, so a typed character can always be
    // removed.
    if (key == kBackspace)
        return true;
    switch (length) {
    case 0:
        return inRange(key, '0', '3');
    case 1:
        if (currentText[0] == '3')
            return inRange(key, '0', '1');
        if (currentText[0] == '0')
            return inRange(key, '1', '9');
        return inRange(key, '0', '9');
    case 2:
        return key == '.';
    case 3:
        return inRange(key, '0', '1');
    case 4:
        if (currentText[3] == '1')
            return inRange(key, '0', '2');
        if (currentText[3] == '0')
            return inRange(key, '1', '9');
        return inRange(key, '0', '9');
    default:
        return false; // five characters: the date is complete
    }
}
