#pragma once

#include <QByteArray>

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
