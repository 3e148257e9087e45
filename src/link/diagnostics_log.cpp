#include "link/diagnostics_log.h"

namespace {

constexpr qsizetype kTimeLength = 17;

// A line number: decimal digits only (nine at most); -1 for anything else.
qint32 lineNumber(QByteArrayView digits)
{
    if (digits.isEmpty() || digits.size() > 9)
        return -1;
    for (char c : digits)
        if (c < '0' || c > '9')
            return -1;
    return digits.toByteArray().toInt();
}

} // namespace

QByteArray LogRecord::lineText() const
{
    if (kind == 0)
        return QByteArrayLiteral("???");
    if (line < 0)
        return QByteArrayLiteral("*");
    return QByteArray::number(line + 1);
}

QByteArray LogRecord::kindText() const
{
    switch (kind) {
    case 'C':
        return QByteArrayLiteral("<<<");
    case 'E':
        return QByteArrayLiteral(">>>");
    case 'I':
        return QByteArrayLiteral("INF");
    default:
        return QByteArrayLiteral("???");
    }
}

QByteArray LogRecord::saveLine() const
{
    // Two blanks before the third bar: the saved logs have always looked like this.
    return lineText() + " | " + kindText() + " | " + (kind == 0 ? QByteArrayLiteral("???") : time) + "  | " + message
        + "\r\n";
}

QList<QByteArray> LogRecordSplitter::feed(const QByteArray& chunk)
{
    QList<QByteArray> records;
    m_buffer += chunk;
    qsizetype close;
    while ((close = m_buffer.indexOf('}')) >= 0) {
        const qsizetype open = m_buffer.indexOf('{');
        if (open >= 0 && open < close) {
            // From the first "{" to the first "}": a "{" inside stays part of the text.
            records.append(m_buffer.mid(open + 1, close - open - 1));
            m_buffer.remove(0, close + 1);
        } else if (open > close) {
            m_buffer.remove(0, open);
        } else {
            m_buffer.remove(0, close + 1);
        }
    }
    // Text before the first "{" can never become part of a record: it goes now rather than
    // when the next "}" arrives (the records are the same), so noise cannot pile up.
    const qsizetype open = m_buffer.indexOf('{');
    if (open < 0)
        m_buffer.clear();
    else if (open > 0)
        m_buffer.remove(0, open);
    return records;
}

LogRecord ParseLogRecord(const QByteArray& text)
{
    LogRecord record;
    const char kind = text.isEmpty() ? 0 : text.at(0);
    if (kind != 'C' && kind != 'E' && kind != 'I') {
        record.line = 0;
        record.kind = 0;
        record.time = QByteArrayLiteral("???");
        record.message = text;
        return record;
    }
    record.kind = kind;
    QByteArrayView rest = QByteArrayView(text).sliced(qMin<qsizetype>(2, text.size()));
    const qsizetype blank = rest.indexOf(' ');
    if (blank >= 0) {
        record.line = lineNumber(rest.first(blank));
        rest = rest.sliced(blank + 1);
    } else {
        record.line = 0;
    }
    record.time = rest.first(qMin(kTimeLength, rest.size())).toByteArray();
    record.message = rest.sliced(qMin(kTimeLength, rest.size())).toByteArray();
    return record;
}
