// The maintenance side: a working day of diagnostics records (100,000) parsed and appended to
// the log grid's model, the memory they take and the time a filter change takes over them; and
// the processor time of the waits that have nothing to do (the log waiting for records, the
// boot-loader dialogue polling for the USB adapter), which must block, not spin.
#include "link/device_link.h"
#include "link/diagnostics_log.h"
#include "link/diagnostics_log_model.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <benchmark/benchmark.h>
#include <pty.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr int kRecords = 100000;

double processCpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Resident memory in bytes.
qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toLongLong() * sysconf(_SC_PAGESIZE);
}

// The stream as the device sends it: records with line ends between them, in pieces of the
// size a serial read delivers.
QList<QByteArray> dayOfStream()
{
    static const char* const kTexts[] = { "RING", "OFF HOOK", "DTMF 5", "PLAY MENU 12", "RECORD MAILBOX 3", "ON HOOK" };
    QByteArray stream;
    for (int i = 0; i < kRecords; ++i) {
        const char kind = "CEI"[i % 3];
        const QByteArray line = i % 17 == 0 ? QByteArray("*") : QByteArray::number(i % 6);
        stream += '{' + QByteArray(1, kind) + ':' + line + ' '
            + QString::asprintf("13.12.26 %02d:%02d:%02d ", (i / 3600) % 24, (i / 60) % 60, i % 60).toLatin1()
            + kTexts[i % 6] + "}\r\n";
    }
    QList<QByteArray> pieces;
    for (qsizetype at = 0; at < stream.size(); at += 4096)
        pieces.append(stream.mid(at, 4096));
    return pieces;
}

void BM_DiagnosticsDay(benchmark::State& state)
{
    const QList<QByteArray> pieces = dayOfStream();
    double toggleMs = 0;
    qint64 grew = 0;
    for (auto _ : state) {
        const qint64 before = residentBytes();
        QElapsedTimer clock;
        clock.start();
        DiagnosticsLogModel model;
        model.setLineCount(6);
        LogRecordSplitter splitter;
        for (const QByteArray& piece : pieces) {
            QList<LogRecord> records;
            for (const QByteArray& text : splitter.feed(piece))
                records.append(ParseLogRecord(text));
            model.append(records);
        }
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        grew = residentBytes() - before;
        if (model.recordCount() != kRecords)
            state.SkipWithError("records lost");
        QElapsedTimer toggle;
        toggle.start();
        model.setLineShown(2, false);
        model.setSystemShown(true);
        toggleMs = toggle.nsecsElapsed() / 2e6;
    }
    state.counters["records"] = kRecords;
    state.counters["memory_MB"] = grew / 1e6;
    state.counters["toggle_ms"] = toggleMs;
}
BENCHMARK(BM_DiagnosticsDay)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// A wait on a silent line for 10 s: the log waiting for records (arg 0) and the dialogue
// polling for the USB adapter every 200 ms (arg 1).
void BM_IdleWaitCpu(benchmark::State& state)
{
    int master = -1;
    int slave = -1;
    char name[256] = {};
    if (openpty(&master, &slave, name, nullptr, nullptr) != 0) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    DeviceLink link;
    if (!link.OpenPortAt(QString::fromLocal8Bit(name))) {
        state.SkipWithError("cannot open the pseudo-terminal");
        return;
    }
    const bool polling = state.range(0) == 1;
    double cpu = 0;
    double wall = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const double before = processCpuSeconds();
        if (polling) {
            while (clock.elapsed() < 10000)
                link.WaitFor([] { return false; }, 200);
        } else {
            QByteArray chunk;
            link.ReceiveSome(chunk, 10000);
        }
        cpu += processCpuSeconds() - before;
        const double seconds = clock.nsecsElapsed() / 1e9;
        wall += seconds;
        state.SetIterationTime(seconds);
    }
    state.counters["cpu_percent"] = 100.0 * cpu / wall;
    link.ClosePort();
    ::close(master);
    ::close(slave);
}
BENCHMARK(BM_IdleWaitCpu)->Arg(0)->Arg(1)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
