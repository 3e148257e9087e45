#pragma once

#include "link/audio_result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <cstdint>

// The sound of a WAV file held in memory: its PCM format and where its whole frames lie.
struct WavFormat {
    int channels = 0; // 1 or 2
    std::uint32_t sampleRate = 0; // frames per second, never 0
    int blockAlign = 0; // bytes per frame: channels x bytes per sample
    int bitsPerSample = 0; // 1..16; up to 8 are unsigned bytes, more are signed 16-bit words
    qsizetype dataOffset = 0; // first byte of the first frame
    qsizetype frames = 0; // whole frames present in the file, at least 1

    int bytesPerSample() const { return bitsPerSample <= 8 ? 1 : 2; }

    // Reads the header of a WAV file: "RIFF", "WAVE" at byte 8, a "fmt " chunk with format tag 1
    // and a "data" chunk after it; other chunks are skipped by their size, and a zero filler
    // byte after an odd-sized chunk is skipped too. A data chunk announcing more bytes than the
    // file holds keeps the frames that are there. Never reads outside `file`.
    // Answers NotRiffWave, NotPcm, Unreadable (empty, malformed or no frame), or Ok with `format` set.
    static AudioResult read(QByteArrayView file, WavFormat& format);

    // The 44-byte header of the WAV files made from device audio: PCM, one channel,
    // 8000 frames per second, 16 bits, `dataBytes` bytes of samples.
    static QByteArray deviceHeader(std::uint32_t dataBytes);
};
