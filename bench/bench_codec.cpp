// Device audio conversion: a 10-minute device file (2.4 MB) decoded to WAV and the WAV coded
// back, through the file entry points and in memory, beside ffmpeg doing the same job as a
// whole process (its "adpcm_ima_ssi" codec has the same code layout; the device file is fed
// to it behind a 14-byte KVAG header). All times are wall-clock.
#include "link/audio_codec.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <numbers>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

// The parent's environment, handed to each spawned ffmpeg so it runs with the same variables as
// the benchmark.
extern char** environ;

namespace {

// Length of the main test signal. At 8000 samples per second it gives 8000 * 600 + 1 = 4,800,001
// frames.
constexpr int kSeconds = 600;

// Little-endian field builders. The WAV and KVAG headers are put together by concatenating their
// results.
QByteArray le32(std::uint32_t v)
{
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

QByteArray le16(std::uint16_t v)
{
    QByteArray b(2, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

// Any failure to open or to write every byte aborts the run, so no benchmark ever reads a partial
// input file.
void writeFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
        std::abort();
}

// A voice-like test signal: a slow sweep through the voice band, syllable-like envelope, noise.
QByteArray signalWav(int rate, int channels, int seconds)
{
    // One frame more than whole seconds. For mono at 8000 Hz that is 4,800,001 frames of 2 bytes,
    // or 9,600,002 data bytes.
    const qsizetype frames = qsizetype(rate) * seconds + 1;
    QByteArray data(frames * 2 * channels, Qt::Uninitialized);
    char* out = data.data();
    std::uint32_t seed = 1;
    double phase = 0;
    for (qsizetype i = 0; i < frames; ++i) {
        const double t = double(i) / rate;
        // The phase is accumulated rather than computed from t. The frequency then sweeps between
        // 50 and 550 Hz with no jumps in the waveform.
        phase += 2 * std::numbers::pi * (300 + 250 * std::sin(t * 0.7)) / rate;
        // A fixed-seed linear congruential step, so the noise is the same on every run. seed >> 16
        // lies in 0..65535, which maps to [-1, 1) before scaling by 1500.
        seed = seed * 1664525u + 1013904223u;
        // The envelope runs from 0.1 to 1.0 three times a second. The peak is 12000 + 1500 =
        // 13500, so the int16 cast cannot overflow.
        const double envelope = 0.55 + 0.45 * std::sin(2 * std::numbers::pi * 3 * t);
        const double v = 12000 * envelope * std::sin(phase) + 1500 * ((int(seed >> 16) - 32768) / 32768.0);
        for (int c = 0; c < channels; ++c) {
            qToLittleEndian<std::int16_t>(std::int16_t(v), out);
            out += 2;
        }
    }
    // A 44-byte PCM header. The RIFF size is 36 plus the data size, and the byte rate is rate *
    // blockAlign, e.g. 44100 * 4 = 176400 for the stereo file.
    const std::uint32_t blockAlign = 2 * channels;
    return "RIFF" + le32(std::uint32_t(36 + data.size())) + "WAVEfmt " + le32(16) + le16(1) + le16(channels)
        + le32(rate) + le32(rate * blockAlign) + le16(blockAlign) + le16(16) + "data" + le32(data.size())
        + data;
}

struct Files {
    QTemporaryDir dir;
    QString ffmpeg;
    QByteArray adpcm; // the 10-minute device file
    QByteArray wav; // the same decoded
    QByteArray wav44; // one minute at 44100 Hz stereo
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
};

const Files& files()
{
    // Built once on the first call; any benchmark may come first. The encode input is the decode
    // of the encoded signal, not the raw signal. A failed conversion aborts, since every benchmark
    // depends on these buffers.
    static const std::unique_ptr<Files> f = [] {
        auto f = std::make_unique<Files>();
        f->ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
        if (wavToAdpcmData(signalWav(8000, 1, kSeconds), f->adpcm) != AudioResult::Ok
            || adpcmToWavData(f->adpcm, f->wav) != AudioResult::Ok)
            std::abort();
        f->wav44 = signalWav(44100, 2, 60);
        writeFile(f->path("device.lxm"), f->adpcm);
        // "KVAG", the 4-byte data size, the 4-byte rate 8000 and a zero 16-bit field make the
        // 14-byte header that ffmpeg's kvag demuxer reads before the unchanged device bytes.
        writeFile(f->path("device.kvag"), "KVAG" + le32(f->adpcm.size()) + le32(8000) + le16(0) + f->adpcm);
        writeFile(f->path("device.wav"), f->wav);
        writeFile(f->path("stereo44100.wav"), f->wav44);
        return f;
    }();
    return *f;
}

// Runs a program to its end with its output streams closed; answers its exit status.
int runProcess(const std::vector<std::string>& args)
{
    // argv points into the caller's strings, which outlive the spawn, and ends with the null entry
    // posix_spawn requires.
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // All three standard streams go to /dev/null, so ffmpeg's output never mixes with the
    // benchmark report. posix_spawn does no PATH search, so argv[0] must be the full path that
    // findExecutable returned.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // A failed spawn and a child killed by a signal both answer -1. The caller treats any nonzero
    // status as a failure.
    if (spawned != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void runFfmpeg(benchmark::State& state, std::vector<std::string> args)
{
    const Files& f = files();
    if (f.ffmpeg.isEmpty()) {
        state.SkipWithError("ffmpeg is not installed");
        return;
    }
    // The program path and its quiet flags go in front. "-y" lets each iteration overwrite the
    // previous output file.
    args.insert(
        args.begin(), { f.ffmpeg.toStdString(), "-hide_banner", "-nostdin", "-loglevel", "error", "-y" });
    // RUSAGE_CHILDREN only counts children that have ended and been waited for. The difference
    // across the loop is therefore the CPU time of exactly these ffmpeg runs.
    rusage before {};
    getrusage(RUSAGE_CHILDREN, &before);
    for (auto _ : state) {
        if (runProcess(args) != 0) {
            state.SkipWithError("ffmpeg failed");
            return;
        }
    }
    rusage after {};
    getrusage(RUSAGE_CHILDREN, &after);
    // Converts to milliseconds, e.g. 1 s and 500000 µs give 1500 ms.
    auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    const double cpu = ms(after.ru_utime) - ms(before.ru_utime) + ms(after.ru_stime) - ms(before.ru_stime);
    state.counters["ffmpeg_cpu_ms"] = benchmark::Counter(cpu / double(state.iterations()));
}

// Every codec benchmark reports the device file's size per iteration. Decode and encode
// throughputs are then in the same bytes.
void setBytes(benchmark::State& state, qsizetype bytes)
{
    state.SetBytesProcessed(state.iterations() * bytes);
}

// Decoding: device file to WAV.

void BM_AdpcmToWav_File(benchmark::State& state)
{
    const Files& f = files();
    const QString in = f.path("device.lxm");
    const QString out = f.path("ours.wav");
    // The file entry points are timed with their reading and writing of files included.
    for (auto _ : state) {
        if (AdpcmToWav(in, out) != AudioResult::Ok)
            state.SkipWithError("conversion failed");
    }
    setBytes(state, f.adpcm.size());
}

void BM_AdpcmToWav_Memory(benchmark::State& state)
{
    const Files& f = files();
    QByteArray wav;
    for (auto _ : state) {
        // The output buffer is reused across iterations. Its data pointer is escaped so the
        // conversion is not optimised away.
        adpcmToWavData(f.adpcm, wav);
        benchmark::DoNotOptimize(wav.data());
    }
    setBytes(state, f.adpcm.size());
}

void BM_Ffmpeg_Decode(benchmark::State& state)
{
    const Files& f = files();
    // ffmpeg reads the KVAG-wrapped copy, because the bare device file has no header it
    // recognises.
    runFfmpeg(state,
        { "-f", "kvag", "-i", f.path("device.kvag").toStdString(), "-f", "wav",
            f.path("ffmpeg.wav").toStdString() });
    setBytes(state, f.adpcm.size());
}

// Encoding: the decoded WAV (8000 Hz, 16-bit mono) back to device audio.

void BM_WavToAdpcm_File(benchmark::State& state)
{
    const Files& f = files();
    const QString in = f.path("device.wav");
    const QString out = f.path("ours.lxm");
    for (auto _ : state) {
        if (WavToAdpcm(in, out) != AudioResult::Ok)
            state.SkipWithError("conversion failed");
    }
    setBytes(state, f.adpcm.size());
}

void BM_WavToAdpcm_Memory(benchmark::State& state)
{
    const Files& f = files();
    QByteArray adpcm;
    for (auto _ : state) {
        wavToAdpcmData(f.wav, adpcm);
        benchmark::DoNotOptimize(adpcm.data());
    }
    setBytes(state, f.adpcm.size());
}

void BM_Ffmpeg_Encode(benchmark::State& state)
{
    const Files& f = files();
    runFfmpeg(state,
        { "-i", f.path("device.wav").toStdString(), "-c:a", "adpcm_ima_ssi", "-f", "kvag",
            f.path("ffmpeg.kvag").toStdString() });
    setBytes(state, f.adpcm.size());
}

// For information: one minute of 44100 Hz stereo brought to device audio (ffmpeg with its own
// resampler, so not the same sound, but the same job).

void BM_WavToAdpcm_44100Stereo_File(benchmark::State& state)
{
    const Files& f = files();
    const QString in = f.path("stereo44100.wav");
    const QString out = f.path("ours44.lxm");
    // No byte count is set here or in the ffmpeg counterpart, so these two report time only.
    for (auto _ : state) {
        if (WavToAdpcm(in, out) != AudioResult::Ok)
            state.SkipWithError("conversion failed");
    }
}

void BM_Ffmpeg_44100Stereo_Encode(benchmark::State& state)
{
    const Files& f = files();
    runFfmpeg(state,
        { "-i", f.path("stereo44100.wav").toStdString(), "-ac", "1", "-ar", "8000", "-c:a", "adpcm_ima_ssi",
            "-f", "kvag", f.path("ffmpeg44.kvag").toStdString() });
}

} // namespace

// Wall time is used throughout because ffmpeg's work runs in a child process, which this process's
// CPU time would not include.
BENCHMARK(BM_AdpcmToWav_File)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AdpcmToWav_Memory)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Ffmpeg_Decode)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WavToAdpcm_File)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WavToAdpcm_Memory)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Ffmpeg_Encode)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WavToAdpcm_44100Stereo_File)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Ffmpeg_44100Stereo_Encode)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
