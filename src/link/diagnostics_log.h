#pragma once

#include <QByteArray>
#include <QList>

// The device's diagnostics log: call-processing events that its diagnostic menu streams on the
// console, each record between "{" and "}", with other text (line ends, the menu) around them.

// One record as the grid shows it. Texts are cp1251.
struct LogRecord {
    // The line from 0, -1 for a system record ("*"); an unparsed record counts as line 0.
    qint32 line = 0;
    // 'C' (shown "<<<"), 'E' (">>>"), 'I' ("INF"), or 0 for a record that could not be parsed.
    char kind = 0;
    QByteArray time;
    QByteArray message;

    // The texts of the first three columns: "*" or the line from 1 ("???" unparsed), the
    // kind, the time ("???" unparsed).
    QByteArray lineText() const;
    QByteArray kindText() const;
    // The record as a line of the saved log, with CR LF.
    QByteArray saveLine() const;
};

// Splits the stream into records. A record may arrive in pieces: what follows its "{" waits
// for the "}". Text outside braces is dropped; a "{" inside a record stays part of its text.
class LogRecordSplitter {
public:
    // Adds a received piece and answers the texts of the records it completed (without their
    // braces).
    QList<QByteArray> feed(const QByteArray& chunk);
    // The part of a record still waiting for its "}".
    const QByteArray& pending() const { return m_buffer; }
    void clear() { m_buffer.clear(); }

private:
    QByteArray m_buffer;
};

// A record's text (between the braces): kind, separator, line up to the first blank, a
// 17-character time stamp, the message.
LogRecord ParseLogRecord(const QByteArray& text);
