// Automatic checks against the device emulator at the device's line rate (38400 baud with
// 1 start bit, 8 data bits and 2 stop bits: 3490.9 bytes/s), each message saved locally and
// deleted. The emulator adds no pauses of its own, so what a check takes beyond its bytes on
// the line is the program's.
//
// BM_CheckAtLineRate: 10 mailboxes with 3 new messages of 20 s each (LIREX_BENCH_MAILBOXES,
// LIREX_BENCH_MESSAGES and LIREX_BENCH_SECONDS change the numbers). Its argument "strict" 1 runs
// the check with strict waits (every log-in collects the console's output for its whole 3000 ms
// limit), 0 with log-ins that go on as soon as the console has answered. Two lower bounds:
// - "bound_s", the bound of strict waits: a pass over a mailbox with n new messages logs in
//   n + 2 times (reading the mailbox, one download per message, the deletion) at 3000 ms each,
//   and moves each message as YMODEM blocks (block 0, 1024-byte data blocks, EOT, the closing
//   block 0) plus the answer of the mailbox read. "overhead_pct" is how much longer the check
//   took.
// - "line_bound_s", the bound of the line alone: every byte the link sent and received
//   (commands, answers, prompts, YMODEM blocks and acknowledgements, counted by the link) at
//   the line rate. No log-in wait is part of it. "line_ratio" is the check's time over it.
// "device_s" is the time spent inside the mailbox operations (the device link and the device),
// "engine_pct" the share of the check spent outside them (file copies, report, Unsent pass)
// relative to the bound of strict waits.
//
// BM_CheckAgainstLineBound: 3 mailboxes with 5 new messages each, of 5 s and of 20 s (the
// argument "seconds"), log-ins that go on as soon as the console has answered. "bound_s" is the
// least a check can take: the bytes it cannot do without at the line rate, that is one mailbox
// read per mailbox, each message's download (the command, its YMODEM blocks with their
// acknowledgements and the answer), the n + 2 log-ins and log-outs of each pass, and the
// deletions. The log-in and the mailbox read are measured once on the line before the check
// (the bytes of the device's texts), the rest counted from the protocol. "ratio" is the check's
// wall time over the bound; the goal ("goal_ratio") is at most 1.03 for 5-s messages. What the
// program spends beyond the bound: finding each message by its descriptor before and after its
// transfer, opening the port, the turnarounds of the line, the audio conversion and the copies.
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

