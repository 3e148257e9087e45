/*
 * Decodes device ADPCM into 16-bit PCM as pieces arrive and judges, from the rate measured on the
 * transfer, whether playing can start without outrunning it; begin resets everything for the next
 * file.
 */
#include "link/progressive_audio.h"

#include <QtEndian>

void ProgressiveAudio::begin(qint64 size)
{
    m_state = AdpcmState();
    m_pcm.clear();
    m_size = size;
    if (size > 0)
        m_pcm.reserve(size * kPcmBytesPerDeviceByte);
    m_received = 0;
    m_firstBytes = 0;
    m_firstMs = -1;
    m_lastMs = -1;
    m_ended = false;
    m_complete = false;
}

void ProgressiveAudio::append(QByteArrayView adpcm, qint64 nowMs)
{
    if (m_ended || adpcm.isEmpty())
        return;
    const qsizetype at = m_pcm.size();
    m_pcm.resize(at + adpcm.size() * kPcmBytesPerDeviceByte);
    uchar* out = reinterpret_cast<uchar*>(m_pcm.data()) + at;
    for (const char byte : adpcm) {
        const unsigned code = static_cast<quint8>(byte);
        // The first sample in the high nibble.
        qToLittleEndian<qint16>(m_state.decode(code >> 4), out);
        qToLittleEndian<qint16>(m_state.decode(code & 0x0f), out + 2);
        out += 4;
    }
    // The first piece's bytes are left out of rate, since they arrived at the start of the
    // measured interval rather than during it.
    if (m_firstMs < 0) {
        m_firstMs = nowMs;
        m_firstBytes = adpcm.size();
    }
    m_lastMs = nowMs;
    m_received += adpcm.size();
}

void ProgressiveAudio::end(bool complete)
{
    m_ended = true;
    m_complete = complete;
}

qint64 ProgressiveAudio::pcmTotal() const
{
    // The larger of the announced and the decoded sizes, in case more arrives than was announced.
    return m_size >= 0 ? qMax(m_size * kPcmBytesPerDeviceByte, qint64(m_pcm.size())) : m_pcm.size();
}

double ProgressiveAudio::rate() const
{
    if (m_firstMs < 0 || m_lastMs <= m_firstMs)
        return 0.0;
    return double(m_received - m_firstBytes) * 1000.0 / double(m_lastMs - m_firstMs);
}

bool ProgressiveAudio::canPlayFrom(qint64 from) const
{
    if (m_ended || (m_size >= 0 && m_received >= m_size))
        return true;
    if (m_size < 0)
        return false;
    from = qBound(qint64(0), from, m_size);
    // For size 40000, from 0 and rate 2000: needed = 40000 - 2000 x 40000 / 4000 = 20000, so
    // playing starts at 21024 bytes received; with rate 0 it waits for everything.
    const double needed = double(m_size) - rate() * double(m_size - from) / kDeviceBytesPerSecond;
    return double(m_received) >= qMax(needed, double(from)) + kMarginBytes;
}
