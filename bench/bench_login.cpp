// How long the user waits for a device operation that logs in afresh, with the log-in that
// goes on as soon as the console has answered (strict 0) beside the one that collects for its
// whole limit (strict 1), against the device emulator unpaced (baud 0) and at the device's line
// rate (baud 38400):
//
// - BM_Probe: one object read, `lirexctl probe --code 90` with the settings password, wall time
//   of the whole process. Goal: at most 0.15 s unpaced. "process_start_s" is the wall time of
//   `lirexctl help`, what starting the process alone costs on this machine.
// - BM_AccessWindowPlay: in the mailbox access window (connected, the mailbox read), a click on
//   "play" of a new 5-second message until the player is told to play: the log-in, the download
//   (YMODEM), marking it heard, quitting, the audio conversion and opening the file. Goal: at
//   most 0.5 s plus the message's bytes at the line rate ("goal_s").
//
// The emulator is LIREX_LXDEVICE when set, else the lxdevice built with the benchmarks;
// lirexctl likewise LIREX_LIREXCTL. The window runs on the offscreen platform unless
// QT_QPA_PLATFORM says otherwise.
#include "ui/kit/qt_wav_player.h"
#include "link/device_link.h"
#include "link/mailbox_operations.h"
#include "tables/lx_table_mailaccess.h"
#include "ui/mail/ted_mailaccess.h"
#include "model/current_model.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QToolButton>
#include "bench_emulator.h"

#include <benchmark/benchmark.h>

namespace {

constexpr double kBytesPerSecond = 38400.0 / 11.0;
constexpr int kMessageSeconds = 5;
constexpr int kMessageBytes = kMessageSeconds * 4000; // device audio

QString programPath(const char* variable, const char* built)
{
    const QString fromEnvironment = qEnvironmentVariable(variable);
    return fromEnvironment.isEmpty() ? QString::fromLocal8Bit(built) : fromEnvironment;
}

QStringList emulatorArgs(const QString& stateDir, int baud)
{
    QStringList args { "--demo", "--state", stateDir };
    if (baud > 0)
        args << "--baud" << QString::number(baud);
    return args;
}

void BM_Probe(benchmark::State& state)
{
    const bool strict = state.range(0) != 0;
    const int baud = static_cast<int>(state.range(1));
    QTemporaryDir dir;
    Emulator emulator;
    if (!emulator.start(emulatorArgs(dir.filePath("state"), baud))) {
        state.SkipWithError("lxdevice did not start");
        return;
    }
    // The probe reads the stored settings: a private settings folder.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_CONFIG_HOME", dir.filePath("config"));
    QStringList args;
    if (strict)
        args << "--strict-waits";
    args << "probe" << "--port" << emulator.devicePath << "--password" << "8261" << "--code" << "90";
    double total = 0;
    double start = 0;
    for (auto _ : state) {
        // The start of the process alone, for comparison.
        QProcess help;
        QElapsedTimer helpClock;
        helpClock.start();
        help.start(programPath("LIREX_LIREXCTL", LIREX_LIREXCTL_PATH), { "help" });
        help.waitForFinished(60000);
        start += helpClock.nsecsElapsed() / 1e9;
        QProcess probe;
        probe.setProcessEnvironment(environment);
        QElapsedTimer clock;
        clock.start();
        probe.start(programPath("LIREX_LIREXCTL", LIREX_LIREXCTL_PATH), args);
        probe.waitForFinished(60000);
        const double seconds = clock.nsecsElapsed() / 1e9;
        if (probe.exitCode() != 0 || probe.readAllStandardOutput().isEmpty()) {
            state.SkipWithError("the probe failed");
            return;
        }
        state.SetIterationTime(seconds);
        total += seconds;
    }
    state.counters["wall_s"] = total / double(state.iterations());
    state.counters["process_start_s"] = start / double(state.iterations());
    state.counters["goal_s"] = 0.15;
}
BENCHMARK(BM_Probe)
    ->ArgNames({ "strict", "baud" })
    ->Args({ 0, 0 })
    ->Args({ 1, 0 })
    ->Args({ 0, 38400 })
    ->Args({ 1, 38400 })
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The media framework's player, noting when it is told to play.
class TimedPlayer final : public WavPlayer {
public:
    bool open(const QString& path) override
    {
        openAt = clock.nsecsElapsed() / 1e9;
        return m_inner.open(path);
    }
    void play() override
    {
        playAt = clock.nsecsElapsed() / 1e9;
        m_inner.play();
    }
    void pause() override { m_inner.pause(); }
    void stop() override { m_inner.stop(); }
    void close() override { m_inner.close(); }
    State state() const override { return m_inner.state(); }
    qint64 lengthMs() const override { return m_inner.lengthMs(); }
    qint64 positionMs() const override { return m_inner.positionMs(); }
    void setPositionMs(qint64 position) override { m_inner.setPositionMs(position); }
    int errorNumber() const override { return m_inner.errorNumber(); }
    QString errorText() const override { return m_inner.errorText(); }

