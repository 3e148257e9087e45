#pragma once

#include "mail/email_audio.h"

#include <QByteArray>
#include <QString>

class StoredSettings;

// What one send needs to know about the SMTP server and the sender. Texts are cp1251.
struct SmtpConfig {
    enum Security { Plain = 0, StartTls = 1, Ssl = 2 };

    QByteArray host; // "SMTPHost"
    qint32 port = 25; // "SMTPPort"
    QByteArray userID; // "SMTPUserID": the name given in the greeting (EHLO/HELO)
    QByteArray fromName; // "SMTPFromName"
    QByteArray fromAddress; // "SMTPFromAddress"
    qint32 security = Plain; // "SMTPSecurity": 0 none, 1 STARTTLS, 2 SSL/TLS from the start
    QByteArray login; // "SMTPLogin": empty for a server without log-in (or one named in ~/.netrc)
    // A file of certificates trusted in addition to the system's (a server with a private
    // authority); empty for the system's store only.
    QString caFile;
    // Waiting for the connection, for each answer of the server and for the transfer to move.
    int timeoutMs = 60000;
    // The wording of voice messages ("EmailSubjectTemplate", "EmailBodyTemplate"; MailWording).
    QString subjectTemplate;
    QString bodyTemplate;
    // The sound format of voice messages sent by hand ("EmailAudioFormat"); the check compresses
    // its messages before they reach the sender.
    AudioFormat audioFormat = AudioFormat::Wav;

    static SmtpConfig fromSettings(const StoredSettings& settings);
};
