// The device link: the processor time a wait takes while the device is silent (it must block,
// not spin), and the payload rate of a YMODEM download of a 240,000-byte message from the
// device emulator on a line paced at 38400 baud, beside lrzsz's rb receiving the same file on
// the same line in the same run.
//
// The emulator is taken from $LIREX_LXDEVICE, else from the build tree beside this program.
// Because the emulator's pacing runs somewhat slower than the wire rate, the same download is
// also measured from a sender in this program that paces each block exactly at 38400 baud
// (8N2) on a pseudo-terminal, again beside rb.
#include "link/device_link.h"
#include "link/ymodem.h"
#include "model/current_model.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <poll.h>
#include <thread>
#include <pty.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

namespace {

// 240000 bytes fill 235 data blocks (234 full, the last carrying 384 bytes); at the ideal rate of
// about 3474 payload bytes a second the download takes about 69 s.
constexpr int kMessageBytes = 240000;
// 1024 payload bytes per 1029-byte block; 11 bits a byte at 8N2.
constexpr double kIdealRate = 38400.0 / 11.0 * 1024.0 / 1029.0;

double processCpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    // Adds user and system time of the whole process; the microsecond parts are summed before the
    // one division, so a sum above 1e6 still gives the right total.
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The link opens the slave side by its name while nothing is ever written to the master, so the
// line stays silent and the wait can only end by timing out.
void BM_SilentWait(benchmark::State& state)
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
    // With the registered argument, 10000, one wait of 10 s.
    const int waitMs = static_cast<int>(state.range(0));
    double cpu = 0;
    double wall = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const double before = processCpuSeconds();
        const LinkResult r = link.WaitForText("never", waitMs);
        // Only the processor time of the wait itself is added up; a wait that spins would come
        // near 100 % in cpu_percent, one that blocks near 0.
        cpu += processCpuSeconds() - before;
        const double seconds = clock.nsecsElapsed() / 1e9;
        wall += seconds;
        // The reported time is the wall time of the wait alone, not the pseudo-terminal setup.
        state.SetIterationTime(seconds);
        // Any result but kNoAnswer means the wait ended early or matched text, so the counter
        // would not describe a silent wait.
        if (r != Link::kNoAnswer)
            state.SkipWithError("the wait did not time out");
    }
    state.counters["cpu_percent"] = 100.0 * cpu / wall;
    link.ClosePort();
    ::close(master);
    ::close(slave);
}
BENCHMARK(BM_SilentWait)->Arg(10000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

QString emulatorPath()
{
    const QString fromEnvironment = qEnvironmentVariable("LIREX_LXDEVICE");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    // Relative to this program's directory, so it holds only when the benchmarks run from their
    // build tree.
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../tools/lxdevice/lxdevice"));
}

struct Emulator {
    QProcess process;
    QByteArray device;
    QString control;

    // Reads standard output until it holds two newlines or 20 s pass; the first line is the device
    // path, the second the control socket name.
    bool start(const QStringList& args)
    {
        process.start(emulatorPath(), args);
        if (!process.waitForStarted(20000))
            return false;
        QByteArray lines;
        QElapsedTimer clock;
        clock.start();
        while (lines.count('\n') < 2 && clock.elapsed() < 20000) {
            process.waitForReadyRead(1000);
            lines += process.readAllStandardOutput();
        }
        const QList<QByteArray> parts = lines.split('\n');
        // Two complete lines split into at least three parts, as "a\nb\n" gives "a", "b" and an
        // empty part; fewer parts mean the second line never ended.
        if (parts.size() < 3)
            return false;
        device = parts.at(0).trimmed();
        control = QString::fromLocal8Bit(parts.at(1).trimmed());
        return true;
    }
    // Opens a new connection for every command and reads until the answer holds a newline or 10 s
    // pass with no data; an empty result means no connection or no answer.
    QByteArray command(const QByteArray& line)
    {
        QLocalSocket socket;
        socket.connectToServer(control);
        if (!socket.waitForConnected(5000))
            return {};
        socket.write(line + '\n');
        socket.waitForBytesWritten(5000);
        QByteArray answer;
        while (!answer.contains('\n') && socket.waitForReadyRead(10000))
            answer += socket.readAll();
        return answer.trimmed();
    }
    ~Emulator()
    {
        process.terminate();
        if (!process.waitForFinished(10000))
            process.kill();
        // The second wait collects the process after kill as well.
        process.waitForFinished(5000);
    }
};

// Logs into mailbox 101 and asks for message `code`; true once the device said START.
bool startDownload(DeviceLink& link, const QString& device, const QByteArray& code)
{
    if (!link.OpenPortAt(device))
        return false;
    link.SetTimeout(3000);
    // Drops anything already waiting on the line, such as output left from an earlier session,
    // before logging in.
    link.PurgeRead();
    if (link.Login("@101:1111") != Link::kOk)
        return false;
    // Requests the message by its code; the caller starts its receiver only after START.
    link.WriteText(DeviceLink::frame("dl", code));
    return link.WaitForText("START", 10000) == Link::kOk;
}

void BM_YmodemDownload(benchmark::State& state)
{
    QTemporaryDir dir;
    QFile message(dir.filePath("long.lxm"));
    QByteArray audio(kMessageBytes, Qt::Uninitialized);
    QRandomGenerator random(3);
    // A fixed seed, so every run downloads the same bytes.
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
    const QByteArray added = emulator.command("add-message 101 " + QFile::encodeName(message.fileName()));
    if (!added.startsWith("OK ")) {
        state.SkipWithError("the emulator refused the message");
        return;
    }
    // The emulator answers "OK n" with the message's number; "OK 7" gives code "5007".
    const QByteArray code = QByteArray::number(5000 + added.mid(3).toInt());
    const QString device = QString::fromLocal8Bit(emulator.device);
    // Separate folders keep the two receivers' files apart; the rb folder must end with exactly
    // one file for the check after rb finishes.
    QDir(dir.path()).mkdir("link");
    QDir(dir.path()).mkdir("rb");
    QDir(dir.path()).mkdir("temp");

    double linkRate = 0;
    double rbRate = 0;
    for (auto _ : state) {
        // The link's own receiver.
        DeviceLink link;
        link.setTempFolder(dir.filePath("temp"));
        if (!startDownload(link, device, code)) {
            state.SkipWithError("the download did not start");
            return;
        }
        QElapsedTimer clock;
        clock.start();
        QString name;
        // Only ReceiveFile is timed, not the login and request before it.
        const LinkResult r = link.ReceiveFile(dir.filePath("link"), name);
        const double linkSeconds = clock.nsecsElapsed() / 1e9;
        link.SetTimeout(5000);
        // Waits up to 5 s for a "#" and then quits, so the session has ended before the second
        // login on the same line.
        link.WaitForText("#", 5000);
        link.Quit();
        link.ClosePort();
        if (r != Link::kOk || QFileInfo(dir.filePath("link/" + name)).size() != kMessageBytes) {
            state.SkipWithError("the link's download failed");
            return;
        }
        linkRate = kMessageBytes / linkSeconds;
        // Manual time is the link's download only; rb's result appears only in the counters.
        state.SetIterationTime(linkSeconds);

        // rb on the same line.
        if (!startDownload(link, device, code)) {
            state.SkipWithError("the second download did not start");
            return;
        }
        link.ClosePort();
        QProcess rb;
        rb.setWorkingDirectory(dir.filePath("rb"));
        // rb reads and writes the device path directly, as its standard input and output.
        rb.setStandardInputFile(device);
        rb.setStandardOutputFile(device);
        // rb's own startup falls inside its measured time.
        clock.restart();
        rb.start(QStringLiteral("rb"), { "--ymodem", "-y", "-q" });
        rb.waitForFinished(600000);
        const double rbSeconds = clock.nsecsElapsed() / 1e9;
        const QStringList received = QDir(dir.filePath("rb")).entryList(QDir::Files);
        if (rb.exitCode() != 0 || received.size() != 1
            || QFileInfo(dir.filePath("rb/" + received.first())).size() != kMessageBytes) {
            state.SkipWithError("rb's download failed");
            return;
        }
        rbRate = kMessageBytes / rbSeconds;
        // Ends rb's session the same way; failures here are ignored.
        if (link.OpenPortAt(device)) {
            link.WaitForText("#", 5000);
            link.SetTimeout(1000);
            link.Quit();
            link.ClosePort();
        }
    }
    state.counters["link_bytes_per_s"] = linkRate;
    state.counters["rb_bytes_per_s"] = rbRate;
    // A link rate of 3300 bytes a second gives about 95 %; link_percent_of_rb above 100 means the
    // link was faster than rb.
    state.counters["link_percent_of_ideal"] = 100.0 * linkRate / kIdealRate;
    state.counters["link_percent_of_rb"] = 100.0 * linkRate / rbRate;
}
BENCHMARK(BM_YmodemDownload)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// A YMODEM sender on the master side of a pseudo-terminal that puts every block on the line at
// exactly the wire rate: 32-byte pieces, each written when the wire would have carried the one
// before. Runs on its own thread.
class PacedSender {
public:
    // The master descriptor stays the caller's to close; the file is kept as given.
    PacedSender(int master, QByteArray file)
        : m_master(master)
        , m_file(std::move(file))
    {
    }
    bool run()
    {
        if (!waitFor('C', 60000))
            return false;
        // Block 0 carries the name, a NUL and the size in decimal, "long.lxm\0240000", padded to
        // 128 bytes by sendBlock.
        if (!sendBlock(Ymodem::SOH, 0, QByteArray("long.lxm") + '\0' + QByteArray::number(m_file.size())))
            return false;
        // The receiver's second 'C' asks for the data; its result is ignored, so after 5 s the
        // data goes out anyway.
        waitFor('C', 5000);
        // Rounds up: (240000 + 1023) / 1024 = 235; the block number is cast to 8 bits.
        const int blocks = static_cast<int>((m_file.size() + 1023) / 1024);
        for (int i = 1; i <= blocks; ++i)
            if (!sendBlock(Ymodem::STX, static_cast<quint8>(i), m_file.mid((i - 1) * 1024, 1024)))
                return false;
        // Any answer but ACK within 5 s sends another EOT, at most ten in all.
        for (int i = 0; i < 10; ++i) {
            writePaced(QByteArray(1, char(Ymodem::EOT)));
            if (readByte(5000) == Ymodem::ACK)
                break;
        }
        waitFor('C', 5000);
        // An empty block 0 closes the batch; its outcome is ignored, so run reports success once
        // the data blocks were all acknowledged.
        sendBlock(Ymodem::SOH, 0, QByteArray());
        return true;
    }

private:
    using Clock = std::chrono::steady_clock;
    // 1e9 * 11 / 38400 = 286458 ns per byte, truncated to whole nanoseconds.
    static constexpr std::chrono::nanoseconds kByteTime { 1000000000LL * 11 / 38400 };

    // Returns the byte as 0 to 255, or -1 on timeout, poll error or a failed read.
    int readByte(int timeoutMs)
    {
        pollfd p { m_master, POLLIN, 0 };
        if (::poll(&p, 1, timeoutMs) <= 0)
            return -1;
        unsigned char b = 0;
        return ::read(m_master, &b, 1) == 1 ? b : -1;
    }
    // Polls in 100 ms steps and discards every byte but the wanted one until the deadline.
    bool waitFor(int wanted, int timeoutMs)
    {
        const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
        while (Clock::now() < end) {
            const int b = readByte(100);
            if (b == wanted)
                return true;
        }
        return false;
    }
    // The schedule advances from its own start, not from when each write ended, so a late piece
    // does not push back the rest; a 1029-byte block takes 33 pieces and about 294.8 ms.
    void writePaced(const QByteArray& bytes)
    {
        auto next = Clock::now();
        for (qsizetype at = 0; at < bytes.size(); at += 32) {
            const qsizetype n = qMin<qsizetype>(32, bytes.size() - at);
            std::this_thread::sleep_until(next);
            // Repeats until the whole piece is written; a write that makes no progress waits 1 ms
            // and tries again.
            for (qsizetype done = 0; done < n;) {
                const ssize_t w = ::write(m_master, bytes.constData() + at + done, static_cast<size_t>(n - done));
                if (w > 0)
                    done += w;
                else
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            next += kByteTime * n;
        }
        // Returns only when the last byte would have left the wire, so the answer is read after
        // the whole block was on the line.
        std::this_thread::sleep_until(next);
    }
    // Builds the block as kind, number, 255 minus number (block 1 gives 254), payload padded with
    // zeros to 128 or 1024 bytes, and the CRC high byte first.
    bool sendBlock(quint8 kind, quint8 number, const QByteArray& data)
    {
        const int size = kind == Ymodem::STX ? 1024 : 128;
        QByteArray payload = data;
        payload.append(size - payload.size(), '\0');
        const quint16 crc = Ymodem::crc16(payload);
        QByteArray block;
        block.append(char(kind));
        block.append(char(number));
        block.append(char(255 - number));
        block.append(payload);
        block.append(char(crc >> 8));
        block.append(char(crc & 0xff));
        // ACK succeeds, NAK or 5 s of silence resends, CAN gives up, and any other byte is skipped
        // while reading goes on; ten sends without ACK fail.
        for (int attempt = 0; attempt < 10; ++attempt) {
            writePaced(block);
            for (;;) {
                const int b = readByte(5000);
                if (b == Ymodem::ACK)
                    return true;
                if (b == Ymodem::NAK || b < 0)
                    break;
                if (b == Ymodem::CAN)
                    return false;
            }
        }
        return false;
    }

    int m_master;
    QByteArray m_file;
};

void BM_YmodemPacedLine(benchmark::State& state)
{
    QByteArray file(kMessageBytes, Qt::Uninitialized);
    QRandomGenerator random(5);
    for (char& c : file)
        c = static_cast<char>(random.bounded(256));
    QTemporaryDir dir;
    QDir(dir.path()).mkdir("link");
    QDir(dir.path()).mkdir("rb");
    double linkRate = 0;
    double rbRate = 0;
    for (auto _ : state) {
        // Round 0 measures the link, round 1 rb, each on a pseudo-terminal of its own so that
        // nothing left on one line reaches the other.
        for (int round = 0; round < 2; ++round) {
            int master = -1;
            int slave = -1;
            char name[256] = {};
            if (openpty(&master, &slave, name, nullptr, nullptr) != 0) {
                state.SkipWithError("no pseudo-terminal");
                return;
            }
            termios raw {};
            tcgetattr(slave, &raw);
            // Raw mode on the slave passes every byte unchanged, with no echo and no translation
            // of control characters.
            cfmakeraw(&raw);
            tcsetattr(slave, TCSANOW, &raw);
            PacedSender sender(master, file);
            bool sent = false;
            QElapsedTimer clock;
            std::thread thread;
            double seconds = 0;
            bool complete = false;
            if (round == 0) {
                DeviceLink link;
                link.OpenPortAt(QString::fromLocal8Bit(name));
                // The sender runs on its own thread and waits up to 60 s for the receiver's first
                // 'C'; the clock covers that wait as well as the transfer.
                thread = std::thread([&] { sent = sender.run(); });
                clock.start();
                QString received;
                complete = link.ReceiveFile(dir.filePath("link"), received) == Link::kOk
                    && QFileInfo(dir.filePath("link/" + received)).size() == kMessageBytes;
                seconds = clock.nsecsElapsed() / 1e9;
                // Joined before `sent` is read and before the port closes.
                thread.join();
                link.ClosePort();
            } else {
                QProcess rb;
                rb.setWorkingDirectory(dir.filePath("rb"));
                rb.setStandardInputFile(QString::fromLocal8Bit(name));
                rb.setStandardOutputFile(QString::fromLocal8Bit(name));
                thread = std::thread([&] { sent = sender.run(); });
                clock.start();
                rb.start(QStringLiteral("rb"), { "--ymodem", "-y", "-q" });
                rb.waitForFinished(600000);
                seconds = clock.nsecsElapsed() / 1e9;
                thread.join();
                // rb names the file from block 0, so it lands as long.lxm.
                complete = rb.exitCode() == 0 && QFileInfo(dir.filePath("rb/long.lxm")).size() == kMessageBytes;
            }
            ::close(master);
            ::close(slave);
            // Both the sender's result and the received size must hold; either failure ends the
            // benchmark with an error.
            if (!sent || !complete) {
                state.SkipWithError(round == 0 ? "the link's download failed" : "rb's download failed");
                return;
            }
            (round == 0 ? linkRate : rbRate) = kMessageBytes / seconds;
            // Manual time is round 0 only; rb's rate appears only in the counters.
            if (round == 0)
                state.SetIterationTime(seconds);
        }
    }
    state.counters["link_bytes_per_s"] = linkRate;
    state.counters["rb_bytes_per_s"] = rbRate;
    state.counters["link_percent_of_ideal"] = 100.0 * linkRate / kIdealRate;
    state.counters["link_percent_of_rb"] = 100.0 * linkRate / rbRate;
}
BENCHMARK(BM_YmodemPacedLine)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // One model is selected for all benchmarks, after the application object exists and before any
    // runs.
    SelectModel(29);
    benchmark::Initialize(&argc, argv);
    // Unknown command-line arguments end the program with status 1 before anything is measured.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
