#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// One mailbox as the checks last saw it.
struct MailboxHealth {
    QString owner; // the owner number as shown
    QDateTime lastSuccess; // the last check that reached and read it; invalid when never
    QDateTime lastError; // the last check in which it failed; invalid when never
    QString lastErrorText; // what failed then ("Ошибка 106: ...")
};

// The health of the automatic checks: what the last check found, since when checks fail, the
// parked messages, and whether the outage has been reported by e-mail. Every finished check
// writes it into the health file, which the window program and the headless watch share and
// `lirexctl status` reads. Texts are Unicode here; the file is JSON in UTF-8.
struct CheckHealth {
    QDateTime lastCheck; // when the last finished check ended; invalid before the first
    bool lastCheckFailed = false;
    QString problem; // what the last failed check found, in words; empty when it succeeded
    int consecutiveFailed = 0; // failed checks in a row up to the last one
    QDateTime failingSince; // the first failed check of this run of failures
    int parked = 0; // messages waiting in the Unsent folder
    QDateTime oldestParked; // when the oldest of them was parked; invalid when none
    int intervalMinutes = 5; // the check interval in force
    int alertAfter = 3; // "AlertAfterFailedChecks" in force (0: alerts off)
    bool alertSent = false; // the alert of this outage reached the server; cleared by the recovery e-mail
    // Since when a program sends the alert or the recovery e-mail (no other program sends one
    // meanwhile); invalid when none does. A claim older than kClaimSecs is one whose program
    // ended in the middle of the send, and void.
    QDateTime alertClaimed;
    static constexpr qint64 kClaimSecs = 15 * 60;
    QList<MailboxHealth> mailboxes;
    QStringList lastLines; // the last report lines of the last check

    // How many failed checks in a row make the checks failing: "AlertAfterFailedChecks", or 3
    // while alerts are off.
    int failingThreshold() const { return alertAfter > 0 ? alertAfter : 3; }
    bool failing() const { return consecutiveFailed >= failingThreshold(); }
    // The notification-area hint: "Lirex" while the last check succeeded, otherwise
    // "Lirex: " + problem + " с " + the time (hh:mm, with the date when not today) of the first
    // failed check.
    QString hint(const QDateTime& now) const;
    // The failing part of the hint alone; empty while the last check succeeded.
    QString failingText(const QDateTime& now) const;

    QJsonObject toJson() const;
    static CheckHealth fromJson(const QJsonObject& json);

    // "health.json" in the program's per-user data folder.
    static QString defaultFilePath();
    // Nothing when the file is missing or is not a health file.
    static std::optional<CheckHealth> read(const QString& path);
    // Writes through a temporary file that replaces the old one only when complete; the file
    // is the user's alone (mode 0600).
    bool write(const QString& path) const;
};
