#pragma once

#include "link/diagnostics_log.h"

#include <functional>

class DeviceLink;

// One run of the diagnostics log: opens the port, logs in with the service word, chooses "1"
// (the stream), hands over the records until pause() or close(), then stops the stream ("3")
// and leaves the menu ("6"). The port is open only while it runs; the caller closes it.
class DiagnosticsSession {
public:
    explicit DiagnosticsSession(DeviceLink& link);

    enum Result {
        Paused = 0, // ended by "Стоп"
        Closed = 1, // ended by "Закрыть"
        PortNotOpened = 2,
        NoAnswer = 3, // no answer to the log-in or a menu choice, or the line was lost
    };

    // The stream runs: "Стоп" may be offered now.
    std::function<void()> streaming;
    // The stream has ended: the menu is being left.
    std::function<void()> ending;
    // The records of one received piece, in order.
    std::function<void(const QList<LogRecord>&)> records;

    Result Run();
    // "Стоп" and "Закрыть" (or a signal): the stream ends at once; the menu is still left.
    void pause();
    void close();
    bool running() const { return m_running; }
    bool closeRequested() const { return m_close; }

private:
    void endStream();

    DeviceLink& m_link;
    LogRecordSplitter m_splitter;
    bool m_pause = false;
    bool m_close = false;
    bool m_running = false;
    bool m_streaming = false;
};
