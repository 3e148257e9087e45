#pragma once

#include <QByteArray>
#include <QList>
#include <QtEndian>
#include <cstdint>
#include <optional>

// Builds WAV files byte by byte for tests, including malformed ones.
namespace WavBuilder {

inline QByteArray le16(std::uint16_t v)
{
    QByteArray b(2, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

inline QByteArray le32(std::uint32_t v)
{
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

// A chunk with its header; `announced` replaces the true size in the header when given.
inline QByteArray chunk(const char* id, const QByteArray& body, std::optional<std::uint32_t> announced = {})
{
    return QByteArray(id, 4) + le32(announced.value_or(std::uint32_t(body.size()))) + body;
}

// The 16 bytes of a format chunk body.
inline QByteArray fmtBody(int tag, int channels, std::uint32_t rate, int blockAlign, int bits)
{
    return le16(tag) + le16(channels) + le32(rate) + le32(rate * std::uint32_t(blockAlign)) + le16(blockAlign)
        + le16(bits);
}

inline QByteArray fmt(int tag, int channels, std::uint32_t rate, int blockAlign, int bits)
{
    return chunk("fmt ", fmtBody(tag, channels, rate, blockAlign, bits));
}

// "RIFF", size, "WAVE", then the chunks as given.
inline QByteArray riff(const QByteArray& chunks)
{
    return "RIFF" + le32(chunks.size() + 4) + "WAVE" + chunks;
}

inline QByteArray samples16(const QList<int>& values)
{
    QByteArray b;
    for (int v : values)
        b += le16(std::uint16_t(std::int16_t(v)));
    return b;
}

// A well-formed 16-bit PCM file; for two channels the values are interleaved.
inline QByteArray pcm16(const QList<int>& values, std::uint32_t rate = 8000, int channels = 1)
{
    return riff(fmt(1, channels, rate, 2 * channels, 16) + chunk("data", samples16(values)));
}

// A well-formed 8-bit PCM file of unsigned bytes.
inline QByteArray pcm8(const QByteArray& bytes, std::uint32_t rate = 8000, int channels = 1)
{
    return riff(fmt(1, channels, rate, channels, 8) + chunk("data", bytes));
}

} // namespace WavBuilder
