#pragma once

#include "mail/message_sender.h"
#include "mail/smtp_config.h"
#include "mail/smtp_transfer.h"

class SecretStore;
class SendingUi;

// Sends one voice message over SMTP: multipart/mixed with an empty plain-text body declared
// "us-ascii" (or the body of the wording's template, UTF-8) and the sound file as a base64
// attachment named after the file (audio/wav; audio/mpeg for ".mp3", audio/ogg for ".opus");
// From, To (every recipient), Subject, Date and Message-ID fields, the subject and the sender's
// name as RFC 2047 encoded words when they are not plain ASCII. The greeting name goes out with
// EHLO (HELO when the server does not know EHLO).
//
// Several recipients go in one transaction, one RCPT TO each; the message goes to those the
// server takes, and the result lists those it refused. Nothing is sent when an address, the
// sender's name, the subject or a setting holds a control character (or an address an angle
// bracket or a space), or when the sender's address is empty:
// the send fails with SendFailure::InvalidMessage before any connection is made.
//
// The transfer runs on a worker thread while SendMessage waits in a local event loop, so the
// windows stay responsive; the sending window (when one is given) shows the progress and its
// "Отмена" aborts. When not quiet, failures are shown through the Notifier:
//   - server name not found: "Сервер " + host + " не найден", and one more try;
//   - connection failed: "Не удалось подключиться к серверу " + host;
//   - greeting refused: "Сервер не принял имя пользователя " + greeting name, and one more try;
//   - recipient refused: "Адрес " + the first address + " не найден";
//   - sent, but some recipients refused: for each, "Адрес " + address + " не найден" (5xx) or
//     "Сервер временно не принял адрес " + address + ", сообщение на него не отправлено" (4xx);
//   - anything else (except an abort by the user): a line saying what went wrong.
// The one more try repeats the whole conversation once; a second failure ends the send.
//
// The log-in (SMTPLogin) takes its password from `secrets`; when that holds none, from the
// entry for the server in ~/.netrc.
//
// A sender sends one message at a time: SendMessage called again while a send waits (from an
// event handled in its loop) fails at once with SendFailure::Busy. The sender must outlive
// a running send.
class SmtpSender final : public MessageSender {
public:
    explicit SmtpSender(SmtpConfig config, SecretStore* secrets = nullptr, SendingUi* ui = nullptr);

    // A voice message with the usual subject (as the access window sends it) gets the wording
    // of the templates as well, its facts read back from the subject and the file's name, and
    // a WAV file is compressed into the configuration's sound format in memory (sent as WAV
    // when that fails).
    SendResult SendMessage(
        const QByteArray& address, const QByteArray& subject, const QString& wavPath, bool quiet) override;
    // In the wording of the configuration's templates: the body, when there is one, as UTF-8
    // text before the attachment.
    SendResult SendVoiceMessage(const QByteArray& address, const VoiceMessageFacts& facts,
        const QString& wavPath, bool quiet) override;
    // A plain-text e-mail through the same server, checks and notifications.
    SendResult SendText(
        const QByteArray& address, const QByteArray& subject, const QString& body, bool quiet) override;

    // Ends the running send (from the sending window's "Отмена", or any thread).
    void abort();

    const SmtpConfig& config() const { return m_config; }

private:
    // An attachment compressed in memory, sent in place of the file's bytes.
    struct Compressed {
        QString name;
        QByteArray bytes;
    };
    // One send: the WAV file as attachment when `wavPath` is given (or `compressed` in its
    // place), `body` as the text.
    SendResult deliver(const QByteArray& address, const QByteArray& subject, const QString& wavPath,
        const QString& body, bool quiet, const Compressed* compressed = nullptr);
    std::optional<SmtpTransfer::Request> prepare(
        const QByteArray& address, const QByteArray& subject, const QString& wavPath, SendResult& refusal);
    SmtpTransfer::Outcome runTransfer(const SmtpTransfer::Request& request);
    SendResult interpret(const SmtpTransfer::Outcome& outcome, const QByteArrayList& recipients) const;
    void notify(const SendResult& result, bool quiet) const;

    SmtpConfig m_config;
    SecretStore* m_secrets;
    SendingUi* m_ui;
    SmtpTransfer m_transfer;
    bool m_busy = false;
};
