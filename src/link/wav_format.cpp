#include "link/wav_format.h"

#include <QtEndian>

namespace {

constexpr qsizetype kChunkHeader = 8;
constexpr qsizetype kFmtMinimum = 16;

std::uint16_t u16(const char* p)
{
    return qFromLittleEndian<std::uint16_t>(p);
}
std::uint32_t u32(const char* p)
{
    return qFromLittleEndian<std::uint32_t>(p);
}

// Moves `pos` from the header of a chunk of `size` bytes to the next chunk. False when the
// chunk runs past the end of the file, so that nothing can follow it.
bool skipChunk(QByteArrayView file, qsizetype& pos, std::uint32_t size)
{
    if (static_cast<std::uint64_t>(size) > static_cast<std::uint64_t>(file.size() - pos - kChunkHeader))
        return false;
    pos += kChunkHeader + size;
    // Chunks are meant to keep an even length with a filler byte; some writers leave the
    // filler out. A chunk name never starts with a zero byte, so a zero here is the filler.
    if ((size & 1) && pos < file.size() && file[pos] == '\0')
        ++pos;
    return true;
}

// Walks the chunks of a RIFF body from `pos`, looking for the chunk `id`. On success `pos`
// is the chunk's header and `size` its announced size.
bool findChunk(QByteArrayView file, const char* id, qsizetype& pos, std::uint32_t& size)
{
    while (file.size() - pos >= kChunkHeader) {
        const char* header = file.data() + pos;
        size = u32(header + 4);
        if (QByteArrayView(header, 4) == QByteArrayView(id, 4))
            return true;
        if (!skipChunk(file, pos, size))
            return false;
    }
    return false;
}

} // namespace

AudioResult WavFormat::read(QByteArrayView file, WavFormat& format)
{
    format = WavFormat();
    if (file.isEmpty())
        return AudioResult::Unreadable;
    if (file.size() < 12 || file.first(4) != "RIFF" || file.sliced(8, 4) != "WAVE")
        return AudioResult::NotRiffWave;

    qsizetype pos = 12;
    std::uint32_t size = 0;
    if (!findChunk(file, "fmt ", pos, size))
        return AudioResult::Unreadable;
    if (size < kFmtMinimum || file.size() - pos - kChunkHeader < kFmtMinimum)
        return AudioResult::Unreadable;
    const char* fmt = file.data() + pos + kChunkHeader;
    if (u16(fmt) != 1)
        return AudioResult::NotPcm;
    WavFormat f;
    f.channels = u16(fmt + 2);
    f.sampleRate = u32(fmt + 4);
    f.blockAlign = u16(fmt + 12);
    f.bitsPerSample = u16(fmt + 14);
    if (f.bitsPerSample > 16)
        return AudioResult::NotPcm;
    if (f.channels < 1 || f.channels > 2 || f.sampleRate == 0
        || f.blockAlign != f.channels * f.bytesPerSample())
        return AudioResult::Unreadable;

    // The data chunk comes after the format chunk.
    if (!skipChunk(file, pos, size))
        return AudioResult::Unreadable;
    if (!findChunk(file, "data", pos, size))
        return AudioResult::Unreadable;
    f.dataOffset = pos + kChunkHeader;
    const qsizetype present = std::min<qsizetype>(size, file.size() - f.dataOffset);
    f.frames = present / f.blockAlign;
    if (f.frames == 0)
        return AudioResult::Unreadable;
    format = f;
    return AudioResult::Ok;
}

QByteArray WavFormat::deviceHeader(std::uint32_t dataBytes)
{
    QByteArray header(44, '\0');
    char* p = header.data();
    auto put16 = [&p](std::uint16_t v, int at) { qToLittleEndian(v, p + at); };
    auto put32 = [&p](std::uint32_t v, int at) { qToLittleEndian(v, p + at); };
    memcpy(p, "RIFF", 4);
    put32(dataBytes + 36, 4);
    memcpy(p + 8, "WAVEfmt ", 8);
    put32(16, 16);
    put16(1, 20); // PCM
    put16(1, 22); // one channel
    put32(8000, 24);
    put32(16000, 28); // bytes per second
    put16(2, 32); // block align
    put16(16, 34);
    memcpy(p + 36, "data", 4);
    put32(dataBytes, 40);
    return header;
}
