/*
 * Loads and saves the program's settings through short-lived SettingsKey objects on one INI file:
 * each read helper answers the stored value or writes its default back at once, readPortSettings
 * and readStartupValues fill the members in two steps, and each setter updates its member and
 * writes it through a new key. overrideMailValues lets a second file replace the mail values in
 * memory only. Mail texts stay cp1251 bytes in memory and are converted to Unicode at the store.
 */
#include "core/stored_settings.h"

#include "core/settings_key.h"
#include "model/cp1251.h"
#include "model/device_model_row.h"

#include <QDir>
#include <QFile>

namespace {

// Each reader answers the stored value, or stores the default and answers it.
qint32 integerOrDefault(SettingsKey& key, const char* name, qint32 fallback)
{
    // A value present but unreadable as an integer, such as "abc", is overwritten by the default
    // as well, not only a missing one.
    if (const std::optional<qint32> n = key.readInteger(QLatin1String(name)))
        return *n;
    key.writeInteger(QLatin1String(name), fallback);
    return fallback;
}

bool boolOrDefault(SettingsKey& key, const char* name, bool fallback)
{
    if (const std::optional<bool> b = key.readBool(QLatin1String(name)))
        return *b;
    key.writeBool(QLatin1String(name), fallback);
    return fallback;
}

QString stringOrDefault(SettingsKey& key, const char* name, const QString& fallback)
{
    if (const std::optional<QString> s = key.readString(QLatin1String(name)))
        return *s;
    key.writeString(QLatin1String(name), fallback);
    return fallback;
}

// The cp1251 default goes to the store as Unicode, and the stored Unicode comes back converted to
// cp1251 bytes.
QByteArray textOrDefault(SettingsKey& key, const char* name, const QByteArray& fallback)
{
    return Cp1251::fromUnicode(stringOrDefault(key, name, Cp1251::toUnicode(fallback)));
}

} // namespace

// An empty path picks the per-user file once, here; every later key opens m_filePath.
StoredSettings::StoredSettings(const QString& filePath)
    : m_filePath(filePath.isEmpty() ? defaultFilePath() : filePath)
{
}

