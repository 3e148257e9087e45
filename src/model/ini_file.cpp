/*
 * Parses a cp1251 settings file into an ordered list of sections, each holding an ordered list of
 * lines, plus case-insensitive hashes that map each name to the position of its first section or
 * first key. The constructor reads the whole file and hands the bytes to setContent, which
 * rebuilds both lists and both hashes through addSection and addLine. Lookups go through
 * findSection and findLine. writeString edits a line in place or appends through the same add
 * helpers, so every hash position stays valid for its vector. content() turns the lists back into
 * CR LF text, and updateFile writes that text through QSaveFile, so the old file stays until the
 * commit succeeds.
 */
#include "model/ini_file.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// Only space and tab count as blanks; any other byte, form feed included, stays part of the text.
bool isBlank(char ch)
{
    return ch == ' ' || ch == '\t';
}

// Narrows the view from both ends without copying: " \tab " gives "ab", and a line of blanks only
// gives an empty view.
QByteArrayView trimmed(QByteArrayView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

// A key for a hash lookup that borrows the bytes of `text` (valid while `text` lives).
Cp1251::NoCaseKey borrowedKey(QByteArrayView text)
{
    // fromRawData copies nothing, so the key is used only inside the single constFind call that
    // builds it, while the caller's bytes are still alive.
    return Cp1251::NoCaseKey { QByteArray::fromRawData(text.data(), text.size()) };
}

// writeString checks this first, so a value without breaks is never copied by withoutLineBreaks.
bool hasLineBreak(QByteArrayView text)
{
    return text.contains('\r') || text.contains('\n');
}

// Each CR or LF becomes one blank, so the length is kept: "a\r\nb" becomes "a" and "b" joined by
// two blanks.
QByteArray withoutLineBreaks(QByteArrayView text)
{
    QByteArray out = text.toByteArray();
    for (char& ch : out) {
        if (ch == '\r' || ch == '\n')
            ch = ' ';
    }
    return out;
}

} // namespace

// A missing file leaves the contents empty with status Missing, which updateFile still accepts, so
// the first save creates the file.
IniFile::IniFile(const QString& fileName)
    : m_fileName(fileName)
{
    QFile file(fileName);
    if (!file.exists()) {
        m_status = Status::Missing;
        return;
    }
    // A directory or an unopenable file is ReadError, the one status for which updateFile refuses
    // to write.
    if (!QFileInfo(fileName).isFile() || !file.open(QIODevice::ReadOnly)) {
        m_status = Status::ReadError;
        m_error = file.errorString();
        return;
    }
    const QByteArray bytes = file.readAll();
    // readAll may return only part of the data on an error; the check keeps a partial read from
    // being parsed as the whole file and later saved over it.
    if (file.error() != QFileDevice::NoError) {
        m_status = Status::ReadError;
        m_error = file.errorString();
        return;
    }
    setContent(bytes);
    m_status = Status::Ok;
}

