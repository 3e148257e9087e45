/*
 * Reads a device answer from left to right with one position that every field reader moves
 * forward, so fields must be read in the order they stand in the text. nextFile, nextMessage and
 * nextQuoted go through delimited, while nextToken cuts at the next space.
 */
#include "model/device_text_reader.h"

void DeviceTextReader::skipBlanks()
{
    // Blanks here are spaces and control characters, as a device answer may carry line ends.
    while (m_pos < m_text.size() && static_cast<unsigned char>(m_text[m_pos]) <= ' ')
        ++m_pos;
}

QByteArray DeviceTextReader::delimited(char open, char close)
{
    skipBlanks();
    // indexOf searches from m_pos onward, so an opening delimiter found further along skips any
    // text that lies before it.
    const qsizetype start = m_text.indexOf(open, m_pos);
    if (start >= 0)
        m_pos = start + 1;
    const qsizetype end = m_text.indexOf(close, m_pos);
    // m_pos stays just past the opening delimiter, so the text after it remains for the next field
    // to read.
    if (end < 0)
        return QByteArray();
    QByteArray field = m_text.mid(m_pos, end - m_pos);
    m_pos = end + 1;
    return field;
}

QByteArray DeviceTextReader::nextFile()
{
    QByteArray field = delimited('{', '}');
    if (field.isEmpty())
        return field;
    // Example: "1:MSG07.ABC:33" first loses "1:" and then ":33", leaving "MSG07.ABC", which
    // becomes "MSG07.wav". A field with no ":" is kept whole.
    const qsizetype first = field.indexOf(':');
    if (first >= 0)
        field.remove(0, first + 1);
    const qsizetype second = field.indexOf(':');
    if (second >= 0)
        field.truncate(second);
    return changeExtension(field, ".wav");
}

QByteArray DeviceTextReader::nextMessage()
{
    return delimited('{', '}');
}

QByteArray DeviceTextReader::nextQuoted()
{
    return delimited('\'', '\'');
}

QByteArray DeviceTextReader::nextToken()
{
    skipBlanks();
    // Only a space ends a token; a tab or line end inside the token stays part of it.
    const qsizetype blank = m_text.indexOf(' ', m_pos);
    const qsizetype end = blank < 0 ? m_text.size() : blank;
    QByteArray token = m_text.mid(m_pos, end - m_pos);
    m_pos = end; // the blank stays and is skipped by the next field
    return token;
}

QByteArray DeviceTextReader::changeExtension(const QByteArray& fileName, const QByteArray& extension)
{
    qsizetype cut = fileName.size();
    // Scanning backwards, a "\" or ":" met before any "." means that dot is not in the last name
    // part: "C:\dir.x\name" gets the extension appended and keeps ".x".
    for (qsizetype i = fileName.size() - 1; i >= 0; --i) {
        const char ch = fileName[i];
        if (ch == '.') {
            cut = i;
            break;
        }
        if (ch == '\\' || ch == ':')
            break;
    }
    return fileName.left(cut) + extension;
}
