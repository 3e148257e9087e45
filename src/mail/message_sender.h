#pragma once

#include "mail/mail_wording.h"

#include <QByteArray>
#include <QList>
#include <QString>

// Why a send failed.
enum class SendFailure {
    None,
    InvalidMessage, // an address, name, subject or setting refused before anything was sent
    FileUnreadable, // the WAV file could not be read
    HostNotFound, // the server's name does not resolve
    ConnectFailed, // no connection, or the server refused it in its welcome
    GreetingRefused, // EHLO and HELO refused
    TlsFailed, // STARTTLS refused or the secure connection could not be made
    AuthFailed, // the log-in was refused
    SenderRefused, // MAIL FROM refused
    RecipientRefused, // RCPT TO refused
    DataRefused, // DATA or the message itself refused
    TimedOut, // the server stopped answering
    Aborted, // "Отмена" or abort()
    Busy, // a send was already running on this sender
    Other,
};

// A recipient the server refused while it took the message for others.
struct RecipientRefusal {
    QByteArray address; // cp1251, as the send was given it
    int replyCode = 0; // the server's answer to RCPT TO (451, 550, ...)

    // A 4xx answer: the server may take it later.
    bool temporary() const { return replyCode >= 400 && replyCode < 500; }
};

// The result of one send. On failure `errorNumber` is what the report shows after "Ошибка ":
// the system's error number of the connection when there is one (111 for a refused
// connection), otherwise the server's reply code when it refused a command (550, ...),
// otherwise the transfer library's result code (6: name not resolved, 28: time-out, 42:
// aborted); a message refused before sending has 22 (invalid argument), a missing file 2, an
// unreadable one 13 (or 5), a send refused because another is running 16.
struct SendResult {
    bool ok = false;
    int errorNumber = 0;
    SendFailure failure = SendFailure::None;
    QByteArray errorText; // cp1251: what the message box says
    QByteArray detail; // ASCII: the server's refusal or the transfer library's description
    // Every recipient the server refused, in the order of the send: on success those that did
    // not get the message (the others did); on a RecipientRefused failure all of them.
    QList<RecipientRefusal> refusedRecipients;

    static SendResult success() { return { true, 0, SendFailure::None, {}, {}, {} }; }
};

// Sends one voice message by e-mail: a recipient (or several, "a@example.org, b@example.org",
// split as MailRecipients::split does, in one transaction), a subject, an empty body and the WAV
// file as the only attachment. The send succeeds when the server takes the message for at least
// one recipient; those it refused are listed in the result. While `quiet` is on nothing is
// shown to the user; otherwise failures are shown in message boxes. Texts are cp1251.
class MessageSender {
public:
    virtual ~MessageSender() = default;
    virtual SendResult SendMessage(
        const QByteArray& address, const QByteArray& subject, const QString& wavPath, bool quiet)
        = 0;
    // Sends a voice message in the wording the sender is set up with; by default the usual
    // subject (voiceMessageSubject) and the empty body.
    virtual SendResult SendVoiceMessage(
        const QByteArray& address, const VoiceMessageFacts& facts, const QString& wavPath, bool quiet)
    {
        return SendMessage(address, voiceMessageSubject(facts.owner, facts.when), wavPath, quiet);
    }
    // Sends a plain-text e-mail (a notice to the administrator, not a voice message): the same
    // server and sender, `body` as UTF-8 text without an attachment. Senders that cannot send
    // text refuse it.
    virtual SendResult SendText(const QByteArray& address, const QByteArray& subject, const QString& body, bool quiet)
    {
        Q_UNUSED(address);
        Q_UNUSED(subject);
        Q_UNUSED(body);
        Q_UNUSED(quiet);
        SendResult result;
        result.failure = SendFailure::Other;
        result.errorNumber = 95; // not supported
        return result;
    }
};
