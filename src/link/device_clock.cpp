/*
 * Converts between QDateTime and the device clock text and moves that text through the clock
 * table. SetDeviceClock stores the text in the table before writing it, while ReadDeviceClock
 * parses the read value without touching the table.
 */
#include "link/device_clock.h"

#include "link/device_link.h"
#include "model/lx_table.h"

namespace {

// The two-digit number at 0-based `at`, or -1.
int twoDigits(const QByteArray& text, qsizetype at)
{
    if (text.size() < at + 2)
        return -1;
    const char a = text.at(at);
    const char b = text.at(at + 1);
    if (a < '0' || a > '9' || b < '0' || b > '9')
        return -1;
    return (a - '0') * 10 + (b - '0');
}

} // namespace

QByteArray DeviceClockText(const QDateTime& t)
{
    const QDate d = t.date();
    const QTime h = t.time();
    // Only the last two year digits go out: 5 March 2024 14:07:09 becomes "050324 1407 09".
    return QString::asprintf("%02d%02d%02d %02d%02d %02d", d.day(), d.month(), d.year() % 100, h.hour(), h.minute(),
        h.second())
        .toLatin1();
}

bool ParseDeviceClockText(const QByteArray& text, QDateTime& t)
{
    const int day = twoDigits(text, 0);
    const int month = twoDigits(text, 2);
    const int year = twoDigits(text, 4);
    // Offsets 6 and 11 hold separators and are not checked; hours start at 7, minutes at 9 and
    // seconds at 12.
    const int hour = twoDigits(text, 7);
    const int minute = twoDigits(text, 9);
    const int second = twoDigits(text, 12);
    if (day < 0 || month < 0 || year < 0 || hour < 0 || minute < 0 || second < 0)
        return false;
    // QDate and QTime reject impossible values such as month 13 or 31 February, which makes the
    // parse fail.
    const QDate date(2000 + year, month, day);
    const QTime time(hour, minute, second);
    if (!date.isValid() || !time.isValid())
        return false;
    t = QDateTime(date, time);
    return true;
}

bool SetDeviceClock(DeviceLink& link, LX_TABLE& clock, const QDateTime& t)
{
    clock.SetDeviceText(DeviceClockText(t));
    StepResult r;
    do
        r = link.WriteTable(clock, clock.GetDeviceText());
    while (r == StepResult::Retry);
    return r == StepResult::Done;
}

bool ReadDeviceClock(DeviceLink& link, LX_TABLE& clock, QDateTime& t)
{
    QByteArray value;
    if (link.ReadTable(clock, value) != StepResult::Done)
        return false;
    return ParseDeviceClockText(value, t);
}
