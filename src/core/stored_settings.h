#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

// Names of the stored values, in the spelling the program writes them.
namespace SettingName {
inline constexpr char ComPort[] = "ComPort";
inline constexpr char ConfigID[] = "ConfigID";
inline constexpr char SMTPHost[] = "SMTPHost";
inline constexpr char SMTPPort[] = "SMTPPort";
inline constexpr char SMTPUserID[] = "SMTPUserID";
inline constexpr char SMTPFromName[] = "SMTPFromName";
inline constexpr char SMTPFromAddress[] = "SMTPFromAddress";
inline constexpr char AutoModeOn[] = "AutoModeOn";
inline constexpr char AutoModeIntervalMin[] = "AutoModeIntervalMin";
inline constexpr char AutoModeBase[] = "AutoModeBase";
inline constexpr char AutoModeLogOn[] = "AutoModeLogOn";
inline constexpr char AutoModeLog[] = "AutoModeLog";
// Beyond the twelve values of every installation:
inline constexpr char PortDevice[] = "PortDevice";
inline constexpr char SMTPSecurity[] = "SMTPSecurity";
inline constexpr char SMTPLogin[] = "SMTPLogin";
inline constexpr char AlertAfterFailedChecks[] = "AlertAfterFailedChecks";
inline constexpr char AlertAddress[] = "AlertAddress";
// The wording of voice-message e-mails; empty: the usual subject and an empty body.
inline constexpr char EmailSubjectTemplate[] = "EmailSubjectTemplate";
inline constexpr char EmailBodyTemplate[] = "EmailBodyTemplate";
// The sound format of e-mailed messages: "wav" (default), "mp3" or "opus".
inline constexpr char EmailAudioFormat[] = "EmailAudioFormat";
// 1: the device console's log-in always waits its whole time limit (see DeviceLink).
inline constexpr char ConsoleStrictWaits[] = "ConsoleStrictWaits";
} // namespace SettingName

// The program's stored settings: read once at start-up, each missing or unreadable value
// replaced by its default, which is written back at once; the dialogs change single values
// through the setters, which write at once. Nothing is written at exit.
//
// Text values (SMTP names and addresses) are cp1251 like every text of the program; the store
// keeps them as UTF-8 text, converted at this boundary. File-system paths (AutoModeBase,
// AutoModeLog, PortDevice) are kept as QString throughout, so that a path with characters
// outside code page 1251 survives.
class StoredSettings {
public:
    // The device-type choice at the very first start: gets the row shown selected (0), answers
    // the row selected when the dialog closed by either button, or -1 when none is selected.
    using ConfigRowChooser = std::function<int(int preselectedRow)>;

    // Security of the SMTP connection (SMTPSecurity).
    enum SmtpSecurity { SmtpPlain = 0, SmtpStartTls = 1, SmtpSsl = 2 };

    // `filePath`: the settings file; empty for the program's per-user file.
    explicit StoredSettings(const QString& filePath = QString());

    // The per-user settings file: "Brask/Lirex.ini" in the user's configuration folder.
    static QString defaultFilePath();
    const QString& filePath() const { return m_filePath; }

    // Creation step of the main window: "ComPort" (default 1), "PortDevice" and
    // "ConsoleStrictWaits" (default 0): what the device link needs.
    void readPortSettings();
    // First-show step: "ConfigID" (missing or unreadable: asks `chooseConfigRow`, an empty
    // chooser takes the first row, and stores the code of the row taken), then "SMTPHost",
    // "SMTPPort", "SMTPUserID", "SMTPFromName", "SMTPFromAddress", "AutoModeOn",
    // "AutoModeIntervalMin", "AutoModeBase", "AutoModeLogOn", "AutoModeLog" (default
    // "lxmlog.txt" in `workingDir`), then "SMTPSecurity" and "SMTPLogin", and last the alert
    // values "AlertAfterFailedChecks" (default 3) and "AlertAddress" (default empty), then the
    // wording "EmailSubjectTemplate" and "EmailBodyTemplate" (default empty) and
    // "EmailAudioFormat" (default "wav").
    void readStartupValues(const ConfigRowChooser& chooseConfigRow, const QString& workingDir);
    // Both steps in order, with the current working directory.
    void readAll(const ConfigRowChooser& chooseConfigRow);