    QElapsedTimer clock;
    double openAt = -1;
    double playAt = -1;

private:
    QtWavPlayer m_inner;
};

// Bytes on the line for one file of `size` bytes received by YMODEM.
double ymodemBytes(qint64 size)
{
    const qint64 blocks = (size + 1023) / 1024;
    return (3 + 128 + 2) + blocks * (3 + 1024 + 2) + 1 + (3 + 128 + 2);
}

void BM_AccessWindowPlay(benchmark::State& state)
{
    const bool strict = state.range(0) != 0;
    const int baud = static_cast<int>(state.range(1));
    SelectModel(29);
    QTemporaryDir dir;
    QFile audio(dir.filePath("message.lxm"));
    QByteArray bytes(kMessageBytes, Qt::Uninitialized);
    QRandomGenerator random(5);
    for (char& c : bytes)
        c = static_cast<char>(random.bounded(256));
    if (!audio.open(QIODevice::WriteOnly) || audio.write(bytes) != bytes.size()) {
        state.SkipWithError("cannot write the message");
        return;
    }
    audio.close();
    Emulator emulator;
    if (!emulator.start(emulatorArgs(dir.filePath("state"), baud))) {
        state.SkipWithError("lxdevice did not start");
        return;
    }
    QDir().mkpath(dir.filePath("temp"));

    DeviceLink link;
    link.setPortSettings(0, emulator.devicePath);
    link.setTempFolder(dir.filePath("temp"));
    link.setStrictWaits(strict);
    link.setQuiet(true);
    MailboxOperations operations(link);
    LX_TABLE_MAILACCESS table("101", "101", "0", nullptr);
    table.FindRecord("OwnerNum")->SetValue("101");
    table.FindRecord("Pwd")->SetValue("1111");
    Ted_mailaccess window;
    window.setDevice(&operations);
    window.setConnectedSource([] { return true; });
    window.setTempFolder(dir.filePath("temp"));
    auto timed = std::make_unique<TimedPlayer>();
    TimedPlayer* player = timed.get();
    window.setPlayer(std::move(timed));

    double total = 0;
    double fileReady = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QByteArray added = emulator.control("add-message 101 " + QFile::encodeName(audio.fileName()) + " new");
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
        player->playAt = -1;
        player->clock.start();
        window.mp_MailPlayClick();
        const double seconds = player->playAt;
        window.mp_MailStopClick();
        if (seconds < 0) {
            state.SkipWithError("the message did not play");
            return;
        }
        state.SetIterationTime(seconds);
        total += seconds;
        fileReady += player->openAt;
    }
    const double line = baud > 0 ? ymodemBytes(kMessageBytes) / kBytesPerSecond : 0.0;
    state.counters["click_s"] = total / double(state.iterations());
    // Until the WAV file is in the temp folder (the device operation and the conversion); the
    // rest is the media framework opening it.
    state.counters["file_ready_s"] = fileReady / double(state.iterations());
    state.counters["goal_s"] = 0.5 + line;
}
BENCHMARK(BM_AccessWindowPlay)
    ->ArgNames({ "strict", "baud" })
    ->Args({ 0, 0 })
    ->Args({ 1, 0 })
    ->Args({ 0, 38400 })
    ->Args({ 1, 38400 })
    ->Iterations(3)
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
