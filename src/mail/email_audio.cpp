/*
 * Names the e-mail attachment formats and maps them to setting words, extensions and MIME types.
 * It also compresses a PCM WAV in memory to MP3 or Opus: the header is parsed, the frames are
 * reduced to 16-bit mono and passed to the encoder chosen by the format.
 */
#include "mail/email_audio.h"

#include "link/wav_format.h"
#include "mail/speech_encoders.h"
#include "model/cp1251.h"

#include <QtEndian>
#include <cstdint>
#include <vector>

namespace {

// The sound as 16-bit mono samples: 8-bit samples widened, two channels averaged.
std::vector<std::int16_t> monoSamples(const QByteArray& wav, const WavFormat& format)
{
    // One output sample per frame; the loop reads each frame at dataOffset plus frame times
    // blockAlign.
    std::vector<std::int16_t> samples(size_t(format.frames));
    const auto* data = reinterpret_cast<const uchar*>(wav.constData()) + format.dataOffset;
    const int width = format.bytesPerSample();
    for (qsizetype frame = 0; frame < format.frames; ++frame) {
        const uchar* at = data + frame * format.blockAlign;
        int sum = 0;
        for (int channel = 0; channel < format.channels; ++channel) {
            const uchar* sample = at + channel * width;
            // 8-bit PCM is unsigned around 128, so 255 gives 127*256 = 32512 and 0 gives -32768;
            // 16-bit samples are signed little-endian.
            sum += width == 1 ? (int(sample[0]) - 128) * 256 : int(qFromLittleEndian<qint16>(sample));
        }
        // Two channels are averaged with integer division that truncates toward zero: 3 and -2
        // give 0. Their sum always fits in an int.
        samples[size_t(frame)] = std::int16_t(sum / format.channels);
    }
    return samples;
}

} // namespace

namespace EmailAudio {

QString settingWord(AudioFormat format)
{
    switch (format) {
    case AudioFormat::Mp3:
        return QStringLiteral("mp3");
    case AudioFormat::Opus:
        return QStringLiteral("opus");
    case AudioFormat::Wav:
        // Breaks out to the shared return, so any other value also yields "wav".
        break;
    }
    return QStringLiteral("wav");
}

AudioFormat fromSetting(const QString& word)
{
    // Case and surrounding spaces are ignored: " MP3 " gives Mp3. Anything else, empty text
    // included, falls back to WAV.
    const QString w = word.trimmed().toLower();
    if (w == QLatin1String("mp3"))
        return AudioFormat::Mp3;
    if (w == QLatin1String("opus"))
        return AudioFormat::Opus;
    return AudioFormat::Wav;
}

QString extension(AudioFormat format)
{
    return QLatin1Char('.') + settingWord(format);
}

QByteArray mimeTypeOf(const QString& fileName)
{
    const QString name = fileName.toLower();
    if (name.endsWith(QLatin1String(".mp3")))
        return "audio/mpeg";
    if (name.endsWith(QLatin1String(".opus")) || name.endsWith(QLatin1String(".ogg")))
        return "audio/ogg";
    return "audio/wav";
}

bool isAttachmentName(const QString& fileName)
{
    // True exactly when stemOf stripped a known suffix; the match ignores case, so "a.WAV" counts.
    return stemOf(fileName) != fileName;
}

QString stemOf(const QString& fileName)
{
    for (const AudioFormat format : { AudioFormat::Wav, AudioFormat::Mp3, AudioFormat::Opus }) {
        const QString suffix = extension(format);
        if (fileName.endsWith(suffix, Qt::CaseInsensitive))
            return fileName.left(fileName.size() - suffix.size());
    }
    return fileName;
}

std::optional<QByteArray> encode(const QByteArray& wav, AudioFormat format, QByteArray* error)
{
    // WAV returns the input unchecked, even if it is not a valid WAV.
    if (format == AudioFormat::Wav)
        return wav;
    WavFormat sound;
    if (WavFormat::read(wav, sound) != AudioResult::Ok) {
        if (error)
            *error = CP("файл не является звуком WAV в формате PCM");
        return std::nullopt;
    }
    const std::vector<std::int16_t> samples = monoSamples(wav, sound);
    QByteArray out;
    QByteArray problem;
    // Only Mp3 and Opus reach here, so anything not Mp3 goes to the Opus encoder.
    const bool ok = format == AudioFormat::Mp3
        ? SpeechEncoders::mp3(samples, int(sound.sampleRate), out, problem)
        : SpeechEncoders::opus(samples, int(sound.sampleRate), out, problem);
    if (!ok) {
        if (error)
            *error = problem;
        return std::nullopt;
    }
    return out;
}

} // namespace EmailAudio
