#pragma once

#include "mail/check_health.h"

#include <QDateTime>
#include <QString>
#include <optional>

// What the health record of the automatic checks says, as monitoring plugins say it:
//   Ok        the last check succeeded and nothing waits in the Unsent folder;
//   Warning   a failed check (fewer in a row than make the checks failing), or parked messages;
//   Critical  the checks are failing (as many failed checks in a row as raise an alert), or no
//             check has finished for three check intervals (or `maxAgeMinutes`);
//   Unknown   no health record (no check has finished yet).
// The values are the exit statuses of `lirexctl status`.
struct HealthVerdict {
    enum State { Ok = 0, Warning = 1, Critical = 2, Unknown = 3 };
    State state = Unknown;
    QString summary; // one line in words, without the state word
    bool stale = false; // no check for too long (also when failing)

    // "OK", "WARNING", "CRITICAL", "UNKNOWN".
    static QString word(State state);
    // The worse of two states for a report over several devices: CRITICAL, then WARNING, then
    // UNKNOWN, then OK.
    static State worse(State a, State b);

    // `maxAgeMinutes` 0: three check intervals of the record.
    static HealthVerdict of(const std::optional<CheckHealth>& health, const QDateTime& now, int maxAgeMinutes = 0);
};

// "dd.MM.yyyy hh:mm", or "никогда" for an invalid time.
QString healthTimeText(const QDateTime& time);
