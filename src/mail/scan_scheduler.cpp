/*
 * Drives the checks of automatic mode from a ScanTimer. enter() arms a first tick 3 s ahead, and
 * each tick calls checkNow(). checkNow() runs the check synchronously with the timer stopped, then
 * rearms the timer for the clamped interval. m_automatic, m_checking and m_shutDown gate every
 * step, and stateChanged follows each change of them or of m_next.
 */
#include "mail/scan_scheduler.h"

#include "mail/report.h"
#include "model/cp1251.h"

#include <algorithm>

QtScanTimer::QtScanTimer()
{
    // A coarse timer may fire up to 5 % early: the first check would come before its 3 s.
    m_timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        if (onTimeout)
            onTimeout();
    });
}

ScanScheduler::ScanScheduler(std::function<void()> check, std::unique_ptr<ScanTimer> timer, QObject* parent)
    : QObject(parent)
    , m_check(std::move(check))
    , m_timer(timer ? std::move(timer) : std::make_unique<QtScanTimer>())
    , m_now([] { return QDateTime::currentDateTime(); })
{
    // The timer calls back into this object, and the destructor clears the callback, so a tick
    // arriving after that reaches nothing.
    m_timer->onTimeout = [this] { checkNow(); };
}

ScanScheduler::~ScanScheduler()
{
    m_timer->onTimeout = nullptr;
}

int ScanScheduler::clampInterval(int minutes)
{
    return std::clamp(minutes, kMinIntervalMin, kMaxIntervalMin);
}

void ScanScheduler::setIntervalMinutes(int minutes)
{
    m_storedInterval = minutes;
}

QByteArray ScanScheduler::statusText() const
{
    return m_checking ? CP("Проверка ящиков...") : CP("Время следующей проверки");
}

void ScanScheduler::enter()
{
    if (m_shutDown)
        return;
    m_automatic = true;
    m_timer->stop();
    m_next = m_now().addMSecs(kFirstCheckMs);
    m_timer->start(kFirstCheckMs);
    Q_EMIT stateChanged();
}

void ScanScheduler::leave()
{
    m_automatic = false;
    // While a check runs, the timer and m_next are left to checkNow, which then finds m_automatic
    // false and schedules nothing.
    if (!m_checking) {
        m_timer->stop();
        m_next = QDateTime();
    }
    Q_EMIT stateChanged();
}

void ScanScheduler::shutdown()
{
    m_shutDown = true;
    m_automatic = false;
    m_timer->stop();
    m_next = QDateTime();
    Q_EMIT stateChanged();
}

void ScanScheduler::checkNow()
{
    if (!m_automatic || m_checking || m_shutDown)
        return;
    m_timer->stop();
    m_checking = true;
    m_next = QDateTime();
    Q_EMIT stateChanged();
    Q_EMIT checkStarted();

    m_check();

    m_checking = false;
    if (m_automatic && !m_shutDown) {
        const int minutes = intervalMinutes();
        // The note is written once per stored value. With 0 stored, the first check reports that 1
        // min is taken and records 0; later checks stay quiet until another out-of-range value is
        // stored.
        if (minutes != m_storedInterval && m_notedInterval != m_storedInterval && m_report) {
            m_notedInterval = m_storedInterval;
            m_report->write(CP("Интервал проверки ") + QByteArray::number(m_storedInterval)
                    + CP(" мин. вне пределов 1..1000, принят ") + QByteArray::number(minutes) + CP(" мин."),
                ReportKind::NewLine);
        }
        m_next = m_now().addSecs(qint64(minutes) * 60);
        // The largest interval, 1000 min, gives 60,000,000 ms, which fits in an int.
        m_timer->start(minutes * 60000);
    }
    Q_EMIT stateChanged();
    Q_EMIT checkFinished();
}
