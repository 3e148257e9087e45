/*
 * Converts between device ADPCM and WAV. Decoding writes a device WAV header, then 16-bit samples
 * from one AdpcmState. Encoding reads the WAV format and picks one of four templates by sample
 * size and channel count. It feeds frames through AudioResampler into CodePacker, which encodes
 * and packs the codes. The file wrappers read the whole input, convert it in memory and write
 * through QSaveFile.
 */
#include "link/audio_codec.h"

#include "link/adpcm_state.h"
#include "link/audio_resampler.h"
#include "link/wav_format.h"

#include <QFile>
#include <QSaveFile>
#include <QtEndian>
#include <cstdint>
#include <limits>

namespace {

// Largest device file whose WAV still has 32-bit chunk sizes.
constexpr qsizetype kMaxAdpcmBytes = (std::numeric_limits<std::uint32_t>::max() - 36) / 4;

// Value of one frame: 8-bit samples are unsigned and scaled to 16 bits; two channels are added.
template <int Bytes, int Channels> double frameValue(const uchar* frame)
{
    // 8-bit samples are centred on 128, so a byte of 200 becomes (200 - 128) * 256 = 18432.
    auto channel = [](const uchar* p) -> double {
        if constexpr (Bytes == 1)
            return (int(p[0]) - 128) * 256.0;
        else
            return qFromLittleEndian<std::int16_t>(p);
    };
    if constexpr (Channels == 1)
        return channel(frame);
    else
        return channel(frame) + channel(frame + Bytes);
}

// Collects codes two to a byte, the first in the high nibble.
class CodePacker {
public:
    // The buffer is at least 16 bytes, so doubling it later never starts from zero.
    explicit CodePacker(qsizetype expectedBytes)
        : m_out(std::max<qsizetype>(expectedBytes, 16), Qt::Uninitialized)
    {
    }

    void operator()(int sample)
    {
        const unsigned code = m_state.encode(sample);
        // The first code of a pair is held until its partner arrives, so a trailing odd code never
        // reaches the buffer.
        if (!m_half) {
            m_high = code << 4;
            m_half = true;
            return;
        }
        m_half = false;
        // The buffer doubles when the size estimate fell short.
        if (m_size == m_out.size())
            m_out.resize(m_out.size() * 2);
        m_out.data()[m_size++] = static_cast<char>(m_high | code);
    }

    QByteArray take()
    {
        // This drops the reserved but unwritten tail.
        m_out.truncate(m_size);
        return std::move(m_out);
    }

private:
    QByteArray m_out;
    qsizetype m_size = 0;
    AdpcmState m_state;
    unsigned m_high = 0;
    bool m_half = false;
};

template <int Bytes, int Channels> QByteArray encode(QByteArrayView wav, const WavFormat& format)
{
    // Frames are read at dataOffset, and each frame is blockAlign bytes apart.
    const auto* data = reinterpret_cast<const uchar*>(wav.data()) + format.dataOffset;
    const qsizetype align = format.blockAlign;
    // Two codes fit in a byte. For example, 44100 frames at 44100 Hz make 8000 codes, so the
    // estimate is 4000 bytes. The cap keeps the cast in range, and the extra 16 bytes are slack.
    const double expected = double(format.frames) * AudioResampler::kDeviceRate / format.sampleRate / 2;
    CodePacker packer(static_cast<qsizetype>(std::min(expected, double(1 << 30))) + 16);
    AudioResampler::run(
        format.sampleRate, format.frames,
        [data, align](std::ptrdiff_t i) { return frameValue<Bytes, Channels>(data + i * align); }, packer);
    return packer.take();
}

AudioResult readFile(const QString& path, QByteArray& data)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return AudioResult::Unreadable;
    data = file.readAll();
    // readAll has no failure return of its own, so the device error is checked afterwards.
    return file.error() == QFileDevice::NoError ? AudioResult::Ok : AudioResult::Unreadable;
}

// Writes beside the target under a temporary name and renames it into place at the end.
AudioResult writeFile(const QString& path, const QByteArray& data)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return AudioResult::WriteFailed;
    if (file.write(data) != data.size()) {
        // Cancelling discards the temporary file, so the target keeps its old contents.
        file.cancelWriting();
        return AudioResult::WriteFailed;
    }
    return file.commit() ? AudioResult::Ok : AudioResult::WriteFailed;
}

} // namespace

AudioResult adpcmToWavData(QByteArrayView adpcm, QByteArray& wav)
{
    const qsizetype n = adpcm.size();
    // Each input byte yields 4 bytes of PCM, and the RIFF size adds 36. A larger input would
    // overflow 32-bit sizes.
    if (n > kMaxAdpcmBytes)
        return AudioResult::Unreadable;
    const auto dataBytes = static_cast<std::uint32_t>(4 * n);
    wav = WavFormat::deviceHeader(dataBytes);
    // The samples follow directly after the 44-byte header.
    wav.resize(44 + qsizetype(dataBytes));
    auto* out = reinterpret_cast<uchar*>(wav.data()) + 44;
    const auto* in = reinterpret_cast<const uchar*>(adpcm.data());
    // A new state (0, 0) matches the device, which codes each file from that state.
    AdpcmState state;
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned byte = in[i];
        qToLittleEndian<std::int16_t>(state.decode(byte >> 4), out);
        qToLittleEndian<std::int16_t>(state.decode(byte & 15), out + 2);
        out += 4;
    }
    return AudioResult::Ok;
}

AudioResult wavToAdpcmData(QByteArrayView wav, QByteArray& adpcm)
{
    WavFormat format;
    const AudioResult result = WavFormat::read(wav, format);
    if (result != AudioResult::Ok)
        return result;
    // Any channel count other than 2 is read as mono.
    const bool stereo = format.channels == 2;
    // Each sample format gets its own template, so the per-frame read has no runtime branch on
    // format.
    if (format.bytesPerSample() == 1)
        adpcm = stereo ? encode<1, 2>(wav, format) : encode<1, 1>(wav, format);
    else
        adpcm = stereo ? encode<2, 2>(wav, format) : encode<2, 1>(wav, format);
    return AudioResult::Ok;
}

// The steps are read, convert and write, and the first failure is returned unchanged.
AudioResult AdpcmToWav(const QString& adpcmPath, const QString& wavPath)
{
    QByteArray adpcm;
    AudioResult result = readFile(adpcmPath, adpcm);
    if (result != AudioResult::Ok)
        return result;
    QByteArray wav;
    result = adpcmToWavData(adpcm, wav);
    if (result != AudioResult::Ok)
        return result;
    return writeFile(wavPath, wav);
}

AudioResult WavToAdpcm(const QString& wavPath, const QString& adpcmPath)
{
    QByteArray wav;
    AudioResult result = readFile(wavPath, wav);
    if (result != AudioResult::Ok)
        return result;
    QByteArray adpcm;
    result = wavToAdpcmData(wav, adpcm);
    if (result != AudioResult::Ok)
        return result;
    return writeFile(adpcmPath, adpcm);
}
