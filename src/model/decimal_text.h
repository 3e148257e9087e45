#pragma once

#include <QByteArray>
#include <QtGlobal>

// Strict reading of decimal integers in stored texts: an optional sign and one or more digits,
// nothing else (no blanks, no base prefixes), independent of any locale.
namespace DecimalText {

// True and `*out` set when `text` is a decimal integer that fits 64 bits.
bool toInt64(const QByteArray& text, qint64* out);

// The conversion error text for a text that is not an integer.
QByteArray notAnIntegerMessage(const QByteArray& text);

} // namespace DecimalText