void IniFile::setContent(const QByteArray& bytes)
{
    // Both hashes hold positions into m_sections and each section's lines, so they are emptied
    // together with the old contents.
    m_sections.clear();
    m_sectionIndex.clear();

    const char* data = bytes.constData();
    const qsizetype size = bytes.size();
    qsizetype pos = 0;
    while (pos < size) {
        qsizetype end = pos;
        while (end < size && data[end] != '\r' && data[end] != '\n')
            ++end;
        const QByteArrayView raw(data + pos, end - pos);
        // Step over the line end: CR LF, LF or CR.
        pos = end;
        // CR, then LF: "a\r\nb" consumes both bytes, while "a\n\rb" consumes only the LF, so the
        // CR starts an empty line that is skipped below.
        if (pos < size && data[pos] == '\r')
            ++pos;
        if (pos < size && data[pos] == '\n')
            ++pos;

        const QByteArrayView line = trimmed(raw);
        // Comment and empty lines are not stored, so content() and updateFile never write them
        // back.
        if (line.isEmpty() || line.front() == ';')
            continue;
        // "[]" yields a section with an empty name; "[a" has no closing bracket and is read as a
        // key line.
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            addSection(line.sliced(1, line.size() - 2).toByteArray());
            continue;
        }
        if (m_sections.empty())
            continue; // before the first section

        // Leading blanks are no part of a key; the value runs exactly to the end of the line.
        qsizetype start = 0;
        // The trimmed line is not empty here, so raw has a non-blank byte and this loop stops
        // inside raw.
        while (isBlank(raw[start]))
            ++start;
        // Trailing blanks stay: "k = 5  " gives key "k " and value " 5" followed by two blanks.
        const QByteArrayView text = raw.sliced(start);
        Line entry;
        const qsizetype eq = text.indexOf('=');
        if (eq >= 0) {
            entry.key = text.first(eq).toByteArray();
            entry.value = text.sliced(eq + 1).toByteArray();
            entry.hasSeparator = true;
        } else {
            // A line without "=" keeps its whole text as key, is never indexed and is written back
            // unchanged.
            entry.key = text.toByteArray();
        }
        addLine(m_sections.back(), std::move(entry));
    }
}

QByteArray IniFile::content() const
{
    // Each header takes "[", the name and "]" plus CR LF, and the empty line after it takes
    // another CR LF: name size + 6. Each line takes key, "=", value and CR LF: sizes + 3.
    qsizetype total = 0;
    for (const Section& section : m_sections) {
        total += section.name.size() + 6;
        for (const Line& line : section.lines)
            total += line.key.size() + line.value.size() + 3;
    }
    QByteArray out;
    out.reserve(total);
    for (const Section& section : m_sections) {
        out += '[';
        out += section.name;
        out += "]\r\n";
        for (const Line& line : section.lines) {
            out += line.key;
            if (line.hasSeparator) {
                out += '=';
                out += line.value;
            }
            out += "\r\n";
        }
        out += "\r\n";
    }
    return out;
}

bool IniFile::updateFile()
{
    // Cleared first so errorString() describes only this call.
    m_error.clear();
    if (m_fileName.isEmpty()) {
        m_error = QStringLiteral("No file name");
        return false;
    }
    if (m_status == Status::ReadError) {
        m_error = QStringLiteral("The file could not be read and is left unchanged: ") + m_fileName;
        return false;
    }
    // QSaveFile writes to a temporary file and puts it in place only on commit, so any failure
    // below leaves the old file as it was.
    QSaveFile file(m_fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        m_error = file.errorString();
        return false;
    }
    const QByteArray bytes = content();
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        m_error = file.errorString();
        file.cancelWriting();
        return false;
    }
    // After a successful write a file that was Missing now exists.
    m_status = Status::Ok;
    return true;
}

const IniFile::Section* IniFile::findSection(QByteArrayView name) const
{
    const auto it = m_sectionIndex.constFind(borrowedKey(name));
    // The pointer goes into m_sections, whose later growth can move it, so it is not kept across
    // calls that add sections.
    return it == m_sectionIndex.cend() ? nullptr : &m_sections[static_cast<size_t>(*it)];
}

const IniFile::Line* IniFile::findLine(QByteArrayView section, QByteArrayView key) const
{
    const Section* s = findSection(section);
    if (!s)
        return nullptr;
    const auto it = s->keyIndex.constFind(borrowedKey(key));
    return it == s->keyIndex.cend() ? nullptr : &s->lines[static_cast<size_t>(*it)];
}

void IniFile::addSection(QByteArray name)
{
    // The position is taken before push_back, so it is the new section's index.
    const int index = static_cast<int>(m_sections.size());
    m_sections.push_back(Section { std::move(name), {}, {} });
    Cp1251::NoCaseKey key { m_sections.back().name };
    // A repeated name is still stored and written back, but lookups keep finding the first section
    // of that name.
    if (!m_sectionIndex.contains(key))
        m_sectionIndex.insert(std::move(key), index);
}

