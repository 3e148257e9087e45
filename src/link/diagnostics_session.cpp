/*
 * Runs one pass of the device's diagnostics log over a shared DeviceLink. Run reopens the port,
 * logs in, picks the stream and passes each received piece through the splitter into parsed
 * records for the records callback, then stops the stream and leaves the menu. pause and close are
 * meant to be called while Run is blocked receiving: they set the flag the loop checks and stop
 * the link while the stream runs, so the loop wakes and ends.
 */
#include "link/diagnostics_session.h"

#include "link/device_link.h"

namespace {
constexpr int kLimitMs = 1000;
constexpr int kLoginTries = 3;
} // namespace

DiagnosticsSession::DiagnosticsSession(DeviceLink& link)
    : m_link(link)
{
}

void DiagnosticsSession::pause()
{
    // The flag is set before stopping the link, so the woken receive loop already sees why it
    // stopped.
    m_pause = true;
    if (m_streaming)
        m_link.stop();
}

void DiagnosticsSession::close()
{
    m_close = true;
    if (m_streaming)
        m_link.stop();
}

DiagnosticsSession::Result DiagnosticsSession::Run()
{
    m_pause = false;
    m_close = false;
    // The guard below clears m_running on every return from Run, early failures included.
    m_running = true;
    struct Running {
        bool& flag;
        ~Running() { flag = false; }
    } running { m_running };

    // Closing first drops any handle left from an earlier operation before the port is opened at
    // its path again.
    m_link.ClosePort();
    const QString path = m_link.PortPath();
    if (path.isEmpty() || !m_link.OpenPortAt(path))
        return PortNotOpened;
    m_link.SetTimeout(kLimitMs);

    m_link.PurgeRead();
    LinkResult r = Link::kNoAnswer;
    // Only silence is retried, up to three tries; any other answer, such as a wrong password, ends
    // the loop at once and Run answers NoAnswer.
    for (int i = 0; i < kLoginTries && r == Link::kNoAnswer; ++i)
        r = m_link.Login(DeviceLink::kServiceWord);
    if (r != Link::kOk)
        return NoAnswer;

    m_link.PurgeRead();
    m_link.WriteText("1\r");
    // The menu prompt coming back within 1000 ms confirms that the choice was taken.
    if (m_link.WaitForText("Your choice: ", kLimitMs) != Link::kOk)
        return NoAnswer;

    // Clearing drops any partial record left from an earlier run, so it is not joined to the new
    // stream's first piece.
    m_splitter.clear();
    m_streaming = true;
    // m_streaming is already true here, so a pause requested from inside this callback stops the
    // link.
    if (streaming)
        streaming();
    bool lost = false;
    while (!m_pause && !m_close) {
        QByteArray chunk;
        const LinkResult got = m_link.ReceiveSome(chunk);
        if (got == Link::kNoAnswer) {
            // The line is gone: nothing more will come, and the menu cannot be left.
            lost = true;
            break;
        }
        if (got != Link::kOk)
            continue; // stopped: the flags say why
        const QList<QByteArray> texts = m_splitter.feed(chunk);
        // Pieces are still fed to the splitter when nobody takes records, so later splits stay in
        // step.
        if (texts.isEmpty() || !records)
            continue;
        QList<LogRecord> parsed;
        parsed.reserve(texts.size());
        for (const QByteArray& text : texts)
            parsed.append(ParseLogRecord(text));
        records(parsed);
    }
    m_streaming = false;
    if (ending)
        ending();
    if (lost)
        return NoAnswer;

    m_link.PurgeRead();
    // Choice 3 ends the stream and brings the prompt back; choice 6 leaves the menu, confirmed by
    // its echo.
    m_link.WriteText("3\r");
    if (m_link.WaitForText("Your choice: ", kLimitMs) != Link::kOk)
        return NoAnswer;
    m_link.PurgeRead();
    m_link.WriteText("6\r");
    if (m_link.WaitForText("6\r", kLimitMs) != Link::kOk)
        return NoAnswer;
    // When both were requested, close wins.
    return m_close ? Closed : Paused;
}
