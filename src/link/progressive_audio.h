#pragma once

#include "link/adpcm_state.h"

#include <QByteArray>
#include <QByteArrayView>

// Device audio decoded as it arrives: the samples of a message file whose transfer is under
// way, and when playing may start so that the rest arrives before it is needed.
//
// The samples are those of the WAV file the finished transfer becomes (16-bit little-endian
// mono, 8000 per second, four bytes of samples for each byte of device audio), whatever the
// pieces the bytes come in.
//
// Playing from a point uses 4000 bytes of device audio a second; the line brings them at its
// own rate, measured on the transfer itself. Started when received >= size - rate x (size -
// from) / 4000 plus a margin, the playing reaches the end of the message no earlier than the
// last byte arrives, with the margin for the blocks arriving whole rather than evenly.
class ProgressiveAudio {
public:
    static constexpr int kDeviceBytesPerSecond = 4000;
    static constexpr int kPcmBytesPerDeviceByte = 4;
    // One block of the transfer.
    static constexpr qint64 kMarginBytes = 1024;

    // A file of `size` device bytes (-1: not known) begins; what was decoded is dropped.
    void begin(qint64 size);
    // The next bytes of the file, arriving at `nowMs` (any steady clock).
    void append(QByteArrayView adpcm, qint64 nowMs);
    // The transfer has ended.
    void end(bool complete);

    qint64 size() const { return m_size; }
    qint64 received() const { return m_received; }
    bool ended() const { return m_ended; }
    bool complete() const { return m_complete; }
    // The samples decoded so far.
    const QByteArray& pcm() const { return m_pcm; }
    // The samples the whole message will have (those decoded so far while the size is not
    // known).
    qint64 pcmTotal() const;

    // Device bytes a second, measured from the first piece to the last; 0 until two pieces
    // have arrived at different times.
    double rate() const;
    // Whether playing from device byte `from` may start now and run to the end without
    // waiting: true once everything has arrived or the transfer has ended.
    bool canPlayFrom(qint64 from) const;

private:
    AdpcmState m_state;
    QByteArray m_pcm;
    qint64 m_size = -1;
    qint64 m_received = 0;
    qint64 m_firstBytes = 0;
    qint64 m_firstMs = -1;
    qint64 m_lastMs = -1;
    bool m_ended = false;
    bool m_complete = false;
};
