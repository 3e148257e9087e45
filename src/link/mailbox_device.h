#pragma once

#include "link/link_result.h"

#include <QByteArray>
#include <QList>
#include <QString>

class LX_TABLE_MAILACCESS;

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
    virtual LinkResult DeleteMailboxMessage(LX_TABLE_MAILACCESS& table, const QByteArray& code) = 0;
    // Deletes the messages in one log-in, highest message number first, so that a device which
    // closes the gap after each deletion cannot make a later code name another message. Stops
    // at the first failure and returns it.
    virtual LinkResult DeleteMailboxMessages(LX_TABLE_MAILACCESS& table, const QList<QByteArray>& codes)
        = 0;
    // Deletes every message the table lists; failures are shown (unless quiet) and skipped.
    virtual LinkResult ClearMailbox(LX_TABLE_MAILACCESS& table) = 0;

    // Asks the operation under way to end at its next wait (it then returns 101).
    virtual void stop() = 0;

    // After an operation that answered 106 because the port exists but could not be opened:
    // why, with the device's path and what to do (cp1251, one sentence or two); else empty.
    virtual QByteArray portProblem() const { return QByteArray(); }
};
