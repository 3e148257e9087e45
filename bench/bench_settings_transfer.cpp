// Reading and writing every table of a full LX base (about 700 objects, no files) against the
// device emulator at the device's line rate.
//
// A write sends every table but the message tables, and asks the device for the file of every
// message table and mailbox (there is none here, so nothing more is sent).
//
// The time of a transfer is bounded below by the line: every command and every answer travels
// at 38400 baud with 1 start bit, 8 data bits and 2 stop bits (3490.9 bytes/s); "bound_s" is the
// bytes of all commands and answers at that rate. The device's own answer time comes on top: a
// minimal client that sends the same commands over the same line and waits for each answer's
// prompt, doing nothing else, measures line and device together ("ref_s", the reference as a
// plain terminal program would see it). "transfer_s" is the program's time for the operation
// (the settings transfer with its table-level steps) and "program_pct" the program's own share
// of it: 100 × (transfer_s − ref_s) / transfer_s.
//
// The emulator is LIREX_LXDEVICE when set, else the lxdevice built with the benchmarks.

#include "link/device_link.h"
#include "link/settings_connection.h"
#include "link/settings_tables.h"
#include "link/settings_transfer.h"
#include "model/current_model.h"
#include "model/lx_base.h"
#include "tables/settings_base.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include "bench_emulator.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr double kBytesPerSecond = 38400.0 / 11.0;

// The reference: the line opened raw, each command sent and its answer awaited up to the prompt.
class RawClient {
public:
    ~RawClient()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool open(const QString& path)
    {
        m_fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY);
        if (m_fd < 0)
            return false;
        termios t {};
        tcgetattr(m_fd, &t);
        cfmakeraw(&t);
        tcsetattr(m_fd, TCSANOW, &t);
        return true;
    }
    // Sends `bytes` and reads until what arrived ends with `end`; the bytes received.
    QByteArray exchange(const QByteArray& bytes, const QByteArray& end)
    {
        (void)!::write(m_fd, bytes.constData(), size_t(bytes.size()));
        QByteArray got;
        while (!got.endsWith(end)) {
            pollfd p { m_fd, POLLIN, 0 };
            if (::poll(&p, 1, 5000) <= 0)
                break;
            char buffer[4096];
            const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            if (n <= 0)
                break;
            got.append(buffer, n);
        }
        return got;
    }

private:
    int m_fd = -1;
};

class QuietUi final : public SettingsTransferUi {
public:
    void beginTable(int, int) override { }
    void setTableStatus(int, const QByteArray&) override { }
    FileAnswer askFile(const QByteArray&) override { return FileAnswer::No; }
};

class NoPassword final : public SettingsConnectionUi {
public:
    bool askPassword(QByteArray&) override { return false; }
};

void runTransfer(benchmark::State& state, bool write)
{
    SelectModel(29);
    QTemporaryDir dir;
    Emulator emulator;
    if (!emulator.start(Emulator::pacedArgs(dir.filePath("state")))) {
        state.SkipWithError("lxdevice did not start");
        return;
    }
    BuildBase(dir.filePath("bench.lxc"));
    SettingsBase& base = SettingsBase::current();
    const QList<LX_TABLE*> tables = TreeLeafTables(*base.base);

    double transferSeconds = 0;
    double refSeconds = 0;
    double boundSeconds = 0;
    for (auto _ : state) {
        // The reference over the same line: log in, then every command of the transfer.
        double lineBytes = 0;
        {
            RawClient raw;
            if (!raw.open(emulator.devicePath)) {
                state.SkipWithError("cannot open the line");
                return;
            }
            raw.exchange("6\r quit\r", "Password: ");
            raw.exchange("8261\r", "\r\n#");
            QElapsedTimer clock;
            clock.start();
            for (LX_TABLE* table : tables) {
                QByteArrayList commands;
                const bool hasFile = !SettingsTransfer::fileFieldKey(*table).isEmpty();
                if (!write)
                    commands.append(DeviceLink::frame("geto", table->GetValue()));
                // A message table holds only its file: a write sends no values for it.
                if (write && SettingsTransfer::fileFieldKey(*table) != "Desc")
                    commands.append(DeviceLink::frame("seto", table->GetValue()) + table->GetDeviceText() + ' ');
                // A write asks whether the device holds the table's file.
                if (write && hasFile)
                    commands.append(
                        DeviceLink::frame("getp", table->GetValue() + SettingsTransfer::fileFieldCode(*table)));
                for (const QByteArray& command : commands) {
                    // The prompt ends an answer; a value may hold "#" itself.
                    const QByteArray answer = raw.exchange(command, "\r\n#");
                    lineBytes += command.size() + answer.size();
                }
            }
            refSeconds += clock.nsecsElapsed() / 1e9;
            raw.exchange(" quit\r", "Password: ");
        }
        boundSeconds += lineBytes / kBytesPerSecond;

        DeviceLink link;
        link.setPortSettings(0, emulator.devicePath);
        link.setTempFolder(dir.path());
        NoPassword password;
        SettingsConnection connection(link, password);
        if (!connection.Connect(base)) {
            state.SkipWithError("no connection");
            return;
        }
        QuietUi ui;
        SettingsTransfer transfer(link, ui);
        transfer.tables = tables;
        transfer.loadMessages = false;
        QElapsedTimer clock;
        clock.start();
        const int done = write ? transfer.WriteSettings() : transfer.ReadSettings();
        transferSeconds += clock.nsecsElapsed() / 1e9;
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        link.CloseLink();
        if (done != tables.size()) {
            state.SkipWithError("the transfer failed");
            return;
        }
    }
    const double n = double(state.iterations());
    state.counters["objects"] = double(tables.size());
    state.counters["transfer_s"] = transferSeconds / n;
    state.counters["ref_s"] = refSeconds / n;
    state.counters["bound_s"] = boundSeconds / n;
    state.counters["program_pct"] = 100.0 * (transferSeconds - refSeconds) / transferSeconds;
}

void BM_ReadFullBase(benchmark::State& state)
{
    runTransfer(state, false);
}
BENCHMARK(BM_ReadFullBase)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_WriteFullBase(benchmark::State& state)
{
    runTransfer(state, true);
}
BENCHMARK(BM_WriteFullBase)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
