#pragma once

#include <QByteArray>
#include <QDateTime>

class DeviceLink;
class LX_TABLE;

// The device clock, object "91": its text is "ddmmyy hhnn ss" (day, month, year of the century,
// hours and minutes, seconds; the year is always 20yy).

// The clock text of `t`.
QByteArray DeviceClockText(const QDateTime& t);
// The date and time of a clock text (milliseconds 0); false when the text has no digits at
// the places of the six numbers or they make no valid date and time.
bool ParseDeviceClockText(const QByteArray& text, QDateTime& t);

// Writes `t` into the device clock through the clock table (its device text is set first),
// asking again while the error dialogue answers "Повторить". True when written.
bool SetDeviceClock(DeviceLink& link, LX_TABLE& clock, const QDateTime& t);
// Reads the device clock (the error dialogue of a failed read included); the clock table is
// not changed. False when the read failed or the answer is not a clock text.
bool ReadDeviceClock(DeviceLink& link, LX_TABLE& clock, QDateTime& t);