// Bytes on the line for the download of message `code` of `size` bytes: " dl " + code + " ",
// "\r\nSTART", the receiver's three "C" (for block 0, the data and the closing block 0), the
// blocks with an acknowledgement each (EOT and the closing block 0 included), and the answer
// "\r\nOK\r\n#".
double downloadBytes(const QByteArray& code, qint64 size)
{
    const qint64 blocks = (size + 1023) / 1024;
    const double command = 5 + code.size();
    const double acknowledgements = 1 + blocks + 1 + 1; // block 0, the data, EOT, the closing block
    const double requests = 3; // "C" for block 0, for the data and for the closing block
    return command + 7 + requests + ymodemBytes(size) + acknowledgements + 7;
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

// An emulated device with `mailboxes` mailboxes (owners 201, 202, ..., password 63), the link to
// it, and the mailbox base of the check: every mailbox saves its messages in one folder and
// deletes them from the device.
class CheckRig {
public:
    CheckRig(int mailboxes, int seconds, bool strict)
        : m_mailboxes(mailboxes)
        , m_strict(strict)
        , m_seconds(seconds)
    {
    }

    bool start()
    {
        SelectModel(29);
        const QString stateDir = m_dir.filePath("state");
        QDir().mkpath(stateDir);
        QByteArray settings;
        for (int m = 0; m < m_mailboxes; ++m)
            settings += "[MAILBOX(" + QByteArray::number(m) + ")]\r\nisVisible=1\r\nOwnerNum="
                + QByteArray::number(201 + m) + "\r\nPwd=63\r\nMaxSizeMin=500\r\nMaxMsgs=500\r\n";
        QFile settingsFile(stateDir + "/settings.lxc");
        settingsFile.open(QIODevice::WriteOnly);
        settingsFile.write(settings);
        settingsFile.close();
        QFile wavFile(wavPath());
        wavFile.open(QIODevice::WriteOnly);
        wavFile.write(toneWav(m_seconds));
        wavFile.close();
        if (!emulator.start(Emulator::pacedArgs(stateDir)))
            return false;
        QDir().mkpath(temp());
        link.setPortSettings(0, emulator.devicePath);
        link.setTempFolder(temp());
        link.setStrictWaits(m_strict);
        for (int m = 0; m < m_mailboxes; ++m) {
            const QByteArray owner = QByteArray::number(201 + m);
            auto box = std::make_unique<LX_TABLE_MAILACCESS>(owner, owner, QByteArray::number(m), nullptr);
            box->FindRecord("OwnerNum")->SetValue(owner);
            box->FindRecord("PCDownloadPath")->SetValue(saved().toUtf8());
            base.AddMailbox(std::move(box));
        }
        return true;
    }
    // Records `messages` new messages in every mailbox; the emulator's answer when it refuses.
    QByteArray addMessages(int messages)
    {
        for (int m = 0; m < m_mailboxes; ++m) {
            for (int i = 0; i < messages; ++i) {
                const QByteArray answer = emulator.control("add-message " + QByteArray::number(201 + m) + ' '
                    + QFile::encodeName(wavPath()) + " new");
                if (!answer.startsWith("OK"))
                    return "add-message: " + answer;
            }
        }
        return {};
    }
    // Runs one check; its wall time in `elapsed`. False (with the report on standard error)
    // when it failed or did not save `messages` per mailbox.
    bool check(int messages, double& elapsed)
    {
        QDir(saved()).removeRecursively();
        AutoCheck check(operations, m_sender, m_report, temp(), m_dir.filePath("Unsent"));
        operations.seconds = 0;
        QElapsedTimer clock;
        clock.start();
        const CheckResult result = check.run(base, QStringLiteral("bench.lmb"));
        elapsed = clock.nsecsElapsed() / 1e9;
        if (result.ok() && QDir(saved()).entryList(QDir::Files).size() == m_mailboxes * messages)
            return true;
        for (const QByteArray& line : m_report.lines())
            std::fprintf(stderr, "%s\n", line.constData());
        return false;
    }
    quint64 lineBytes() const { return link.bytesSent() + link.bytesReceived(); }

    Emulator emulator;
    DeviceLink link;
    MailboxOperations linkOperations { link };
    TimedDevice operations { linkOperations };
    LX_MAILACCESS_BASE base { "LX_BASE_MAILACCESS", "bench", "29", nullptr };

private:
    QString wavPath() const { return m_dir.filePath("message.wav"); }
    QString temp() const { return m_dir.filePath("temp"); }
    QString saved() const { return m_dir.filePath("saved"); }

    QTemporaryDir m_dir;
    const int m_mailboxes;
    const bool m_strict;
    const int m_seconds;
    NoSender m_sender;
    ReportModel m_report;
};

void BM_CheckAtLineRate(benchmark::State& state)
{
    const int mailboxes = envInt("LIREX_BENCH_MAILBOXES", 10);
    const int messages = envInt("LIREX_BENCH_MESSAGES", 3);
    const int seconds = envInt("LIREX_BENCH_SECONDS", 20);
    CheckRig rig(mailboxes, seconds, state.range(0) != 0);
    if (!rig.start()) {
        state.SkipWithError("lxdevice did not start");
        return;
    }

    double checkSeconds = 0;
    double deviceSeconds = 0;
    double boundSeconds = 0;
    double lineBoundSeconds = 0;
    for (auto _ : state) {
        const QByteArray refused = rig.addMessages(messages);
        if (!refused.isEmpty()) {
            state.SkipWithError(refused.constData());
            return;
        }
        const quint64 bytesBefore = rig.lineBytes();
        double elapsed = 0;
        if (!rig.check(messages, elapsed)) {
            state.SkipWithError("the check failed");
            return;
        }
        state.SetIterationTime(elapsed);
        // The bound: the log-ins, the messages on the line, the answers of the mailbox reads.
        double bound = 0;
        for (int m = 0; m < mailboxes; ++m) {
            bound += (messages + 2) * kLoginSeconds;
            bound += rig.base.Mailbox(m)->GetDeviceText().size() / kBytesPerSecond;
            bound += messages * ymodemBytes(qint64(seconds) * 4000) / kBytesPerSecond;
        }
        const double lineBound = double(rig.lineBytes() - bytesBefore) / kBytesPerSecond;
        checkSeconds += elapsed;
        deviceSeconds += rig.operations.seconds;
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

void BM_CheckAgainstLineBound(benchmark::State& state)
{
    constexpr int kMailboxes = 3;
    constexpr int kMessages = 5;
    const int seconds = static_cast<int>(state.range(0));
    const qint64 size = qint64(seconds) * 4000;
    CheckRig rig(kMailboxes, seconds, false);
    if (!rig.start()) {
        state.SkipWithError("lxdevice did not start");
        return;
    }
    const QByteArray refused = rig.addMessages(kMessages);
    if (!refused.isEmpty()) {
        state.SkipWithError(refused.constData());
        return;
    }
    // The device's texts on the line, measured: a log-in with its log-out, and a mailbox read
    // (with its own log-in) of a mailbox that holds the messages.
    LX_TABLE_MAILACCESS& first = *rig.base.Mailbox(0);
    quint64 before = rig.lineBytes();
    if (rig.linkOperations.MailboxLogin(first) != Link::kOk) {
        state.SkipWithError("the log-in failed");
        return;
    }
    rig.linkOperations.QuitAndClose();
    const double loginBytes = double(rig.lineBytes() - before);
    before = rig.lineBytes();
    if (rig.linkOperations.ReadMailbox(first) != Link::kOk) {
        state.SkipWithError("the mailbox read failed");
        return;
    }
    const double readBytes = double(rig.lineBytes() - before) - loginBytes;

    double checkSeconds = 0;
    double boundSeconds = 0;
    for (auto _ : state) {
        double elapsed = 0;
        if (!rig.check(kMessages, elapsed)) {
            state.SkipWithError("the check failed");
            return;
        }
        state.SetIterationTime(elapsed);
        double bytes = 0;
        for (int m = 0; m < kMailboxes; ++m) {
            bytes += (kMessages + 2) * loginBytes + readBytes;
            for (int i = 0; i < kMessages; ++i) {
                const QByteArray code = QByteArray::number(5000 + i);
                bytes += downloadBytes(code, size);
                bytes += (6 + code.size()) + 7; // " del " + code + " ", "\r\nOK\r\n#"
            }
        }
        checkSeconds += elapsed;
        boundSeconds += bytes / kBytesPerSecond;
        // The next iteration finds the mailboxes as full again.
        const QByteArray again = rig.addMessages(kMessages);
        if (!again.isEmpty()) {
            state.SkipWithError(again.constData());
            return;
        }
    }
    const double n = double(state.iterations());
    state.counters["check_s"] = checkSeconds / n;
    state.counters["bound_s"] = boundSeconds / n;
    state.counters["ratio"] = checkSeconds / boundSeconds;
    state.counters["goal_ratio"] = 1.03;
}
BENCHMARK(BM_CheckAgainstLineBound)
    ->ArgName("seconds")
    ->Arg(5)
    ->Arg(20)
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
