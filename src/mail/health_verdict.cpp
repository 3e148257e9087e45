/*
 * Reads a stored check health record as one monitoring state with a one-line summary, and ranks
 * states so that a report over several devices can keep the worst. of tests the conditions from
 * the most serious down and stops at the first that holds.
 */
#include "mail/health_verdict.h"

QString healthTimeText(const QDateTime& time)
{
    return time.isValid() ? time.toString(QStringLiteral("dd.MM.yyyy hh:mm")) : QStringLiteral("никогда");
}

QString HealthVerdict::word(State state)
{
    static const char* const kWords[] = { "OK", "WARNING", "CRITICAL", "UNKNOWN" };
    // The array follows the enum values 0 to 3, which index it directly.
    return QLatin1String(kWords[state]);
}

HealthVerdict::State HealthVerdict::worse(State a, State b)
{
    auto rank = [](State s) {
        switch (s) {
        case Ok:
            return 0;
        case Unknown:
            return 1;
        case Warning:
            return 2;
        case Critical:
            return 3;
        }
        // Any value outside the enum ranks like Unknown.
        return 1;
    };
    // On equal rank the first argument is kept.
    return rank(a) >= rank(b) ? a : b;
}

HealthVerdict HealthVerdict::of(const std::optional<CheckHealth>& read, const QDateTime& now, int maxAgeMinutes)
{
    HealthVerdict verdict;
    if (!read) {
        verdict.summary = QStringLiteral("нет сведений о проверках");
        return verdict;
    }
    const CheckHealth& health = *read;
    // Example: maxAgeMinutes 0 and a record interval of 5 minutes give 15 minutes, 900 seconds.
    const qint64 maxAgeSecs = qint64(maxAgeMinutes > 0 ? maxAgeMinutes : 3 * health.intervalMinutes) * 60;
    verdict.stale = !health.lastCheck.isValid() || health.lastCheck.secsTo(now) > maxAgeSecs;
    // Failing is tested before staleness, so a failing record that is also stale reports the
    // failure, with stale still set.
    if (health.failing()) {
        verdict.state = Critical;
        verdict.summary = QStringLiteral("проверки не проходят: ") + health.failingText(now)
            + QStringLiteral(", неудачных проверок подряд: %1").arg(health.consecutiveFailed);
    } else if (verdict.stale) {
        verdict.state = Critical;
        verdict.summary = QStringLiteral("нет проверок с ") + healthTimeText(health.lastCheck);
    } else if (health.lastCheckFailed) {
        verdict.state = Warning;
        verdict.summary = QStringLiteral("последняя проверка не прошла: ") + health.failingText(now);
    } else if (health.parked > 0) {
        verdict.state = Warning;
        verdict.summary = QStringLiteral("сообщений в папке Unsent: %1, самое старое с %2")
                              .arg(health.parked)
                              .arg(healthTimeText(health.oldestParked));
    } else {
        verdict.state = Ok;
        verdict.summary
            = QStringLiteral("последняя проверка %1 прошла без ошибок").arg(healthTimeText(health.lastCheck));
    }
    return verdict;
}
