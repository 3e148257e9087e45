#pragma once

#include "mail/check_health.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

struct CheckResult;
class MessageSender;
class Report;

// What the alerts need from the stored settings.
struct AlertSettings {
    int afterFailedChecks = 3; // "AlertAfterFailedChecks"; 0 turns alerts off
    QByteArray address; // "AlertAddress", cp1251; empty: no alerts
    int intervalMinutes = 5; // the check interval, for `lirexctl status`
    // The named device the checks are of ("lirexctl devices"); named in the subject and the
    // first line of the e-mails. Empty for the program's own device.
    QString device;
};

class StoredSettings;
// The alert values and the check interval (clamped to 1..1000 minutes) of the stored settings.
AlertSettings alertSettings(const StoredSettings& settings);

// Keeps the health of the checks and tells someone when they keep failing. After each
// finished check (the window's automatic mode and `lirexctl check`/`watch` alike):
//   - the health file is read, brought up to date with this check and written back, under a
//     lock file beside it, so that two programs checking the same device share one record;
//     when the lock cannot be had in time the update is skipped with a report line (the next
//     check counts again) rather than written over the other program's;
//   - an e-mail that is due is claimed in the record under the lock and sent with the lock
//     released (a send can take minutes); its result is recorded under the lock again. Two
//     programs never both send it, and neither waits for the other's server;
//   - for a named device the e-mails name it in the subject ("Lirex (NAME): ...") and in their
//     first line;
//   - a check failed when a mailbox could not be reached or read, when a downloaded message
//     was kept nowhere, or when a parked message has waited in the Unsent folder for more
//     than a day;
//   - after "AlertAfterFailedChecks" failed checks in a row, one alert e-mail goes to
//     "AlertAddress" saying what fails since when, with the last report lines; one outage
//     gives one alert, never one per check. When checks succeed again after an alert, one
//     recovery e-mail follows;
//   - an alert or recovery e-mail that cannot be sent is reported in the check's report (and
//     so in the log file) and tried again after the next check.
class HealthMonitor {
public:
    HealthMonitor(AlertSettings settings, QString unsentFolder, QString filePath = CheckHealth::defaultFilePath());

    void setSettings(const AlertSettings& settings) { m_settings = settings; }
    // The clock of the checks (tests fix it).
    void setClock(std::function<QDateTime()> now) { m_now = std::move(now); }

    // Called by the check when it has finished (not when it was stopped). Writes the lines of
    // the alert sends into `report`.
    void afterCheck(const CheckResult& check, MessageSender& sender, Report& report);

    // The health as the last afterCheck left it (or as the file had it at construction).
    const CheckHealth& health() const { return m_health; }
    const QString& filePath() const { return m_filePath; }

    // Parked messages older than this make a check failed.
    static constexpr qint64 kParkedTooLongSecs = 24 * 60 * 60;
    // How long the health file's lock is waited for.
    void setLockWaitMs(int ms) { m_lockWaitMs = ms; }

private:
    // An e-mail about the checks that is due: the alert or the recovery notice.
    struct Notice {
        bool alert = true;
        QByteArray subject;
        QString body;
        QByteArray reportLine;
    };

    void update(CheckHealth& health, const CheckResult& check, const QDateTime& now) const;
    // "Lirex: " + `what`, or "Lirex (NAME): " + `what` for a named device (cp1251).
    QByteArray subject(const QByteArray& what) const;
    // "Устройство: NAME" and a line break for a named device; empty otherwise.
    QString deviceLine() const;
    // The e-mail that is due after `health` was brought up to date, claimed in `health`;
    // nothing when none is due or another program's claim is in force.
    std::optional<Notice> claimNotice(CheckHealth& health, const QDateTime& now) const;

    AlertSettings m_settings;
    QString m_unsentFolder;
    QString m_filePath;
    std::function<QDateTime()> m_now;
    CheckHealth m_health;
    int m_lockWaitMs = 10000;
};
