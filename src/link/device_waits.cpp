#include "link/device_link.h"

// Waits that send nothing: for a button of the window (or a poll of the system's ports), and
// for whatever the device prints on its own (the diagnostics stream, the terminal).

LinkResult DeviceLink::WaitFor(const std::function<bool()>& done, int limitMs)
{
    if (m_pumping)
        return Link::kStopped;
    // A closed port has no line to lose: an old loss must not end this wait (or keep its
    // passes from blocking).
    if (!isOpen())
        m_lineLost = false;
    m_stopFlag = false;
    m_rxFlag = false;
    StopTimer();
    m_timedOut = false;
    if (limitMs > 0) {
        SetTimeout(limitMs);
        StartTimer();
    }
    for (;;) {
        if (done())
            return Link::kOk;
        if (!Pump())
            return Link::kStopped;
        // Bytes that arrive are left in the port; the flag only woke the pass.
        m_rxFlag = false;
        if (m_stopFlag) {
            m_stopFlag = false; // the stop is taken by the wait it ended
            return Link::kStopped;
        }
        if (done())
            return Link::kOk;
        if ((limitMs > 0 && m_timedOut) || m_lineLost)
            return Link::kNoAnswer;
    }
}

LinkResult DeviceLink::ReceiveSome(QByteArray& chunk, int limitMs)
{
    chunk.clear();
    if (m_pumping)
        return Link::kStopped;
    m_stopFlag = false;
    StopTimer();
    m_timedOut = false;
    if (limitMs > 0) {
        SetTimeout(limitMs);
        StartTimer();
    }
    takeReceived();
    while (m_rxBuffer.isEmpty()) {
        m_rxFlag = false;
        if (!Pump())
            return Link::kStopped;
        if (m_stopFlag) {
            m_stopFlag = false;
            return Link::kStopped;
        }
        if ((limitMs > 0 && m_timedOut) || m_lineLost)
            return Link::kNoAnswer;
        if (m_rxFlag)
            takeReceived();
    }
    m_rxFlag = false;
    StopTimer();
    chunk.swap(m_rxBuffer);
    return Link::kOk;
}
