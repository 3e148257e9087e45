// The e-mail attachment of a 60-second message in each format: its size (counter "bytes";
// goals: MP3 at most 130 KB, Opus at most 100 KB) and the time to compress it from the WAV in
// memory (goal: at most 1 % of the message's length, 600 ms). The message is Russian speech
// from espeak-ng when it and sox are installed, repeated to a minute; otherwise a voiced
// synthetic signal with syllables and pauses.
#include "link/wav_format.h"
#include "mail/email_audio.h"

#include <QByteArray>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>
#include <benchmark/benchmark.h>
#include <cmath>
#include <numbers>

namespace {

constexpr int kRate = 8000;
constexpr int kSeconds = 60;

QByteArray wavOf(const QByteArray& pcm)
{
    return WavFormat::deviceHeader(std::uint32_t(pcm.size())) + pcm;
}

QByteArray spokenPcm()
{
    const QString espeak = QStandardPaths::findExecutable("espeak-ng");
    const QString sox = QStandardPaths::findExecutable("sox");
    QTemporaryDir dir;
    if (espeak.isEmpty() || sox.isEmpty() || !dir.isValid())
        return {};
    const QString spoken = dir.filePath("spoken.wav");
    const QString wav = dir.filePath("8k.wav");
    if (QProcess::execute(espeak,
            { "-v", "ru", "-w", spoken,
                "Здравствуйте. Это сообщение для отдела продаж. Пожалуйста, перезвоните мне сегодня "
                "после обеда по номеру двести пятнадцать, сорок семь, ноль три. Спасибо, до свидания." })
            != 0
        || QProcess::execute(sox, { spoken, "-r", "8000", "-b", "16", "-c", "1", wav }) != 0)
        return {};
    QFile file(wav);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    WavFormat format;
    if (WavFormat::read(bytes, format) != AudioResult::Ok)
        return {};
    return bytes.mid(format.dataOffset, format.frames * 2);
}

QByteArray syntheticPcm()
{
    QByteArray pcm(kRate * 2, '\0');
    for (int i = 0; i < kRate; ++i) {
        const double t = double(i) / kRate;
        const double syllables = std::max(0.0, std::sin(2 * std::numbers::pi * 4 * t));
        double voice = 0;
        for (int h = 1; h <= 20; ++h)
            voice += std::sin(2 * std::numbers::pi * 120 * h * t) / h;
        qToLittleEndian<qint16>(qint16(6000 * syllables * voice / 3), pcm.data() + 2 * i);
    }
    return pcm + QByteArray(kRate, '\0'); // a second of voice, half a second of pause
}

const QByteArray& minuteWav()
{
    static const QByteArray wav = [] {
        QByteArray piece = spokenPcm();
        if (piece.isEmpty())
            piece = syntheticPcm();
        QByteArray pcm;
        while (pcm.size() < kRate * 2 * kSeconds)
            pcm += piece;
        return wavOf(pcm.left(kRate * 2 * kSeconds));
    }();
    return wav;
}

void encodeMinute(benchmark::State& state, AudioFormat format)
{
    const QByteArray& wav = minuteWav();
    qsizetype size = 0;
    for (auto _ : state) {
        const std::optional<QByteArray> encoded = EmailAudio::encode(wav, format);
        if (!encoded) {
            state.SkipWithError("encoding failed");
            return;
        }
        size = encoded->size();
        benchmark::DoNotOptimize(encoded->constData());
    }
    state.counters["bytes"] = double(size);
    state.counters["KB"] = double(size) / 1000;
}

} // namespace

BENCHMARK_CAPTURE(encodeMinute, wav, AudioFormat::Wav)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(encodeMinute, mp3, AudioFormat::Mp3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(encodeMinute, opus, AudioFormat::Opus)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
