/*
 * Wraps one INI file in QSettings with case-insensitive value names: every read and write first
 * maps the name through storedName, and integer reads accept text or numbers but only values that
 * fit 32 bits; booleans are read and written as those integers.
 */
#include "core/settings_key.h"

#include <QStringList>
#include <limits>

SettingsKey::SettingsKey(const QString& filePath)
    : m_settings(filePath, QSettings::IniFormat)
{
}

QString SettingsKey::storedName(const QString& name) const
{
    const QStringList keys = m_settings.childKeys();
    // An exact match comes first, so a file holding both "ComPort" and "comport" reads the exact
    // one; otherwise the first case-insensitive match in childKeys order is used.
    if (keys.contains(name))
        return name;
    for (const QString& key : keys) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return key;
    }
    return name;
}

bool SettingsKey::valueExists(const QString& name) const
{
    return m_settings.contains(storedName(name));
}

std::optional<QString> SettingsKey::readString(const QString& name) const
{
    const QString key = storedName(name);
    if (!m_settings.contains(key))
        return std::nullopt;
    const QVariant value = m_settings.value(key);
    // An unquoted comma in a hand-edited file makes the INI reader split the text into a list.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QStringLiteral(", "));
    return value.toString();
}

std::optional<qint32> SettingsKey::readInteger(const QString& name) const
{
    const QString key = storedName(name);
    if (!m_settings.contains(key))
        return std::nullopt;
    const QVariant value = m_settings.value(key);
    bool ok = false;
    qint32 n = 0;
    switch (value.typeId()) {
    case QMetaType::QString:
        // Base 10 after trimming, so " 12 " reads 12 while "0x1F" or "12abc" read as nothing.
        n = value.toString().trimmed().toInt(&ok, 10);
        break;
    case QMetaType::QByteArray:
        n = value.toByteArray().trimmed().toInt(&ok, 10);
        break;
    // Values written in this process are read back from the shared cache as numbers.
    case QMetaType::Int:
    case QMetaType::LongLong: {
        const qlonglong wide = value.toLongLong(&ok);
        // The range is checked before the cast, so 4294967296 stored as a number reads as nothing
        // rather than wrapping to 0.
        ok = ok && wide >= std::numeric_limits<qint32>::min() && wide <= std::numeric_limits<qint32>::max();
        n = qint32(wide);
        break;
    }
    case QMetaType::UInt:
    case QMetaType::ULongLong: {
        const qulonglong wide = value.toULongLong(&ok);
        ok = ok && wide <= qulonglong(std::numeric_limits<qint32>::max());
        n = qint32(wide);
        break;
    }
    // Any other type, such as a list made by a comma in the value, leaves ok false.
    default:
        break;
    }
    if (!ok)
        return std::nullopt;
    return n;
}

std::optional<bool> SettingsKey::readBool(const QString& name) const
{
    const std::optional<qint32> n = readInteger(name);
    if (!n)
        return std::nullopt;
    return *n != 0;
}

void SettingsKey::writeString(const QString& name, const QString& value)
{
    m_settings.setValue(storedName(name), value);
}

void SettingsKey::writeInteger(const QString& name, qint32 value)
{
    m_settings.setValue(storedName(name), value);
}

void SettingsKey::writeBool(const QString& name, bool value)
{
    writeInteger(name, value ? 1 : 0);
}
