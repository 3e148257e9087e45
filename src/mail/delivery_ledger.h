#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

// Which messages have been delivered: for each, the mailbox's owner number, the message's
// descriptor, how it was delivered (saved into a folder, e-mailed, or parked in the Unsent
// folder to be e-mailed later), where to, and when. A message that the device still shows as
// new after it was delivered (its mark as read was refused, or the check was cut short before
// the closing log-in) is then not delivered a second time.
//
// The ledger is one small text file in the program's data folder, shared by every process of
// the user: each addition reads the file, drops entries older than kKeepDays, adds its entry
// and writes the whole anew through a temporary file renamed into place, under a lock file
// beside it. A line holds five fields separated by tabs, each percent-encoded: the time in
// UTC (ISO 8601), the kind ("saved", "sent", "parked"), the owner number, the descriptor and
// the folder or address (cp1251 bytes).
//
// Messages are compared by MailboxMessage::identity, so a message whose slot moved is still
// the same message.
class DeliveryLedger {
public:
    enum class Kind { Saved, Sent, Parked };
    struct Entry {
        QDateTime when; // UTC
        Kind kind = Kind::Saved;
        QByteArray owner;
        QByteArray descriptor;
        QByteArray where; // folder or address, cp1251
    };

    static constexpr int kKeepDays = 90;

    explicit DeliveryLedger(QString path);

    // "delivery-ledger.txt" in the program's data folder.
    static QString defaultPath();
    const QString& path() const { return m_path; }

    // The clock of new entries and of pruning (tests fix it).
    void setClock(std::function<QDateTime()> now) { m_now = std::move(now); }

    // The latest entry of the message, of any kind; nothing when it was never delivered.
    std::optional<Entry> delivered(const QByteArray& owner, const QByteArray& descriptor) const;
    // The latest e-mail of the message (sent by a check or by hand); nothing when none.
    std::optional<Entry> lastSent(const QByteArray& owner, const QByteArray& descriptor) const;
    // The question asked before a message that was e-mailed already is e-mailed by hand again:
    // "Сообщение уже отправлено на <address> <dd.MM.yyyy hh:mm>. Отправить ещё раз?" (cp1251,
    // local time of the latest e-mail); empty when it was never e-mailed.
    QByteArray resendQuestion(const QByteArray& owner, const QByteArray& descriptor) const;
    // Adds an entry; false when the file could not be written.
    bool record(Kind kind, const QByteArray& owner, const QByteArray& descriptor, const QByteArray& where);

    // Every entry in the file that is younger than kKeepDays, oldest first.
    QList<Entry> entries() const;

private:
    std::optional<Entry> latest(
        const QByteArray& owner, const QByteArray& descriptor, std::optional<Kind> kind) const;

    QString m_path;
    std::function<QDateTime()> m_now;
};
