#pragma once

#include "link/link_result.h"

#include <QByteArray>
#include <QList>
#include <QString>

class LX_TABLE_MAILACCESS;
class TransferObserver;

// A message as a read of its mailbox showed it: the slot it had then and its descriptor.
//
// The device keeps working between two log-ins of the program: callers leave new messages
// (added at the end of the list) and owners delete messages by telephone (the list closes up),
// so a slot number read in one log-in may name another message in the next. A message is
// therefore known by its descriptor; the slot is only where to look first.
struct MailboxMessage {
    int slot = -1;
    QByteArray descriptor;

    // The record code of the slot ("5" + three digits).
    QByteArray code() const { return codeOfSlot(slot); }
    static QByteArray codeOfSlot(int slot) { return QByteArray::number(5000 + slot); }
    // What names the message wherever its slot is: the descriptor without its first field
    // (the slot index), that is the device's name, the size and the time stamp.
    static QByteArray identity(const QByteArray& descriptor);
    // Whether the descriptor names the message at all ("-" and an empty text do not): one
    // that does not can only be taken at its slot.
    bool known() const;
    // The slot of `table`'s message list (as last read) that holds the message `descriptor`:
    // `preferred` when it does, otherwise the first that does; -1 when none. A descriptor that
    // names no message is taken at `preferred`.
    static int findSlot(const LX_TABLE_MAILACCESS& table, const QByteArray& descriptor, int preferred);
};

// One step of the closing log-in of a pass, and how it went.
struct MessageStep {
    enum class Action { MarkRead, Delete };
    MailboxMessage message;
    Action action = Action::MarkRead;
    // Link::kOk when done, Link::kMessageGone when the mailbox no longer holds the message,
    // otherwise the failure (a refused " setp " or " del ", or the link's).
    LinkResult result = Link::kOk;
};

// The operations on one mailbox of the device, each self-contained: it opens the port, logs
// into the mailbox with its owner number and password, works, quits and closes the port.
// While quiet is on, nothing is shown to the user; the result alone tells what happened.
// The mailbox check and the mailbox access window work through this interface; the device
// link implements it, and tests may script it.
class MailboxDevice {
public:
    virtual ~MailboxDevice() = default;

    virtual bool quiet() const = 0;
    virtual void setQuiet(bool on) = 0;

    // The device file this device is reached through (the key of DeviceLock); empty when
    // there is none to share with other processes.
    virtual QString devicePath() const { return {}; }

    // Reads the whole mailbox and distributes it over the table's device and run-time
    // records, without counting as a change of the open base.
    virtual LinkResult ReadMailbox(LX_TABLE_MAILACCESS& table) = 0;
    // Writes the table's device settings as the whole mailbox.
    virtual LinkResult WriteMailbox(LX_TABLE_MAILACCESS& table) = 0;
    // Downloads the message with record code `code` ("5nnn"), converts it to WAV and leaves it
    // in `folder` under the name `wanted`. With `markRead` the message's new flag is cleared in
    // the table and on the device. On success `savedPath`, when given, receives the file's path.
    virtual LinkResult DownloadMailboxMessage(LX_TABLE_MAILACCESS& table, const QByteArray& code,
        const QString& folder, const QString& wanted, bool markRead, QString* savedPath = nullptr)
        = 0;
    // As DownloadMailboxMessage, for the message `message` wherever it is now: in the same
    // log-in the device's current list is read first, the message is found there by its
    // descriptor, and after the transfer the list is read again to confirm that the slot still
    // holds it (so the audio is that message's). Link::kMessageGone when no slot holds it.
    // The default serves devices whose slots never move.
    virtual LinkResult DownloadMessage(LX_TABLE_MAILACCESS& table, const MailboxMessage& message,
        const QString& folder, const QString& wanted, bool markRead, QString* savedPath = nullptr)
    {
        return DownloadMailboxMessage(table, message.code(), folder, wanted, markRead, savedPath);
    }
    // One log-in that marks messages read and deletes messages, each found in the device's
    // current list by its descriptor: the marks first, then the deletions, highest slot first.
    // Every step gets its own result; a refused step does not stop the others, a lost link
    // does (the steps not tried get its code). Answers 0 when every step is done or its
    // message gone, otherwise the first failure.
    virtual LinkResult FinishMessages(LX_TABLE_MAILACCESS& table, QList<MessageStep>& steps) = 0;
    virtual LinkResult DeleteMailboxMessage(LX_TABLE_MAILACCESS& table, const QByteArray& code) = 0;
    // Deletes the messages in one log-in, highest message number first, so that a device which
    // closes the gap after each deletion cannot make a later code name another message. Stops
    // at the first failure and returns it.
    virtual LinkResult DeleteMailboxMessages(LX_TABLE_MAILACCESS& table, const QList<QByteArray>& codes)
        = 0;
    // Deletes every message the table lists; failures are shown (unless quiet) and skipped.
    virtual LinkResult ClearMailbox(LX_TABLE_MAILACCESS& table) = 0;

    // Where the data of the file transfers of later downloads also go as they arrive (null:
    // nowhere). Not owned. The default serves devices that cannot show a transfer under way.
    virtual void setTransferObserver(TransferObserver* observer) { (void)observer; }

    // Asks the operation under way to end at its next wait (it then returns 101).
    virtual void stop() = 0;

    // After an operation that answered 106 because the port exists but could not be opened:
    // why, with the device's path and what to do (cp1251, one sentence or two); else empty.
    virtual QByteArray portProblem() const { return QByteArray(); }
};
