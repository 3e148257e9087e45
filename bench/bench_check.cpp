// One automatic check against the device emulator at the device's line rate: 10 mailboxes
// with 3 new messages of 20 s each (LIREX_BENCH_MAILBOXES, LIREX_BENCH_MESSAGES and
// LIREX_BENCH_SECONDS change the numbers), each message saved locally and deleted.
//
// The benchmark's argument "strict" 1 runs the check with strict waits (every log-in collects
// the console's output for its whole 3000 ms limit), 0 with log-ins that go on as soon as the
// console has answered.
//
// Two lower bounds of a check's time. Every byte travels at 38400 baud with 1 start bit, 8 data
// bits and 2 stop bits (3490.9 bytes/s).
// - "bound_s", the bound of strict waits: a pass over a mailbox with n new messages logs in
//   n + 2 times (reading the mailbox, one download per message, the deletion) at 3000 ms each,
//   and moves each message as YMODEM blocks (block 0, 1024-byte data blocks, EOT, the closing
//   block 0) plus the answer of the mailbox read, and the device itself pauses 200 ms after
//   each transfer before it answers. "overhead_pct" is how much longer the check took.
// - "line_bound_s", the bound of the line alone: every byte the link sent and received
//   (commands, answers, prompts, YMODEM blocks and acknowledgements, counted by the link) at
//   the line rate, plus the emulator's own pauses in each download (20 ms before each YMODEM
//   block, the EOT and the closing block; 200 ms of quiet after the transfer). No log-in wait is
//   part of it. "line_ratio" is the check's time over it (the goal is at most 1.03).
// "device_s" is the time spent inside the mailbox operations (the device link and the device),
// "engine_pct" the share of the check spent outside them (file copies, report, Unsent pass)
// relative to the bound of strict waits.
//
// The emulator is LIREX_LXDEVICE when set, else the lxdevice built with the benchmarks.

#include "link/device_link.h"
#include "link/mailbox_operations.h"
#include "mail/auto_check.h"
#include "tables/lx_mailaccess_base.h"
#include "tables/lx_table_mailaccess.h"
#include "mail/message_sender.h"
#include "mail/report_model.h"
#include "model/current_model.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include "bench_emulator.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>

