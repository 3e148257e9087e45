/*
 * Reads a device message descriptor out of the stored Value by splitting it at ":". The duration
 * comes from the size field, and the date and time from the stamp after the third colon; the list
 * text and the file name are built from those. Every reader leaves Value unchanged.
 * MessageDateTimeText asks the installed TodaySource for the current date, so a test installs its
 * source before calling it.
 */
#include "model/lx_message.h"

#include "model/cp1251.h"
#include "model/decimal_text.h"
#include "model/lx_error.h"

#include <utility>

namespace {

constexpr int kBytesPerSecond = 4000;

// Shared by every LX_MESSAGE in the process; nullptr means the system date is used.
LX_MESSAGE::TodaySource g_todaySource = nullptr;

// The text after the n-th ":" of `text`; false when there are fewer than n.
bool afterColons(const QByteArray& text, int n, QByteArray& rest)
{
    // With "1:77:8000:070815103000" and n = 2, from ends just past the second colon and rest is
    // "8000:070815103000". With n = 0 the whole text is returned.
    qsizetype from = 0;
    for (int i = 0; i < n; ++i) {
        const qsizetype colon = text.indexOf(':', from);
        if (colon < 0)
            return false;
        from = colon + 1;
    }
    rest = text.mid(from);
    return true;
}

// The text up to the first ":" (all of it without one).
QByteArray firstField(const QByteArray& text)
{
    const qsizetype colon = text.indexOf(':');
    return colon < 0 ? text : text.left(colon);
}

// The number in the two characters of the time stamp at `position` (0-based).
int stampNumber(const QByteArray& stamp, qsizetype position)
{
    const QByteArray digits = stamp.mid(position, 2);
    // Each character must be a digit, so a sign or a space is refused here rather than being read
    // by toInt. An empty field, from a stamp that is too short, is refused after the loop.
    for (const char c : digits) {
        if (c < '0' || c > '9')
            throw LX_ERROR(DecimalText::notAnIntegerMessage(digits));
    }
    if (digits.isEmpty())
        throw LX_ERROR(DecimalText::notAnIntegerMessage(digits));
    return digits.toInt();
}

QByteArray twoDigits(int n)
{
    return QByteArray::number(n).rightJustified(2, '0');
}

// A device text must never change where the file goes: path separators and control
// characters in it become "_".
QByteArray safeForFileName(QByteArray text)
{
    for (char& c : text) {
        if (c == '/' || c == '\\' || uchar(c) < 0x20 || c == 0x7f)
            c = '_';
    }
    return text;
}

} // namespace

LX_MESSAGE::LX_MESSAGE()
{
    Default = "-";
    Value = "-";
    Description = CP("данные сообщения");
}

LX_MESSAGE::TodaySource LX_MESSAGE::installTodaySource(TodaySource source)
{
    return std::exchange(g_todaySource, source);
}

bool LX_MESSAGE::MessageDurationSeconds(int& seconds) const
{
    seconds = 0;
    QByteArray rest;
    if (!afterColons(Value, 2, rest))
        return false;
    qint64 size = 0;
    if (!DecimalText::toInt64(firstField(rest), &size))
        return false;
    // Integer division drops the fraction: 9999 bytes give 2 seconds.
    seconds = int(size / kBytesPerSecond);
    return true;
}

QByteArray LX_MESSAGE::MessageDurationText() const
{
    int seconds = 0;
    MessageDurationSeconds(seconds);
    // Minutes are not padded and seconds are: 125 seconds give "2:05".
    return QByteArray::number(seconds / 60) + ':' + twoDigits(seconds % 60);
}

bool LX_MESSAGE::MessageDate(QDate& date) const
{
    date = QDate();
    QByteArray stamp;
    if (!afterColons(Value, 3, stamp))
        return false;
    // The two stamp digits are placed in the 2000s: "07" gives 2007.
    const int year = 2000 + stampNumber(stamp, 0);
    const int month = stampNumber(stamp, 2);
    const int day = stampNumber(stamp, 4);
    const QDate result(year, month, day);
    // QDate refuses days that do not exist, for example a stamp beginning 070230 (30 February).
    if (!result.isValid())
        throw LX_ERROR("'" + stamp.left(6) + "' is not a valid date");
    date = result;
    return true;
}

bool LX_MESSAGE::MessageTime(QTime& time) const
{
    time = QTime();
    QByteArray stamp;
    if (!afterColons(Value, 3, stamp))
        return false;
    const int hour = stampNumber(stamp, 6);
    const int minute = stampNumber(stamp, 8);
    const int second = stampNumber(stamp, 10);
    const QTime result(hour, minute, second);
    if (!result.isValid())
        throw LX_ERROR("'" + stamp.mid(6, 6) + "' is not a valid time");
    time = result;
    return true;
}

QByteArray LX_MESSAGE::MessageDateTimeText() const
{
    return MessageDateTimeText(g_todaySource ? g_todaySource() : QDate::currentDate());
}

QByteArray LX_MESSAGE::MessageDateTimeText(const QDate& today) const
{
    QDate date;
    if (!MessageDate(date))
        return "<BAD DATE>";
    QTime time;
    // MessageDate has already found the stamp with the same colon count, so the return value can
    // be ignored. A time that is not valid still raises.
    MessageTime(time);
    // The hour is not padded: 09:05 is shown as "9:05".
    const QByteArray clock = QByteArray::number(time.hour()) + ':' + twoDigits(time.minute());
    if (date == today)
        return clock;
    return twoDigits(date.day()) + '.' + twoDigits(date.month()) + '.' + QByteArray::number(date.year()) + ' '
        + clock;
}

bool LX_MESSAGE::MessageFileName(QByteArray& name) const
{
    QByteArray fromField2;
    QByteArray stamp;
    // Field 2 is the text after the first colon, cut at the next colon by firstField. For
    // "1:77:8000:070815103000" it is "77".
    if (!afterColons(Value, 1, fromField2) || !afterColons(Value, 3, stamp))
        return false;
    int seconds = 0;
    MessageDurationSeconds(seconds);
    // stamp is everything after the third colon, not only its twelve digits, so any trailing text
    // also goes into the name after cleaning.
    name = safeForFileName(stamp) + '-' + QByteArray::number(seconds / 60) + 'm' + twoDigits(seconds % 60)
        + "s-" + safeForFileName(firstField(fromField2)) + ".wav";
    return true;
}
