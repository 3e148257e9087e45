#pragma once

#include "mail/email_audio.h"
#include "mail/mail_wording.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QString>
#include <functional>

class MessageSender;
class Report;

// What became of a forwarded message: the mailbox check deletes a message from the device only
// when it is kept somewhere.
enum class ForwardResult {
    Sent, // the server accepted it (for one recipient at least)
    Parked, // the send failed; it waits in the Unsent folder (or already did)
    NotKept, // the send failed and it could not be parked
};

// A forwarded message, recipient by recipient (addresses cp1251).
struct ForwardOutcome {
    ForwardResult result = ForwardResult::NotKept;
    QByteArrayList sentTo; // the server took it for these
    QByteArrayList parkedFor; // waiting in the Unsent folder for these
    QByteArrayList refused; // refused for good while others got it: nobody sends to them again
    QByteArrayList notKept; // neither sent nor parked

    // Every recipient got it at once.
    bool complete() const
    {
        return result == ForwardResult::Sent && parkedFor.isEmpty() && refused.isEmpty() && notKept.isEmpty();
    }
};

// Forwards a downloaded message from the mailbox check: reports "Отправка сообщения на " +
// address + "... ", sends `wavPath` (the temp folder's copy) quietly as a voice message (in the
// sender's wording: by default the subject of voiceMessageSubject), and completes the line with
// "OK" or "Ошибка " + the error number. A failed message is parked in `unsentFolder`
// ("Cooбщение помещено в папку \Unsent и будет отправлено позже."); when even that is
// impossible the report says so and the result is NotKept. `messageFileName`, `dateText`,
// `address` and `owner` are cp1251.
//
// `address` may name several recipients (MailRecipients::split); they get the message in one
// send. When the server takes it for some and refuses others, a line names each refused
// address: one refused for good (5xx) is dropped; one refused for now (4xx) has the message
// parked for it alone ("Cooбщение для b@example.org помещено в папку \Unsent и будет
// отправлено позже."), so the Unsent pass sends it to nobody else. One parked file names every
// recipient it waits for (070315143005-1m00s-ABC!25!a@example.org,b@example.org.wav); when that
// name is too long, each waits in a file of its own.
//
// With `format` MP3 or Opus the attachment is the message compressed (from its sound in memory)
// into a file of the same name with that extension, beside `wavPath`; it is what is sent and
// what is parked, and it is removed afterwards. When compressing fails the WAV goes instead,
// after the line "Не удалось сжать сообщение <file name> (<why>), отправляется файл WAV".
ForwardOutcome ForwardMessage(MessageSender& sender, Report& report, const QString& unsentFolder,
    const QString& wavPath, const QByteArray& messageFileName, const QByteArray& dateText,
    const QByteArray& address, const QByteArray& owner, AudioFormat format = AudioFormat::Wav);

struct UnsentPassResult {
    int sent = 0; // parked messages the server took (for one recipient at least)
    int failed = 0; // parked messages that some recipient did not get
};

// The Unsent pass of every automatic check: sends each parked message again, deleting it once
// the server has accepted it and keeping it otherwise. A message parked for several recipients
// goes to them in one send; when the server takes it for some only, the parked file is renamed
// to name just those it refused for now (those refused for good are dropped with a line each),
// so a later pass sends it to them alone. Writes nothing when the folder holds no
// parked message. When `stopRequested` answers true before a message, the pass ends there.
UnsentPassResult UnsentPass(MessageSender& sender, Report& report, const QString& unsentFolder,
    const std::function<bool()>& stopRequested = {});
