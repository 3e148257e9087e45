#pragma once

#include "model/cp1251_case.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QHash>
#include <QString>
#include <vector>

// A settings file (the settings base and the mailbox base), held in memory.
//
// The file is cp1251 text in the usual initialisation-file layout: "[name]" opens a section,
// every other line of a section is key=value. It is read completely when opened; lines may
// end in CR LF, LF or CR. On reading, empty lines and lines beginning with ";" are skipped and
// lines before the first section are dropped. Sections and keys compare without regard to
// letter case (Cyrillic included); the first match wins. The value is the rest of the line
// after the first "=", exactly.
//
// Writing a key replaces its line in place, appends a line to its section or appends a new
// section at the end; nothing is ever removed, so sections and keys the program does not know
// survive. updateFile() writes every section as its header, its lines and one empty line, with
// CR LF line ends, through a temporary file that replaces the old one only when complete.
class IniFile {
public:
    enum class Status { Ok, Missing, ReadError };

    // An empty file not tied to any path.
    IniFile() = default;
    // Reads `fileName`; a file that does not exist reads as empty.
    explicit IniFile(const QString& fileName);

    const QString& fileName() const { return m_fileName; }
    // Missing: the file did not exist. ReadError: it exists but could not be read; such a
    // file is never overwritten by updateFile().
    Status status() const { return m_status; }

    // Replaces the contents with the parsed `bytes`.
    void setContent(const QByteArray& bytes);
    // The contents in file form.
    QByteArray content() const;

    // Writes the contents back to fileName(). False (with errorString()) when it could not;
    // the file on disk is then left as it was.
    bool updateFile();
    QString errorString() const { return m_error; }

    bool sectionExists(QByteArrayView section) const;
    bool valueExists(QByteArrayView section, QByteArrayView key) const;
    // Every section header, in file order.
    QByteArrayList sections() const;
    // The keys of the first section named `section`, in file order.
    QByteArrayList keys(QByteArrayView section) const;

    QByteArray readString(QByteArrayView section, QByteArrayView key, const QByteArray& defaultValue) const;
    // A decimal integer (blanks around it and a sign allowed); `defaultValue` for anything else.
    qint32 readInteger(QByteArrayView section, QByteArrayView key, qint32 defaultValue) const;
    // Any integer other than 0 is true; `defaultValue` for a missing key or a non-integer.
    bool readBool(QByteArrayView section, QByteArrayView key, bool defaultValue) const;

    // Line breaks in section names, keys and values are written as blanks, so that no value
    // can end its line and start sections or keys of its own.
    void writeString(QByteArrayView section, QByteArrayView key, QByteArrayView value);
    void writeInteger(QByteArrayView section, QByteArrayView key, qint64 value);
    void writeBool(QByteArrayView section, QByteArrayView key, bool value);

private:
    struct Line {
        QByteArray key; // the text before the first "=", or the whole line without one
        QByteArray value; // the text after the first "="
        bool hasSeparator = false;
    };
    struct Section {
        QByteArray name;
        std::vector<Line> lines;
        QHash<Cp1251::NoCaseKey, int> keyIndex; // first line of each key
    };

    const Section* findSection(QByteArrayView name) const;
    const Line* findLine(QByteArrayView section, QByteArrayView key) const;
    void addSection(QByteArray name);
    static void addLine(Section& section, Line line);

    QString m_fileName;
    Status m_status = Status::Missing;
    QString m_error;
    std::vector<Section> m_sections;
    QHash<Cp1251::NoCaseKey, int> m_sectionIndex; // first section of each name
};
