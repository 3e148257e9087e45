#pragma once

#include <QByteArray>
#include <QByteArrayView>

// How a report text joins the lines already written.
enum class ReportKind {
    NewLine, // a complete line
    OpenLine, // a line that the next CompleteLine finishes (an action ending in "... ")
    CompleteLine, // text appended to the last line, ending it ("OK" or an error)
};

// Where the mailbox check, the forwarding of messages and the Unsent pass write what they did.
// Texts are cp1251.
class Report {
public:
    virtual ~Report() = default;
    virtual void write(const QByteArray& text, ReportKind kind) = 0;
};

// A text from the device (a message descriptor, a name made of one) as it may enter a report
// line, which is shown on a terminal and written to the log: control bytes (below 0x20, and
// 0x7f), which a terminal would obey as escape sequences, become '?'.
QByteArray reportSafe(QByteArrayView text);
