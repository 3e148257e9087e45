#pragma once

#include <QByteArray>

class LX_TYPE;

// Values of four digits in two pairs, stored "aabb" and shown and typed "aa" + separator + "bb":
// the time of day (hh:mm) and the day of the year (dd.mm).
namespace DigitPairs {

// Sets `value` from "aabb" or the shown form: the separator is put in after the first two
// characters when the text has none, the shown form is checked with the value's Validate, and
// the stored form kept. A refusal (or an error raised while checking) is reported in a message
// box and answered with false; nothing is raised.
bool SetValue(LX_TYPE& value, const QByteArray& text, char separator);

// The shown form of the stored `value`.
QByteArray Text(const QByteArray& value, char separator);

} // namespace DigitPairs
