#pragma once

#include <QByteArray>

// Reads a device answer (the text form of a table) field by field, from the front. Every
// field begins by skipping blanks; then, by the kind of the field's value:
// - a file name: the text between "{" and "}", of which the second ":"-separated field is
//   taken and given the extension ".wav" ("{1:MSG07.ABC:33}" gives "MSG07.wav", "{}" gives
//   an empty text);
// - a message descriptor: the whole text between "{" and "}";
// - a quoted text: the text between two single quotes, blanks included;
// - anything else: the text up to the next blank.
// A missing opening delimiter is passed over; a missing closing one gives an empty field and
// leaves the rest of the text in place. Past the end every field is empty.
class DeviceTextReader {
public:
    explicit DeviceTextReader(const QByteArray& text)
        : m_text(text)
    {
    }

    QByteArray nextFile();
    QByteArray nextMessage();
    QByteArray nextQuoted();
    QByteArray nextToken();

    // Replaces the extension of a file name (the text from its last ".", unless a "\" or ":"
    // follows it) by `extension`, or appends `extension` when it has none.
    static QByteArray changeExtension(const QByteArray& fileName, const QByteArray& extension);

private:
    void skipBlanks();
    QByteArray delimited(char open, char close);

    QByteArray m_text;
    qsizetype m_pos = 0;
};
