#pragma once

#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

// A sound output fed with 16-bit little-endian mono samples at 8000 a second, as the program
// decodes them: the feeder writes what the output has room for and learns how much is still
// queued to be heard.
class PcmOutput {
public:
    static constexpr int kBytesPerSecond = 16000;

    virtual ~PcmOutput() = default;

    // Opens the sound device; false with errorText() when there is none that plays such sound.
    virtual bool open() = 0;
    virtual void close() = 0;
    // Queues the first samples of `pcm` that fit; answers the bytes taken.
    virtual qint64 write(QByteArrayView pcm) = 0;
    // Bytes queued and not yet heard.
    virtual qint64 queued() const = 0;
    // Drops what is queued.
    virtual void discard() = 0;
    virtual void suspend() = 0;
    virtual void resume() = 0;
    virtual QString errorText() const = 0;
};