namespace {

constexpr double kLoginSeconds = 3.0;
constexpr double kBytesPerSecond = 38400.0 / 11.0;
constexpr double kDevicePauseAfterTransfer = 0.2;
constexpr double kDeviceTurnaround = 0.02; // before each YMODEM block, the EOT and the closing block

int envInt(const char* name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

// A WAV file of `seconds` of a tone, 16-bit mono at 8000 samples per second.
QByteArray toneWav(int seconds)
{
    const int samples = seconds * 8000;
    QByteArray wav(44 + samples * 2, '\0');
    char* p = wav.data();
    memcpy(p, "RIFF", 4);
    qToLittleEndian<quint32>(36 + samples * 2, p + 4);
    memcpy(p + 8, "WAVEfmt ", 8);
    qToLittleEndian<quint32>(16, p + 16);
    qToLittleEndian<quint16>(1, p + 20);
    qToLittleEndian<quint16>(1, p + 22);
    qToLittleEndian<quint32>(8000, p + 24);
    qToLittleEndian<quint32>(16000, p + 28);
    qToLittleEndian<quint16>(2, p + 32);
    qToLittleEndian<quint16>(16, p + 34);
    memcpy(p + 36, "data", 4);
    qToLittleEndian<quint32>(samples * 2, p + 40);
    for (int i = 0; i < samples; ++i)
        qToLittleEndian<qint16>(qint16(8000 * std::sin(2 * M_PI * 440.0 * i / 8000.0)), p + 44 + 2 * i);
    return wav;
}

// Bytes on the line for one file of `size` bytes received by YMODEM.
double ymodemBytes(qint64 size)
{
    const qint64 blocks = (size + 1023) / 1024;
    return (3 + 128 + 2) + blocks * (3 + 1024 + 2) + 1 + (3 + 128 + 2);
}

// The emulator's idle time in sending one file of `size` bytes.
double devicePauses(qint64 size)
{
    const qint64 blocks = (size + 1023) / 1024;
    return (blocks + 3) * kDeviceTurnaround + kDevicePauseAfterTransfer;
}

class NoSender final : public MessageSender {
public:
    SendResult SendMessage(const QByteArray&, const QByteArray&, const QString&, bool) override
    {
        return SendResult::success();
    }
};

// The mailbox operations, timed.
class TimedDevice final : public MailboxDevice {
public:
    explicit TimedDevice(MailboxDevice& inner)
        : m_inner(inner)
    {
    }
    double seconds = 0;

    bool quiet() const override { return m_inner.quiet(); }
    void setQuiet(bool on) override { m_inner.setQuiet(on); }
    LinkResult ReadMailbox(LX_TABLE_MAILACCESS& table) override
    {
        return timed([&] { return m_inner.ReadMailbox(table); });
    }
    LinkResult WriteMailbox(LX_TABLE_MAILACCESS& table) override
    {
        return timed([&] { return m_inner.WriteMailbox(table); });
    }
    LinkResult DownloadMailboxMessage(LX_TABLE_MAILACCESS& table, const QByteArray& code,
        const QString& folder, const QString& wanted, bool markRead, QString* savedPath = nullptr) override
    {
        return timed(
            [&] { return m_inner.DownloadMailboxMessage(table, code, folder, wanted, markRead, savedPath); });
    }
    LinkResult DownloadMessage(LX_TABLE_MAILACCESS& table, const MailboxMessage& message, const QString& folder,
        const QString& wanted, bool markRead, QString* savedPath = nullptr) override
    {
        return timed([&] { return m_inner.DownloadMessage(table, message, folder, wanted, markRead, savedPath); });
    }
    LinkResult FinishMessages(LX_TABLE_MAILACCESS& table, QList<MessageStep>& steps) override
    {
        return timed([&] { return m_inner.FinishMessages(table, steps); });
    }
    QString devicePath() const override { return m_inner.devicePath(); }
    LinkResult DeleteMailboxMessage(LX_TABLE_MAILACCESS& table, const QByteArray& code) override
    {
        return timed([&] { return m_inner.DeleteMailboxMessage(table, code); });
    }
    LinkResult DeleteMailboxMessages(LX_TABLE_MAILACCESS& table, const QList<QByteArray>& codes) override
    {
        return timed([&] { return m_inner.DeleteMailboxMessages(table, codes); });
    }
    LinkResult ClearMailbox(LX_TABLE_MAILACCESS& table) override
    {
        return timed([&] { return m_inner.ClearMailbox(table); });
    }
    void stop() override { m_inner.stop(); }

private:
    template <class F> LinkResult timed(F f)
    {
        QElapsedTimer clock;
        clock.start();
        const LinkResult r = f();
        seconds += clock.nsecsElapsed() / 1e9;
        return r;
    }
    MailboxDevice& m_inner;
};

void BM_CheckAtLineRate(benchmark::State& state)
{
    const int mailboxes = envInt("LIREX_BENCH_MAILBOXES", 10);
    const int messages = envInt("LIREX_BENCH_MESSAGES", 3);
    const int seconds = envInt("LIREX_BENCH_SECONDS", 20);
    const bool strict = state.range(0) != 0;
    SelectModel(29);

    QTemporaryDir dir;
    const QString stateDir = dir.filePath("state");
    QDir().mkpath(stateDir);
    QByteArray settings;
    for (int m = 0; m < mailboxes; ++m)
        settings += "[MAILBOX(" + QByteArray::number(m) + ")]\r\nisVisible=1\r\nOwnerNum="
            + QByteArray::number(201 + m) + "\r\nPwd=63\r\nMaxSizeMin=500\r\nMaxMsgs=500\r\n";
    QFile settingsFile(stateDir + "/settings.lxc");
    settingsFile.open(QIODevice::WriteOnly);
    settingsFile.write(settings);
    settingsFile.close();
    const QString wavPath = dir.filePath("message.wav");
    QFile wavFile(wavPath);
    wavFile.open(QIODevice::WriteOnly);
    wavFile.write(toneWav(seconds));
    wavFile.close();

    Emulator emulator;
    if (!emulator.start(Emulator::pacedArgs(stateDir))) {
        state.SkipWithError("lxdevice did not start");
        return;
    }
    const QString temp = dir.filePath("temp");
    const QString saved = dir.filePath("saved");
    QDir().mkpath(temp);
    DeviceLink link;
    link.setPortSettings(0, emulator.devicePath);
    link.setTempFolder(temp);
    link.setStrictWaits(strict);
    MailboxOperations linkOperations(link);
    TimedDevice operations(linkOperations);
    NoSender sender;
    ReportModel report;

    LX_MAILACCESS_BASE base("LX_BASE_MAILACCESS", "bench", "29", nullptr);
    for (int m = 0; m < mailboxes; ++m) {
        const QByteArray owner = QByteArray::number(201 + m);
        auto box = std::make_unique<LX_TABLE_MAILACCESS>(owner, owner, QByteArray::number(m), nullptr);
        box->FindRecord("OwnerNum")->SetValue(owner);
        box->FindRecord("PCDownloadPath")->SetValue(saved.toUtf8());
        base.AddMailbox(std::move(box));
    }

    double checkSeconds = 0;
    double deviceSeconds = 0;
    double boundSeconds = 0;
    double lineBoundSeconds = 0;
    for (auto _ : state) {
        for (int m = 0; m < mailboxes; ++m) {
            for (int i = 0; i < messages; ++i) {
                const QByteArray answer = emulator.control(
                    "add-message " + QByteArray::number(201 + m) + ' ' + QFile::encodeName(wavPath) + " new");
                if (!answer.startsWith("OK")) {
                    state.SkipWithError(("add-message: " + answer).constData());
                    return;
                }
            }
        }
        QDir(saved).removeRecursively();
        AutoCheck check(operations, sender, report, temp, dir.filePath("Unsent"));
        operations.seconds = 0;
        const quint64 bytesBefore = link.bytesSent() + link.bytesReceived();
        QElapsedTimer clock;
        clock.start();
        const CheckResult result = check.run(base, QStringLiteral("bench.lmb"));
        const double elapsed = clock.nsecsElapsed() / 1e9;
        state.SetIterationTime(elapsed);
        if (!result.ok() || QDir(saved).entryList(QDir::Files).size() != mailboxes * messages) {
            state.SkipWithError("the check failed");
            for (const QByteArray& line : report.lines())
                std::fprintf(stderr, "%s\n", line.constData());
            return;
        }
        // The bound: the log-ins, the messages on the line, the answers of the mailbox reads.
        double bound = 0;
        for (int m = 0; m < mailboxes; ++m) {
            bound += (messages + 2) * kLoginSeconds;
            bound += base.Mailbox(m)->GetDeviceText().size() / kBytesPerSecond;
            bound += messages
                * (ymodemBytes(qint64(seconds) * 4000) / kBytesPerSecond + kDevicePauseAfterTransfer);
        }
        const double lineBytes = double(link.bytesSent() + link.bytesReceived() - bytesBefore);
        const double lineBound
            = lineBytes / kBytesPerSecond + mailboxes * messages * devicePauses(qint64(seconds) * 4000);
        checkSeconds += elapsed;
        deviceSeconds += operations.seconds;
        boundSeconds += bound;
        lineBoundSeconds += lineBound;
    }
    const double n = double(state.iterations());
    state.counters["check_s"] = checkSeconds / n;
    state.counters["bound_s"] = boundSeconds / n;
    state.counters["device_s"] = deviceSeconds / n;
    state.counters["overhead_pct"] = 100.0 * (checkSeconds - boundSeconds) / boundSeconds;
    state.counters["engine_pct"] = 100.0 * (checkSeconds - deviceSeconds) / boundSeconds;
    state.counters["line_bound_s"] = lineBoundSeconds / n;
    state.counters["line_ratio"] = checkSeconds / lineBoundSeconds;
}
BENCHMARK(BM_CheckAtLineRate)
    ->ArgName("strict")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
