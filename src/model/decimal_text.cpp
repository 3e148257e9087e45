/*
 * Parses a signed decimal integer strictly, building the value as a negative number so that every
 * 64-bit value, including the smallest, can be reached without overflow.
 */
#include "model/decimal_text.h"

#include <limits>

namespace DecimalText {

bool toInt64(const QByteArray& text, qint64* out)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Empty text and a lone sign are both refused.
    if (i == text.size())
        return false;
    // Accumulate as a negative number so that the smallest 64-bit value fits.
    qint64 n = 0;
    constexpr qint64 kMin = std::numeric_limits<qint64>::min();
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return false;
        const int digit = c - '0';
        // Refuses before the next step could overflow: n * 10 - digit must stay at or above kMin.
        if (n < (kMin + digit) / 10)
            return false;
        n = n * 10 - digit;
    }
    if (!negative) {
        // Without a minus sign the magnitude 9223372036854775808 does not fit in 64 bits, so it is
        // refused.
        if (n == kMin)
            return false;
        n = -n;
    }
    *out = n;
    return true;
}

QByteArray notAnIntegerMessage(const QByteArray& text)
{
    return "'" + text + "' is not a valid integer value";
}

} // namespace DecimalText