void IniFile::addLine(Section& section, Line line)
{
    const int index = static_cast<int>(section.lines.size());
    // Only lines with "=" are indexed; a repeated key keeps pointing at its first line, as with
    // sections.
    if (line.hasSeparator) {
        Cp1251::NoCaseKey key { line.key };
        if (!section.keyIndex.contains(key))
            section.keyIndex.insert(std::move(key), index);
    }
    section.lines.push_back(std::move(line));
}

bool IniFile::sectionExists(QByteArrayView section) const
{
    return findSection(section) != nullptr;
}

bool IniFile::valueExists(QByteArrayView section, QByteArrayView key) const
{
    return findLine(section, key) != nullptr;
}

QByteArrayList IniFile::sections() const
{
    QByteArrayList out;
    out.reserve(static_cast<qsizetype>(m_sections.size()));
    for (const Section& section : m_sections)
        out.append(section.name);
    return out;
}

QByteArrayList IniFile::keys(QByteArrayView section) const
{
    QByteArrayList out;
    if (const Section* s = findSection(section)) {
        // A key that appears on several lines is listed once for each of them.
        for (const Line& line : s->lines) {
            if (line.hasSeparator)
                out.append(line.key);
        }
    }
    return out;
}

QByteArray IniFile::readString(
    QByteArrayView section, QByteArrayView key, const QByteArray& defaultValue) const
{
    const Line* line = findLine(section, key);
    return line ? line->value : defaultValue;
}

qint32 IniFile::readInteger(QByteArrayView section, QByteArrayView key, qint32 defaultValue) const
{
    const Line* line = findLine(section, key);
    if (!line)
        return defaultValue;
    bool ok = false;
    // Base 10 only: "0x10" and a number outside the qint32 range both give `defaultValue`.
    const qint32 n = line->value.toInt(&ok, 10);
    return ok ? n : defaultValue;
}

bool IniFile::readBool(QByteArrayView section, QByteArrayView key, bool defaultValue) const
{
    const Line* line = findLine(section, key);
    if (!line)
        return defaultValue;
    bool ok = false;
    const qint32 n = line->value.toInt(&ok, 10);
    // "2" and "-1" read as true, "0" as false, and "" or "yes" give `defaultValue`.
    return ok ? n != 0 : defaultValue;
}

void IniFile::writeString(QByteArrayView section, QByteArrayView key, QByteArrayView value)
{
    if (hasLineBreak(section) || hasLineBreak(key) || hasLineBreak(value)) {
        // The cleaned copies contain no line break, so this second call goes on to the normal path
        // and does not recurse again.
        writeString(withoutLineBreaks(section), withoutLineBreaks(key), withoutLineBreaks(value));
        return;
    }
    // The hash is searched directly, not through findSection, because the section is modified
    // below.
    const auto sit = m_sectionIndex.constFind(borrowedKey(section));
    const qsizetype found = sit == m_sectionIndex.cend() ? -1 : *sit;
    if (found < 0)
        addSection(section.toByteArray());
    // A section that was just added by addSection is the last one in m_sections.
    Section& s = found < 0 ? m_sections.back() : m_sections[static_cast<size_t>(found)];

    const auto kit = s.keyIndex.constFind(borrowedKey(key));
    if (kit == s.keyIndex.cend()) {
        addLine(s, Line { key.toByteArray(), value.toByteArray(), true });
        return;
    }
    Line& line = s.lines[static_cast<size_t>(*kit)];
    // With "PORT" in the file and "Port" passed in, the line matches regardless of case and is
    // rewritten as "Port".
    if (line.key != key) // the program's spelling of the key replaces the file's
        line.key = key.toByteArray();
    line.value = value.toByteArray();
}

void IniFile::writeInteger(QByteArrayView section, QByteArrayView key, qint64 value)
{
    writeString(section, key, QByteArray::number(value));
}

void IniFile::writeBool(QByteArrayView section, QByteArrayView key, bool value)
{
    // Stored as "1" or "0", which readBool reads back as true and false.
    writeString(section, key, value ? QByteArrayView("1") : QByteArrayView("0"));
}
