// The device link through a device server: the payload rate of a YMODEM download of a
// 240,000-byte message from the device emulator on a line paced at 38400 baud, served by
// Debian's ser2net on loopback as Telnet with the com port option, beside the same download
// straight from the pseudo-terminal in the same run. The measure is the serial benchmark's
// (bench_link): payload bytes per second against the ideal 38400 baud 8N2 rate of 1024-byte
// blocks.
//
// BM_LoginThroughServer: opening the port and logging into mailbox 101 through ser2net, raw
// (argument 0) and as Telnet with the com port option (argument 1), on an unpaced emulator.
// Goal: at most 0.2 s each; the raw server says nothing when a client connects, and the
// connection's wait must end when the connection is made, not at its 5 s limit.
#include "bench_emulator.h"
#include "link/device_link.h"
#include "model/current_model.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>

namespace {

constexpr int kMessageBytes = 240000;
constexpr double kIdealRate = 38400.0 / 11.0 * 1024.0 / 1029.0;

// ser2net serving `device` as RFC 2217 on a free loopback port; stopped when this goes.
class Ser2Net {
public:
    bool start(const QString& device, const QString& folder, bool telnet = true)
    {
        m_telnet = telnet;
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost, 0))
            return false;
        port = probe.serverPort();
        probe.close();
        QFile config(folder + "/ser2net.yaml");
        if (!config.open(QIODevice::WriteOnly))
            return false;
        config.write("connection: &device\n  accepter: "
            + QByteArray(telnet ? "telnet(rfc2217),tcp,127.0.0.1," : "tcp,127.0.0.1,")
            + QByteArray::number(port) + "\n  connector: serialdev," + QFile::encodeName(device)
            + ",9600n81,local\n  options:\n" + "    kickolduser: true\n");
        config.close();
        const QString program = QStandardPaths::findExecutable("ser2net", { "/usr/sbin", "/usr/bin" });
        if (program.isEmpty())
            return false;
        process.start(program, { "-n", "-u", "-c", config.fileName(), "-P", folder + "/ser2net.pid" });
        if (!process.waitForStarted(10000))
            return false;
        for (int i = 0; i < 200; ++i) {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, port);
            if (socket.waitForConnected(200)) {
                socket.abort();
                QThread::msleep(100);
                return true;
            }
            QThread::msleep(50);
        }
        return false;
    }
    ~Ser2Net()
    {
        process.terminate();
        if (!process.waitForFinished(10000))
            process.kill();
    }
    QString url() const
    {
        return QStringLiteral("%1://127.0.0.1:%2").arg(m_telnet ? "rfc2217" : "tcp").arg(port);
    }

    QProcess process;
    quint16 port = 0;

private:
    bool m_telnet = true;
};

// Logs into mailbox 101, downloads message `code` and answers the payload rate; 0 on failure.
double download(const QString& port, const QByteArray& code, const QString& folder)
{
    DeviceLink link;
    link.setTempFolder(folder);
    if (!link.OpenPortAt(port))
        return 0;
    link.SetTimeout(3000);
    link.PurgeRead();
    if (link.Login("@101:1111") != Link::kOk)
        return 0;
    link.WriteText(DeviceLink::frame("dl", code));
    if (link.WaitForText("START", 10000) != Link::kOk)
        return 0;
    QElapsedTimer clock;
    clock.start();
    QString name;
    const LinkResult r = link.ReceiveFile(folder, name);
    const double seconds = clock.nsecsElapsed() / 1e9;
    link.SetTimeout(5000);
    link.WaitForText("#", 5000);
    link.Quit();
    link.ClosePort();
    if (r != Link::kOk || QFileInfo(folder + "/" + name).size() != kMessageBytes)
        return 0;
    QFile::remove(folder + "/" + name);
    return kMessageBytes / seconds;
}

void BM_YmodemDownloadRfc2217(benchmark::State& state)
{
    QTemporaryDir dir;
    QFile message(dir.filePath("long.lxm"));
    QByteArray audio(kMessageBytes, Qt::Uninitialized);
    QRandomGenerator random(3);
    for (char& c : audio)
        c = static_cast<char>(random.bounded(256));
    if (!message.open(QIODevice::WriteOnly) || message.write(audio) != audio.size()) {
        state.SkipWithError("cannot write the message");
        return;
    }
    message.close();
    Emulator emulator;
    if (!emulator.start({ "--demo", "--baud", "38400", "--state", dir.filePath("state") })) {
        state.SkipWithError("the emulator did not start");
        return;
    }
    const QByteArray added = emulator.control("add-message 101 " + QFile::encodeName(message.fileName()));
    if (!added.startsWith("OK ")) {
        state.SkipWithError("the emulator refused the message");
        return;
    }
    const QByteArray code = QByteArray::number(5000 + added.mid(3).toInt());
    Ser2Net server;
    if (!server.start(emulator.devicePath, dir.path())) {
        state.SkipWithError("ser2net did not start (scripts/setup installs it)");
        return;
    }
    QDir(dir.path()).mkdir("dl");
    double networkRate = 0;
    double directRate = 0;
    for (auto _ : state) {
        networkRate = download(server.url(), code, dir.filePath("dl"));
        if (networkRate <= 0) {
            state.SkipWithError("the download through ser2net failed");
            return;
        }
        state.SetIterationTime(kMessageBytes / networkRate);
        directRate = download(emulator.devicePath, code, dir.filePath("dl"));
        if (directRate <= 0) {
            state.SkipWithError("the direct download failed");
            return;
        }
    }
    state.counters["network_bytes_per_s"] = networkRate;
    state.counters["direct_bytes_per_s"] = directRate;
    state.counters["network_percent_of_ideal"] = 100.0 * networkRate / kIdealRate;
    state.counters["network_percent_of_direct"] = 100.0 * networkRate / directRate;
}
BENCHMARK(BM_YmodemDownloadRfc2217)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_LoginThroughServer(benchmark::State& state)
{
    const bool telnet = state.range(0) != 0;
    QTemporaryDir dir;
    Emulator emulator;
    if (!emulator.start({ "--demo", "--state", dir.filePath("state") })) {
        state.SkipWithError("the emulator did not start");
        return;
    }
    Ser2Net server;
    if (!server.start(emulator.devicePath, dir.path(), telnet)) {
        state.SkipWithError("ser2net did not start (scripts/setup installs it)");
        return;
    }
    for (auto _ : state) {
        DeviceLink link;
        link.setTempFolder(dir.path());
        QElapsedTimer clock;
        clock.start();
        bool ok = link.OpenPortAt(server.url());
        link.SetTimeout(3000);
        link.PurgeRead();
        if (!ok || link.Login("@101:1111") != Link::kOk) {
            state.SkipWithError("the log-in through ser2net failed");
            return;
        }
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        link.Quit();
        link.ClosePort();
    }
    state.counters["goal_s"] = 0.2;
}
BENCHMARK(BM_LoginThroughServer)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    SelectModel(29);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
