#pragma once

#include "link/mailbox_device.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QStringList>
#include <functional>

class LX_TABLE_MAILACCESS;

// A scripted device for the mailbox check: mailboxes by owner number, each with its password
// and messages, and faults to inject. Every operation logs in (counted), checks the password,
// works and logs out. `calls` records the operations: "read 25", "download 25 5001",
// "delete 25 5002,5000".
class FakeMailboxDevice final : public MailboxDevice {
public:
    struct Message {
        QByteArray descriptor; // "1:77:8000:070815103000"
        bool isNew = true;
        QByteArray wav; // what a download writes
    };
    struct Mailbox {
        QByteArray password = "63";
        QList<Message> messages;
    };

    QMap<QByteArray, Mailbox> mailboxes;

    // Faults. A failing read or deletion answers the code; a failing download first writes a
    // part of the file under the wanted name (as a line dropped mid-transfer would) and answers
    // the code.
    QMap<QByteArray, LinkResult> readFailures; // by owner number
    QMap<QByteArray, LinkResult> downloadFailures; // by "owner code"
    LinkResult deleteFailure = 0;
    int deleteFailAt = 0; // the deletion (0-based) at which deleteFailure strikes
    LinkResult markFailure = 0; // answered by every " setp " of the closing log-in
    // Called as each operation begins with its call text; may call stop(), which makes that
    // operation end at its "next wait" with 101.
    std::function<void(const QString& call)> onOperation;

    QStringList calls;
    int logins = 0;

    // Adds a message to the mailbox of `owner` with a WAV of `bytes` bytes; answers the WAV.
    QByteArray addMessage(
        const QByteArray& owner, const QByteArray& descriptor, bool isNew = true, int bytes = 2000);

    bool quiet() const override { return m_quiet; }
    void setQuiet(bool on) override { m_quiet = on; }
    LinkResult ReadMailbox(LX_TABLE_MAILACCESS& table) override;
    LinkResult WriteMailbox(LX_TABLE_MAILACCESS& table) override;
    LinkResult DownloadMailboxMessage(LX_TABLE_MAILACCESS& table, const QByteArray& code,
        const QString& folder, const QString& wanted, bool markRead, QString* savedPath = nullptr) override;
    // Finds the message by its descriptor, as the device link does; "download 25 5001" names
    // the slot the caller knew.
    LinkResult DownloadMessage(LX_TABLE_MAILACCESS& table, const MailboxMessage& message, const QString& folder,
        const QString& wanted, bool markRead, QString* savedPath = nullptr) override;
    // "delete 25 5002,5000" (current slots, highest first) or "mark 25 6001".
    LinkResult FinishMessages(LX_TABLE_MAILACCESS& table, QList<MessageStep>& steps) override;
    LinkResult DeleteMailboxMessage(LX_TABLE_MAILACCESS& table, const QByteArray& code) override;
    LinkResult DeleteMailboxMessages(LX_TABLE_MAILACCESS& table, const QList<QByteArray>& codes) override;
    LinkResult ClearMailbox(LX_TABLE_MAILACCESS& table) override;
    void stop() override { m_stop = true; }

    // Whether a stop was asked for and not yet consumed by an operation.
    bool stopPending() const { return m_stop; }

private:
    // Begins an operation: the hook, the stop flag, the log-in. 0 to go on.
    LinkResult begin(const QString& call, LX_TABLE_MAILACCESS& table, Mailbox** box);

    // The slot of `box` holding the message of `descriptor`, -1 when none.
    static int slotOf(const Mailbox& box, const QByteArray& descriptor, int preferred);

    bool m_quiet = false;
    bool m_stop = false;
    int m_deletions = 0;
};

// Sets up a mailbox table as ReadMailbox would leave it, without a device: the owner, the
// settings "PC..." and nothing else.
void setMailboxSettings(LX_TABLE_MAILACCESS& table, const QByteArray& owner, bool saveLocally, bool forward,
    bool deleteAfter, const QByteArray& folder = {}, const QByteArray& address = {});
