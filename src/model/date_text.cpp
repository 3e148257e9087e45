/*
 * Parses fixed-width time and date texts by reading each digit position directly. Any other length
 * or separator is refused before any number is read.
 */
#include "model/date_text.h"

namespace DateText {

namespace {

    // The number written by `count` digits of `text` from `from`; -1 if any of them is not a digit.
    int digitsAt(const QByteArray& text, qsizetype from, qsizetype count)
    {
        // Callers check the text's length first, so every position read here exists.
        int n = 0;
        for (qsizetype i = from; i < from + count; ++i) {
            const char c = text.at(i);
            if (c < '0' || c > '9')
                return -1;
            n = n * 10 + (c - '0');
        }
        return n;
    }

} // namespace

bool parseTime(const QByteArray& text, QTime* time)
{
    if (text.size() != 5 || text.at(2) != ':')
        return false;
    const int hour = digitsAt(text, 0, 2);
    const int minute = digitsAt(text, 3, 2);
    // digitsAt gives -1 for a non-digit, so these lower bounds also catch text that is not digits.
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59)
        return false;
    *time = QTime(hour, minute);
    return true;
}

bool parseDate(const QByteArray& text, QDate* date, const QDate& today)
{
    if ((text.size() != 8 && text.size() != 10) || text.at(2) != '.' || text.at(5) != '.')
        return false;
    const int day = digitsAt(text, 0, 2);
    const int month = digitsAt(text, 3, 2);
    // The year is either two or four digits long, depending on which length passed the check
    // above.
    int year = digitsAt(text, 6, text.size() - 6);
    if (day < 0 || month < 0 || year < 0)
        return false;
    if (text.size() == 8)
        year += today.year() / 100 * 100;
    const QDate result(year, month, day);
    // QDate refuses impossible days such as 31.02 and months 0 or 13; on failure *date is left as
    // it was.
    if (!result.isValid())
        return false;
    *date = result;
    return true;
}

} // namespace DateText
