/*
 * Feeds a PcmOutput with audio that ProgressiveAudio decodes while the transfer is still arriving.
 * Transfer callbacks append data and call pump(), and a 20 ms timer also calls pump() while
 * playing. m_fed counts the bytes handed to the output, so the heard position is m_fed minus what
 * the output still holds. m_holding gates pump(): it stays set until canPlayFrom() or enough audio
 * ahead lets playing go on. It is set again after a move, a restarted transfer or running dry.
 */
#include "ui/kit/progressive_player.h"

#include <QElapsedTimer>
#include <QTimer>

namespace {

constexpr int kFeedIntervalMs = 20;
// 16000 / 1000 = 16 bytes per millisecond, that is, 8 two-byte samples.
constexpr qint64 kBytesPerMs = PcmOutput::kBytesPerSecond / 1000;
// A move within what has arrived plays at once when this much lies ahead of it.
constexpr qint64 kAheadBytes = ProgressiveAudio::kMarginBytes * ProgressiveAudio::kPcmBytesPerDeviceByte;

qint64 wallClock()
{
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed();
}

} // namespace

ProgressivePlayer::ProgressivePlayer(std::unique_ptr<PcmOutput> output, Clock clock, QObject* parent)
    : QObject(parent)
    , m_output(std::move(output))
    , m_clock(std::move(clock))
    , m_feed(new QTimer(this))
{
    m_feed->setInterval(kFeedIntervalMs);
    connect(m_feed, &QTimer::timeout, this, &ProgressivePlayer::pump);
}

ProgressivePlayer::~ProgressivePlayer()
{
    // Stops the feed timer and closes the output before the members are destroyed.
    close();
}

qint64 ProgressivePlayer::now() const
{
    return m_clock ? m_clock() : wallClock();
}

bool ProgressivePlayer::open(const QString&)
{
    // Reopening ends any earlier session and clears the earlier error.
    close();
    m_errorNumber = 0;
    m_errorText.clear();
    if (!m_output->open()) {
        m_errorNumber = 6;
        m_errorText = m_output->errorText();
        return false;
    }
    m_audio.begin(-1);
    m_open = true;
    m_heard = false;
    m_ranDry = false;
    m_dryRuns = 0;
    m_fed = 0;
    return true;
}

void ProgressivePlayer::close()
{
    m_feed->stop();
    if (m_open)
        m_output->close();
    m_open = false;
    m_playing = false;
    m_paused = false;
    m_holding = false;
    m_fed = 0;
}

void ProgressivePlayer::play()
{
    // Already playing and not paused: nothing to do. From a pause the output resumes without
    // holding; from stopped, playing holds until enough audio is there.
    if (!m_open || (m_playing && !m_paused))
        return;
    if (m_paused) {
        m_paused = false;
        m_output->resume();
    } else {
        m_playing = true;
        m_holding = true;
    }
    m_feed->start();
    pump();
}

void ProgressivePlayer::pause()
{
    if (!m_playing || m_paused)
        return;
    m_paused = true;
    m_output->suspend();
    m_feed->stop();
}

void ProgressivePlayer::stop()
{
    if (!m_open)
        return;
    m_feed->stop();
    m_output->discard();
    // The output may still be suspended from a pause; resuming it lets the next play() write at
    // once.
    m_output->resume();
    m_playing = false;
    m_paused = false;
    m_holding = false;
    m_fed = 0;
}

WavPlayer::State ProgressivePlayer::state() const
{
    if (!m_open)
        return State::Closed;
    if (!m_playing)
        return State::Stopped;
    return m_paused ? State::Paused : State::Playing;
}

qint64 ProgressivePlayer::lengthMs() const
{
    return m_open ? m_audio.pcmTotal() / kBytesPerMs : 0;
}

