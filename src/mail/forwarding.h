#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

class MessageSender;
class Report;

// What became of a forwarded message: the mailbox check deletes a message from the device only
// when it is kept somewhere.
enum class ForwardResult {
    Sent, // the server accepted it
    Parked, // the send failed; it waits in the Unsent folder (or already did)
    NotKept, // the send failed and it could not be parked
};

// "Голосовое сообщение на ящик " + owner + " в " + date text (cp1251).
QByteArray voiceMessageSubject(const QByteArray& owner, const QByteArray& dateText);

// Forwards a downloaded message from the mailbox check: reports "Отправка сообщения на " +
// address + "... ", sends `wavPath` (the temp folder's copy) quietly with the subject of
// voiceMessageSubject, and completes the line with "OK" or "Ошибка " + the error number. A
// failed message is parked in `unsentFolder` ("Cooбщение помещено в папку \Unsent и будет
// отправлено позже."); when even that is impossible the report says so and the result is
// NotKept. `messageFileName`, `dateText`, `address` and `owner` are cp1251.
ForwardResult ForwardMessage(MessageSender& sender, Report& report, const QString& unsentFolder,
    const QString& wavPath, const QByteArray& messageFileName, const QByteArray& dateText,
    const QByteArray& address, const QByteArray& owner);

struct UnsentPassResult {
    int sent = 0;
    int failed = 0;
};

// The Unsent pass of every automatic check: sends each parked message again, deleting it once
// the server has accepted it and keeping it otherwise. Writes nothing when the folder holds no
// parked message. When `stopRequested` answers true before a message, the pass ends there.
UnsentPassResult UnsentPass(MessageSender& sender, Report& report, const QString& unsentFolder,
    const std::function<bool()>& stopRequested = {});