QString StoredSettings::defaultFilePath()
{
    // This QSettings is opened only to learn where the user-scope INI file of this organisation
    // and application lives; only its path is kept.
    const QSettings settings(
        QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Brask"), QStringLiteral("Lirex"));
    return settings.fileName();
}

void StoredSettings::readPortSettings()
{
    SettingsKey key(m_filePath);
    // A missing or unreadable ComPort becomes 1, which ComPortDevice maps to /dev/ttyS0.
    m_comPort = integerOrDefault(key, SettingName::ComPort, 1);
    m_portDevice = stringOrDefault(key, SettingName::PortDevice, QString());
    m_consoleStrictWaits = boolOrDefault(key, SettingName::ConsoleStrictWaits, false);
}

void StoredSettings::readStartupValues(const ConfigRowChooser& chooseConfigRow, const QString& workingDir)
{
    {
        // The device-type dialog may run its own event loop: the key is not held open meanwhile.
        const std::optional<qint32> stored
            = SettingsKey(m_filePath).readInteger(QLatin1String(SettingName::ConfigID));
        if (stored) {
            m_configID = *stored;
        } else {
            // When ModelRow yields no row for the chooser's answer, row 0 is used; the code of the
            // row taken is stored through setConfigID, so the chooser is asked only until a
            // readable ConfigID exists.
            const int chosen = chooseConfigRow ? chooseConfigRow(0) : 0;
            const DeviceModelRow* row = ModelRow(chosen);
            if (!row)
                row = ModelRow(0);
            setConfigID(row->ConfigID);
        }
    }

    // Opened only after the ConfigID step's key is gone, so all later defaults go through this one
    // key, which writes them when the function returns.
    SettingsKey key(m_filePath);
    m_smtpHost = textOrDefault(key, SettingName::SMTPHost, QByteArray());
    m_smtpPort = integerOrDefault(key, SettingName::SMTPPort, 25);
    m_smtpUserID = textOrDefault(key, SettingName::SMTPUserID, QByteArray());
    m_smtpFromName = textOrDefault(key, SettingName::SMTPFromName, CP("Автосекретарь"));
    m_smtpFromAddress = textOrDefault(key, SettingName::SMTPFromAddress, QByteArray());
    m_autoModeOn = boolOrDefault(key, SettingName::AutoModeOn, false);
    m_autoModeIntervalMin = integerOrDefault(key, SettingName::AutoModeIntervalMin, 5);
    m_autoModeBase = stringOrDefault(key, SettingName::AutoModeBase, QString());
    m_autoModeLogOn = boolOrDefault(key, SettingName::AutoModeLogOn, false);
    // The default log path is fixed at first start: with workingDir "/srv/x" and nothing stored,
    // "/srv/x/lxmlog.txt" is stored and used from then on.
    m_autoModeLog = stringOrDefault(key, SettingName::AutoModeLog,
        QDir::cleanPath(QDir(workingDir).absoluteFilePath(QStringLiteral("lxmlog.txt"))));
    // Stored as a plain integer; 0, 1 and 2 match SmtpPlain, SmtpStartTls and SmtpSsl, and any
    // other integer read is kept as it is.
    m_smtpSecurity = integerOrDefault(key, SettingName::SMTPSecurity, SmtpPlain);
    m_smtpLogin = textOrDefault(key, SettingName::SMTPLogin, QByteArray());
    m_alertAfterFailedChecks = integerOrDefault(key, SettingName::AlertAfterFailedChecks, 3);
    m_alertAddress = textOrDefault(key, SettingName::AlertAddress, QByteArray());
    m_emailSubjectTemplate = stringOrDefault(key, SettingName::EmailSubjectTemplate, QString());
    m_emailBodyTemplate = stringOrDefault(key, SettingName::EmailBodyTemplate, QString());
    m_emailAudioFormat = stringOrDefault(key, SettingName::EmailAudioFormat, QStringLiteral("wav"));
}

void StoredSettings::readAll(const ConfigRowChooser& chooseConfigRow)
{
    readPortSettings();
    // Port settings come first, and the startup values are read against the directory current at
    // the time of the call.
    readStartupValues(chooseConfigRow, QDir::currentPath());
}

bool StoredSettings::overrideMailValues(const QString& filePath)
{
    // Opened and closed only to test that the file can be read, since SettingsKey offers no open
    // check; a missing or unreadable file leaves every value as it was.
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    file.close();
    // Only readString and readInteger are called on this key, so nothing is written to the
    // override file.
    const SettingsKey key(filePath);
    // Each lambda changes its member only when the file holds a readable value, so an override
    // file holding only SMTPHost keeps the port, login and templates already read.
    auto text = [&key](const char* name, QByteArray& value) {
        if (const std::optional<QString> s = key.readString(QLatin1String(name)))
            value = Cp1251::fromUnicode(*s);
    };
    auto string = [&key](const char* name, QString& value) {
        if (const std::optional<QString> s = key.readString(QLatin1String(name)))
            value = *s;
    };
    auto integer = [&key](const char* name, qint32& value) {
        if (const std::optional<qint32> n = key.readInteger(QLatin1String(name)))
            value = *n;
    };
    text(SettingName::SMTPHost, m_smtpHost);
    integer(SettingName::SMTPPort, m_smtpPort);
    text(SettingName::SMTPUserID, m_smtpUserID);
    text(SettingName::SMTPFromName, m_smtpFromName);
    text(SettingName::SMTPFromAddress, m_smtpFromAddress);
    integer(SettingName::SMTPSecurity, m_smtpSecurity);
    text(SettingName::SMTPLogin, m_smtpLogin);
    integer(SettingName::AlertAfterFailedChecks, m_alertAfterFailedChecks);
    text(SettingName::AlertAddress, m_alertAddress);
    string(SettingName::EmailSubjectTemplate, m_emailSubjectTemplate);
    string(SettingName::EmailBodyTemplate, m_emailBodyTemplate);
    string(SettingName::EmailAudioFormat, m_emailAudioFormat);
    // True even when the file holds none of the mail values.
    return true;
}

// A temporary key per write: it is destroyed at the end of the statement, which puts the single
// change in the file at once.
void StoredSettings::storeInteger(const char* name, qint32 value)
{
    SettingsKey(m_filePath).writeInteger(QLatin1String(name), value);
}

void StoredSettings::storeBool(const char* name, bool value)
{
    SettingsKey(m_filePath).writeBool(QLatin1String(name), value);
}

void StoredSettings::storeString(const char* name, const QString& value)
{
    SettingsKey(m_filePath).writeString(QLatin1String(name), value);
}

void StoredSettings::setComPort(qint32 value)
{
    storeInteger(SettingName::ComPort, m_comPort = value);
}
void StoredSettings::setConfigID(qint32 value)
{
    storeInteger(SettingName::ConfigID, m_configID = value);
}
void StoredSettings::setSmtpHost(const QByteArray& value)
{
    // The member keeps the bytes as given, and the store gets them converted from cp1251 to
    // Unicode.
    storeString(SettingName::SMTPHost, Cp1251::toUnicode(m_smtpHost = value));
}
void StoredSettings::setSmtpPort(qint32 value)
{
    storeInteger(SettingName::SMTPPort, m_smtpPort = value);
}
void StoredSettings::setSmtpUserID(const QByteArray& value)
{
    storeString(SettingName::SMTPUserID, Cp1251::toUnicode(m_smtpUserID = value));
}
void StoredSettings::setSmtpFromName(const QByteArray& value)
{
    storeString(SettingName::SMTPFromName, Cp1251::toUnicode(m_smtpFromName = value));
}
void StoredSettings::setSmtpFromAddress(const QByteArray& value)
{
    storeString(SettingName::SMTPFromAddress, Cp1251::toUnicode(m_smtpFromAddress = value));
}
void StoredSettings::setAutoModeOn(bool value)
{
    storeBool(SettingName::AutoModeOn, m_autoModeOn = value);
}
void StoredSettings::setAutoModeIntervalMin(qint32 value)
{
    storeInteger(SettingName::AutoModeIntervalMin, m_autoModeIntervalMin = value);
}
void StoredSettings::setAutoModeBase(const QString& value)
{
    storeString(SettingName::AutoModeBase, m_autoModeBase = value);
}
void StoredSettings::setAutoModeLogOn(bool value)
{
    storeBool(SettingName::AutoModeLogOn, m_autoModeLogOn = value);
}
void StoredSettings::setAutoModeLog(const QString& value)
{
    storeString(SettingName::AutoModeLog, m_autoModeLog = value);
}
void StoredSettings::setPortDevice(const QString& value)
{
    storeString(SettingName::PortDevice, m_portDevice = value);
}
void StoredSettings::setConsoleStrictWaits(bool value)
{
    storeBool(SettingName::ConsoleStrictWaits, m_consoleStrictWaits = value);
}
void StoredSettings::setSmtpSecurity(qint32 value)
{
    storeInteger(SettingName::SMTPSecurity, m_smtpSecurity = value);
}
void StoredSettings::setSmtpLogin(const QByteArray& value)
{
    storeString(SettingName::SMTPLogin, Cp1251::toUnicode(m_smtpLogin = value));
}
void StoredSettings::setAlertAfterFailedChecks(qint32 value)
{
    storeInteger(SettingName::AlertAfterFailedChecks, m_alertAfterFailedChecks = value);
}
void StoredSettings::setAlertAddress(const QByteArray& value)
{
    storeString(SettingName::AlertAddress, Cp1251::toUnicode(m_alertAddress = value));
}
void StoredSettings::setEmailSubjectTemplate(const QString& value)
{
    storeString(SettingName::EmailSubjectTemplate, m_emailSubjectTemplate = value);
}
void StoredSettings::setEmailBodyTemplate(const QString& value)
{
    storeString(SettingName::EmailBodyTemplate, m_emailBodyTemplate = value);
}
void StoredSettings::setEmailAudioFormat(const QString& value)
{
    storeString(SettingName::EmailAudioFormat, m_emailAudioFormat = value);
}
