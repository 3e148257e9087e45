// How soon a message sounds in the mailbox access window when "play" is clicked before it has
// been downloaded: it plays while it downloads, starting once the rest will arrive before the
// playing needs it.
//
// BM_AccessWindowFirstAudio: the window connected, the mailbox read, a new message of
// `seconds` (argument) on the device emulator, unpaced (baud 0) or at the device's line rate
// (baud 38400); a click on "play" until the first samples go to the sound output
// ("first_audio_s"). "transfer_s" is until the download has ended (the click returns).
// "bound_s" is the least the first samples can wait at the line rate: the message's YMODEM
// bytes up to the point from which the rest arrives before it is played (the device's audio
// arrives at 1024 bytes per 1029 + 1 bytes on the line and plays at 4000 bytes a second),
// plus one block of margin; the log-in and the search for the message are not in it. Goal
// ("goal_s"): at most 5 s for a 30-s message at 38400, at most 0.5 s unpaced.
//
// The sound output is a null one that takes samples at the rate they are played. The emulator
// is LIREX_LXDEVICE when set, else the lxdevice built with the benchmarks.
#include "bench_emulator.h"
#include "link/device_link.h"
#include "link/mailbox_operations.h"
#include "model/current_model.h"
#include "tables/lx_table_mailaccess.h"
#include "ui/kit/progressive_player.h"
#include "ui/kit/qt_wav_player.h"
#include "ui/mail/ted_mailaccess.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cmath>

namespace {

constexpr double kBytesPerSecond = 38400.0 / 11.0;

// Takes samples as a sound device plays them, on the wall clock; notes the first.
class NullOutput final : public PcmOutput {
public:
    explicit NullOutput(const QElapsedTimer& clock)
        : m_clock(clock)
    {
    }
    bool open() override
    {
        m_queued = 0;
        m_last = m_clock.elapsed();
        m_open = true;
        return true;
    }
    void close() override { m_open = false; }
    qint64 write(QByteArrayView pcm) override
    {
        settle();
        const qint64 taken = qMin<qint64>(pcm.size(), kBytesPerSecond / 2 - m_queued);
        if (taken > 0 && firstAt < 0)
            firstAt = m_clock.nsecsElapsed() / 1e9;
        m_queued += qMax<qint64>(0, taken);
        return qMax<qint64>(0, taken);
    }
    qint64 queued() const override
    {
        const_cast<NullOutput*>(this)->settle();
        return m_queued;
    }
    void discard() override { m_queued = 0; }
    void suspend() override { m_suspended = true; }
    void resume() override
    {
        settle();
        m_suspended = false;
    }
    QString errorText() const override { return {}; }

    double firstAt = -1;

private:
    void settle()
    {
        const qint64 now = m_clock.elapsed();
        if (m_open && !m_suspended)
            m_queued = qMax<qint64>(0, m_queued - (now - m_last) * (kBytesPerSecond / 1000));
        m_last = now;
    }

    const QElapsedTimer& m_clock;
    qint64 m_queued = 0;
    qint64 m_last = 0;
    bool m_open = false;
    bool m_suspended = false;
};

// Seconds on the line until the first samples may play, for a message of `size` bytes.
double boundSeconds(qint64 size)
{
    const double audioRate = kBytesPerSecond * 1024.0 / (3 + 1024 + 2 + 1);
    const double needed = std::max(0.0, double(size) * (1.0 - audioRate / 4000.0)) + 1024.0;
    const double blocks = std::ceil(needed / 1024.0);
    return ((3 + 128 + 2) + 2 + blocks * (3 + 1024 + 2 + 1)) / kBytesPerSecond;
}

void BM_AccessWindowFirstAudio(benchmark::State& state)
{
    const int seconds = static_cast<int>(state.range(0));
    const int baud = static_cast<int>(state.range(1));
    const qint64 size = qint64(seconds) * 4000;
    SelectModel(29);
    QTemporaryDir dir;
    QFile audio(dir.filePath("message.lxm"));
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator random(5);
    for (char& c : bytes)
        c = static_cast<char>(random.bounded(256));
    if (!audio.open(QIODevice::WriteOnly) || audio.write(bytes) != bytes.size()) {
        state.SkipWithError("cannot write the message");
        return;
    }
    audio.close();
    Emulator emulator;
    QStringList args { "--demo", "--state", dir.filePath("state") };
    if (baud > 0)
        args << "--baud" << QString::number(baud);
    if (!emulator.start(args)) {
        state.SkipWithError("lxdevice did not start");
        return;
    }
    QDir().mkpath(dir.filePath("temp"));

    DeviceLink link;
    link.setPortSettings(0, emulator.devicePath);
    link.setTempFolder(dir.filePath("temp"));
    link.setQuiet(true);
    MailboxOperations operations(link);
    LX_TABLE_MAILACCESS table("101", "101", "0", nullptr);
    table.FindRecord("OwnerNum")->SetValue("101");
    table.FindRecord("Pwd")->SetValue("1111");
    QElapsedTimer clock;
    clock.start();
    Ted_mailaccess window;
    window.setDevice(&operations);
    window.setConnectedSource([] { return true; });
    window.setTempFolder(dir.filePath("temp"));
    window.setPlayer(std::make_unique<QtWavPlayer>());
    auto output = std::make_unique<NullOutput>(clock);
    NullOutput* sound = output.get();
    window.setStreamPlayer(std::make_unique<ProgressivePlayer>(std::move(output)));

    double firstTotal = 0;
    double transferTotal = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QByteArray added
            = emulator.control("add-message 101 " + QFile::encodeName(audio.fileName()) + " new");
        if (!added.startsWith("OK")) {
            state.SkipWithError("the emulator refused the message");
            return;
        }
        window.LoadTable(&table);
        const int last = table.FindRecord("RTTotalMsgs")->GetInt() - 1;
        window.selectMessage(last);
        if (window.selectedIndex() != last) {
            state.SkipWithError("the mailbox was not read");
            return;
        }
        state.ResumeTiming();
        sound->firstAt = -1;
        const double clickAt = clock.nsecsElapsed() / 1e9;
        window.mp_MailPlayClick();
        const double transfer = clock.nsecsElapsed() / 1e9 - clickAt;
        const double first = sound->firstAt - clickAt;
        window.mp_MailStopClick();
        window.mp_MailStopClick();
        if (sound->firstAt < 0) {
            state.SkipWithError("the message did not sound");
            return;
        }
        state.SetIterationTime(first);
        firstTotal += first;
        transferTotal += transfer;
    }
    state.counters["first_audio_s"] = firstTotal / double(state.iterations());
    state.counters["transfer_s"] = transferTotal / double(state.iterations());
    state.counters["bound_s"] = baud > 0 ? boundSeconds(size) : 0.0;
    state.counters["goal_s"] = baud > 0 ? 5.0 : 0.5;
}
BENCHMARK(BM_AccessWindowFirstAudio)
    ->ArgNames({ "seconds", "baud" })
    ->Args({ 30, 0 })
    ->Args({ 5, 0 })
    ->Args({ 30, 38400 })
    ->Iterations(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
