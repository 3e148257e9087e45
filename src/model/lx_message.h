#pragma once

#include "model/lx_type.h"

#include <QDate>
#include <QTime>

// The raw descriptor of a recorded message as the device reports it; "-" until set. Received
// from the device only, never sent.
//
// A descriptor is a text of fields separated by ":": field 2 is a name given by the device,
// field 3 the size of the recording in bytes (4000 bytes per second of sound), and the rest
// after the third ":" starts with the recording time stamp yymmddhhmmss, for example
// "1:77:8000:070815103000".
class LX_MESSAGE : public LX_TYPE {
public:
    LX_MESSAGE();

    const char* ClassName() const override { return "LX_MESSAGE"; }

    // Whole seconds of recording; false (0 seconds) without a readable size field.
    bool MessageDurationSeconds(int& seconds) const;
    // "m:ss", "0:00" when the duration cannot be read.
    QByteArray MessageDurationText() const;
    // The calendar date and the time of day of the recording; false (with a null result) when
    // the descriptor has fewer than three ":". Time stamp digits that form no valid date or
    // time raise LX_ERROR.
    bool MessageDate(QDate& date) const;
    bool MessageTime(QTime& time) const;
    // For the message list: "h:nn" for a message of today, otherwise "dd.mm.yyyy h:nn";
    // "<BAD DATE>" without a time stamp. Raises LX_ERROR as MessageDate and MessageTime do.
    QByteArray MessageDateTimeText() const;
    QByteArray MessageDateTimeText(const QDate& today) const;
    // The name of the saved recording: time stamp, "-", duration "<m>m<ss>s", "-", field 2,
    // ".wav" (e.g. 070815103000-0m02s-77.wav); false with fewer than three ":".
    bool MessageFileName(QByteArray& name) const;

    // Where "today" comes from for MessageDateTimeText(); nullptr restores the system date.
    // Returns the previous source. Lets tests fix the date.
    using TodaySource = QDate (*)();
    static TodaySource installTodaySource(TodaySource source);
};
