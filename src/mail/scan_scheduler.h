#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

class Report;

// The scan timer of automatic mode (tmr_Scan), behind an interface so that the scheduling can
// be driven without waiting real minutes.
class ScanTimer {
public:
    virtual ~ScanTimer() = default;
    virtual void start(int milliseconds) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
    // Set by the scheduler: called at every tick.
    std::function<void()> onTimeout;
};

// A ScanTimer on a QTimer of the event loop.
class QtScanTimer final : public ScanTimer {
public:
    QtScanTimer();
    void start(int milliseconds) override { m_timer.start(milliseconds); }
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
};

// When automatic mode checks the mailboxes:
//   - entering automatic mode stops the timer and schedules the first check 3 s ahead;
//   - a tick (or the button "Проверить ящики", checkNow()) runs a check only in automatic
//     mode and only when no check runs: the timer is stopped during the check, so checks never
//     overlap;
//   - at the end of a check the next one is scheduled the interval later, so checks start the
//     interval plus the duration of the previous check apart.
// The interval is the stored "AutoModeIntervalMin", taken at the next rescheduling. A stored
// value outside 1..1000 minutes (possible only by editing the settings store) is clamped
// into that range: 0 would stop the checks for good and 1440 or more could not be shown as a
// time of day. The clamping is noted once in the report.
//
// Leaving automatic mode stops the timer; nothing empties the report. shutdown() ends
// automatic mode for good (the program closing): no further check starts and none is
// scheduled; the caller stops a running check (AutoCheck::stop) and waits for checkFinished.
class ScanScheduler : public QObject {
    Q_OBJECT
public:
    static constexpr int kFirstCheckMs = 3000;
    static constexpr int kMinIntervalMin = 1;
    static constexpr int kMaxIntervalMin = 1000;

    // `check` runs one check (and returns when it ended); `timer` defaults to a QtScanTimer.
    explicit ScanScheduler(
        std::function<void()> check, std::unique_ptr<ScanTimer> timer = nullptr, QObject* parent = nullptr);
    ~ScanScheduler() override;

    // The clock of the next-check time (tests fix it).
    void setClock(std::function<QDateTime()> now) { m_now = std::move(now); }
    // Where a clamped interval is noted; none by default.
    void setReport(Report* report) { m_report = report; }

    // The stored interval in minutes; used from the next rescheduling.
    void setIntervalMinutes(int minutes);
    // The interval used: the stored one clamped to 1..1000.
    int intervalMinutes() const { return clampInterval(m_storedInterval); }
    static int clampInterval(int minutes);

    void enter();
    void leave();
    // The tick of the timer and the button "Проверить ящики".
    void checkNow();
    // No further check; a running one is left to end (see above).
    void shutdown();

    bool isAutomatic() const { return m_automatic; }
    bool isChecking() const { return m_checking; }
    bool isShutDown() const { return m_shutDown; }
    // The time of the next check; null while a check runs or outside automatic mode.
    QDateTime nextCheck() const { return m_next; }
    // lbl_ScanStatus: "Время следующей проверки" or, during a check, "Проверка ящиков..." (cp1251).
    QByteArray statusText() const;
    // Whether the panel's buttons are enabled (not during a check).
    bool buttonsEnabled() const { return !m_checking; }
    ScanTimer& timer() { return *m_timer; }

Q_SIGNALS:
    // The status, the next-check time or the buttons changed.
    void stateChanged();
    void checkStarted();
    void checkFinished();

private:
    std::function<void()> m_check;
    std::unique_ptr<ScanTimer> m_timer;
    std::function<QDateTime()> m_now;
    Report* m_report = nullptr;
    int m_storedInterval = 5;
    std::optional<int> m_notedInterval; // the stored value whose clamping was noted last
    bool m_automatic = false;
    bool m_checking = false;
    bool m_shutDown = false;
    QDateTime m_next;
};
