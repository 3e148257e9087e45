#pragma once

#include <QByteArray>
#include <QDate>
#include <QTime>

// Reading of the display forms of times and dates, digit by digit, whatever the user's
// regional settings.
namespace DateText {

// "hh:mm" exactly: two digits, ":", two digits; hours 0 to 23, minutes 0 to 59.
bool parseTime(const QByteArray& text, QTime* time);

// "dd.mm.yyyy" or "dd.mm.yy" exactly (two-digit day and month); a two-digit year belongs to the
// century of `today`. False for a day that does not exist.
bool parseDate(const QByteArray& text, QDate* date, const QDate& today = QDate::currentDate());

} // namespace DateText