    qint32 comPort() const { return m_comPort; }
    qint32 configID() const { return m_configID; }
    const QByteArray& smtpHost() const { return m_smtpHost; }
    qint32 smtpPort() const { return m_smtpPort; }
    const QByteArray& smtpUserID() const { return m_smtpUserID; }
    const QByteArray& smtpFromName() const { return m_smtpFromName; }
    const QByteArray& smtpFromAddress() const { return m_smtpFromAddress; }
    bool autoModeOn() const { return m_autoModeOn; }
    qint32 autoModeIntervalMin() const { return m_autoModeIntervalMin; }
    const QString& autoModeBase() const { return m_autoModeBase; }
    bool autoModeLogOn() const { return m_autoModeLogOn; }
    const QString& autoModeLog() const { return m_autoModeLog; }
    const QString& portDevice() const { return m_portDevice; }
    bool consoleStrictWaits() const { return m_consoleStrictWaits; }
    qint32 smtpSecurity() const { return m_smtpSecurity; }
    const QByteArray& smtpLogin() const { return m_smtpLogin; }
    // Failed checks in a row after which an alert e-mail goes out; 0: never.
    qint32 alertAfterFailedChecks() const { return m_alertAfterFailedChecks; }
    const QByteArray& alertAddress() const { return m_alertAddress; }
    // Templates of a voice-message e-mail (see MailWording); any text, kept as it is.
    const QString& emailSubjectTemplate() const { return m_emailSubjectTemplate; }
    const QString& emailBodyTemplate() const { return m_emailBodyTemplate; }
    const QString& emailAudioFormat() const { return m_emailAudioFormat; }

    // Takes the mail values that the settings file `filePath` holds (SMTPHost, SMTPPort,
    // SMTPUserID, SMTPFromName, SMTPFromAddress, SMTPSecurity, SMTPLogin, AlertAfterFailedChecks,
    // AlertAddress, EmailSubjectTemplate, EmailBodyTemplate, EmailAudioFormat) in place of
    // those read, for this object only: values the file does not hold, or holds unreadably,
    // stay; nothing is written to either file. A named device's own mail settings. False
    // when the file cannot be read.
    bool overrideMailValues(const QString& filePath);

    // Each setter keeps the value and writes it at once.
    void setComPort(qint32 value);
    void setConfigID(qint32 value);
    void setSmtpHost(const QByteArray& value);
    void setSmtpPort(qint32 value);
    void setSmtpUserID(const QByteArray& value);
    void setSmtpFromName(const QByteArray& value);
    void setSmtpFromAddress(const QByteArray& value);
    void setAutoModeOn(bool value);
    void setAutoModeIntervalMin(qint32 value);
    void setAutoModeBase(const QString& value);
    void setAutoModeLogOn(bool value);
    void setAutoModeLog(const QString& value);
    void setPortDevice(const QString& value);
    void setConsoleStrictWaits(bool value);
    void setSmtpSecurity(qint32 value);
    void setSmtpLogin(const QByteArray& value);
    void setAlertAfterFailedChecks(qint32 value);
    void setAlertAddress(const QByteArray& value);
    void setEmailSubjectTemplate(const QString& value);
    void setEmailBodyTemplate(const QString& value);
    void setEmailAudioFormat(const QString& value);

private:
    void storeInteger(const char* name, qint32 value);
    void storeBool(const char* name, bool value);
    void storeString(const char* name, const QString& value);

    QString m_filePath;
    qint32 m_comPort = 1;
    qint32 m_configID = 0;
    QByteArray m_smtpHost;
    qint32 m_smtpPort = 25;
    QByteArray m_smtpUserID;
    QByteArray m_smtpFromName;
    QByteArray m_smtpFromAddress;
    bool m_autoModeOn = false;
    qint32 m_autoModeIntervalMin = 5;
    QString m_autoModeBase;
    bool m_autoModeLogOn = false;
    QString m_autoModeLog;
    QString m_portDevice;
    bool m_consoleStrictWaits = false;
    qint32 m_smtpSecurity = SmtpPlain;
    QByteArray m_smtpLogin;
    qint32 m_alertAfterFailedChecks = 3;
    QByteArray m_alertAddress;
    QString m_emailSubjectTemplate;
    QString m_emailBodyTemplate;
    QString m_emailAudioFormat = QStringLiteral("wav");
};
