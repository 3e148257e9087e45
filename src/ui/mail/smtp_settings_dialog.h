#pragma once

#include "mail/smtp_config.h"

#include <QPointer>
#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QPushButton;
class MailWordingPanel;
class SecretStore;
class StoredSettings;

// The SMTP settings dialog "Настройки e-mail": server, port, greeting name, connection security
// and log-in name; sender name and address; the sound format and the wording of voice-message
// e-mails. OK stores
// each field at once (refused while the wording names an unknown field); "Отмена" changes
// nothing. "Проверить" sends a test message to the sender address with the values in the
// fields and tells the server's answer in plain words.
class Tfrm_SMTPSettings : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_SMTPSettings(QWidget* parent = nullptr);

    // Fills the fields from `settings`, shows the dialog and stores on OK. Answers the result.
    int Edit(StoredSettings& settings);

    // The settings the fields describe now (the port 25 when the field is not a whole number).
    SmtpConfig fieldsConfig() const;
    // Stores the fields into `settings`, in the order host, port, greeting name, sender name,
    // sender address, then security and log-in name, the alert values and the templates (not
    // the templates while they have a fault).
    void storeFields(StoredSettings& settings) const;
    // The test send: answers the text shown to the user (cp1251).
    QByteArray TestSend();

    // The password store used by the test send and the password field (default: the system's).
    void setSecretStore(SecretStore* store) { m_secrets = store; }

    QLineEdit* me_Host;
    QLineEdit* me_Port;
    QLineEdit* me_UserID;
    QComboBox* cb_Security;
    QLineEdit* me_Login;
    QLineEdit* me_Password;
    QLineEdit* me_FromName;
    QLineEdit* me_FromAddress;
    QLineEdit* me_AlertAddress;
    QSpinBox* sp_AlertAfter;
    QComboBox* cb_AudioFormat; // WAV, MP3, Opus, in the order of AudioFormat
    MailWordingPanel* pnl_Wording;
    QPushButton* btn_Test;
    QPushButton* btn_OK;
    QPushButton* btn_Cancel;

private:
    SecretStore* m_secrets = nullptr;
};

extern QPointer<Tfrm_SMTPSettings> frm_SMTPSettings;

// Writes a short silent WAV file (the test message's attachment) to `path`.
bool WriteTestWav(const QString& path);
