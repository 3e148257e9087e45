#pragma once

#include <QSettings>
#include <QString>
#include <optional>

// The program's key of the per-user settings store, opened for reading and writing: an INI
// file, by default the user-scope file of organisation "Brask", application "Lirex".
// Value names compare without regard to letter case: a value stored as "comport" is read and
// rewritten as "ComPort" (an exact match wins when the file holds both spellings).
// Integers and booleans are stored as decimal integers; on reading, a boolean is true for any
// integer other than 0. Strings are stored as UTF-8 text.
// Changes reach the file when the key is closed (destroyed).
class SettingsKey {
public:
    explicit SettingsKey(const QString& filePath);

    bool valueExists(const QString& name) const;
    // Missing values read as nothing; an integer or boolean stored as anything but a decimal
    // 32-bit integer reads as nothing too.
    std::optional<QString> readString(const QString& name) const;
    std::optional<qint32> readInteger(const QString& name) const;
    std::optional<bool> readBool(const QString& name) const;

    void writeString(const QString& name, const QString& value);
    void writeInteger(const QString& name, qint32 value);
    void writeBool(const QString& name, bool value);

    // The name under which `name` is actually stored, or `name` when it is not stored.
    QString storedName(const QString& name) const;

private:
    mutable QSettings m_settings;
};