qint64 ProgressivePlayer::positionMs() const
{
    if (!m_open)
        return 0;
    // Heard bytes are fed bytes minus queued bytes. Example: 32000 fed and 8000 queued give 24000
    // / 16 = 1500 ms.
    return qMax(qint64(0), m_fed - m_output->queued()) / kBytesPerMs;
}

void ProgressivePlayer::setPositionMs(qint64 position)
{
    if (!m_open)
        return;
    // The position is clamped into the decoded length and rounded down to an even byte, so no
    // sample is split. Example: 100 ms gives 1600 bytes.
    const qint64 bytes
        = qBound(qint64(0), position * kBytesPerMs, qMax(qint64(0), m_audio.pcmTotal())) & ~qint64(1);
    // A continue after a pause names the position the track bar showed, which stands for the
    // position to a thousandth of the length: nothing queued is dropped for that.
    const qint64 tolerance = (m_audio.pcmTotal() / 1000 + kBytesPerMs) & ~qint64(1);
    // Example tolerance for a 160000-byte message: 160 + 16 = 176 bytes, about 11 ms.
    if (m_paused && qAbs(bytes - (m_fed - m_output->queued())) <= tolerance)
        return;
    // The new position waits behind m_holding; pump() starts it once it is reachable.
    m_output->discard();
    m_fed = bytes;
    if (m_playing)
        m_holding = true;
}

int ProgressivePlayer::arrivedPermille() const
{
    const qint64 total = m_audio.pcmTotal();
    if (total <= 0)
        return 0;
    // Example: 40000 of 160000 bytes gives 250.
    return int(qBound(qint64(0), qint64(m_audio.pcm().size()) * 1000 / total, qint64(1000)));
}

void ProgressivePlayer::transferStarted(const QByteArray&, qint64 length)
{
    // A second transfer within one download replaces the first (whose audio turned out not
    // to be the message's): the message plays from its start again once enough has arrived.
    const bool again = m_audio.received() > 0 || m_audio.ended();
    m_audio.begin(length);
    if (again && m_open) {
        m_output->discard();
        m_fed = 0;
        m_heard = false;
        m_ranDry = false;
        if (m_playing)
            m_holding = true;
    }
    // Keeps a position left from earlier within the new length.
    m_fed = qMin(m_fed, m_audio.pcmTotal());
}

void ProgressivePlayer::transferData(QByteArrayView data)
{
    m_audio.append(data, now());
    pump();
}

void ProgressivePlayer::transferEnded(bool complete)
{
    m_audio.end(complete);
    pump();
}

void ProgressivePlayer::finish()
{
    m_feed->stop();
    m_output->discard();
    m_playing = false;
    m_paused = false;
    m_holding = false;
    m_fed = 0;
}

void ProgressivePlayer::pump()
{
    if (!m_open || !m_playing || m_paused)
        return;
    const QByteArray& pcm = m_audio.pcm();
    if (m_holding) {
        // Once the message has been heard and has not run dry, a position with kAheadBytes of
        // audio beyond it plays at once. Otherwise canPlayFrom() decides, and it is given the
        // position in device bytes.
        const bool within = m_heard && !m_ranDry && m_fed + kAheadBytes <= pcm.size();
        if (!within && !m_audio.canPlayFrom(m_fed / ProgressiveAudio::kPcmBytesPerDeviceByte))
            return;
        m_holding = false;
        m_ranDry = false;
        m_heard = true;
    }
    if (m_fed < pcm.size())
        m_fed += m_output->write(QByteArrayView(pcm).sliced(m_fed));
    // Still feeding or still sounding: neither finished nor dry.
    if (m_fed < pcm.size() || m_output->queued() > 0)
        return;
    // Everything that has arrived is heard.
    if (m_audio.ended() || (m_audio.size() >= 0 && m_fed >= m_audio.pcmTotal())) {
        finish();
        return;
    }
    // Otherwise the playing has caught up with the arrival, so it holds and counts a dry run.
    m_holding = true;
    m_ranDry = true;
    ++m_dryRuns;
}
