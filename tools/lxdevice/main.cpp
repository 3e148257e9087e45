// lxdevice: a virtual device on a pseudo-terminal. See README.md beside this file.

#include "boot_loader.h"
#include "console.h"
#include "control.h"
#include "demo_state.h"
#include "device_state.h"
#include "faults.h"
#include "line.h"

#include "model/cp1251.h"
#include "model/notifier.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <vector>

namespace {

// Set only by the handler; checked after each ppoll, the one place the signals are let through.
volatile sig_atomic_t g_terminate = 0;

// Only sets the flag; the Terminate request is made outside the handler.
void onSignal(int)
{
    g_terminate = 1;
}

// Refused values are the device's ERR3 answers, not messages for a person.
class QuietNotifier final : public Notifier {
public:
    void showMessage(const QByteArray&) override { }
};

void usage()
{
    std::fprintf(stderr,
        "usage: lxdevice [--model 29|28|58] [--state DIR] [--demo] [--link PATH] [--baud 38400]\n"
        "                [--seed N] [--off-ms N] [--quiet-after-transfer MS]\n"
        "Plays the device on a pseudo-terminal. The first line of output is the device path,\n"
        "the second the control socket. Without --state the demo state runs in a temporary folder.\n");
}

} // namespace

// Parses the options, builds the state, line, console, boot loader and control server, routes
// every wait through one ppoll, then runs console sessions until Terminate.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int model = 29;
    int baud = 0;
    quint32 seed = 1;
    int offMs = 3000;
    int quietAfterTransferMs = 0;
    QString stateDir;
    QString linkPath;
    bool demo = false;

    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args.at(i);
        // Takes the option's value from the next argument; a missing value exits with status 2.
        auto value = [&](QString& out) {
            if (i + 1 >= args.size()) {
                usage();
                std::exit(2);
            }
            out = args.at(++i);
        };
        QString v;
        bool ok = true;
        if (a == QLatin1String("--model")) {
            value(v);
            model = v.toInt(&ok);
        } else if (a == QLatin1String("--state")) {
            value(stateDir);
        } else if (a == QLatin1String("--link")) {
            value(linkPath);
        } else if (a == QLatin1String("--baud")) {
            value(v);
            baud = v.toInt(&ok);
            // 0 means full speed.
            ok = ok && baud >= 0 && baud <= 4000000;
        } else if (a == QLatin1String("--seed")) {
            value(v);
            seed = v.toUInt(&ok);
        } else if (a == QLatin1String("--quiet-after-transfer")) {
            value(v);
            quietAfterTransferMs = v.toInt(&ok);
            ok = ok && quietAfterTransferMs >= 0 && quietAfterTransferMs <= 3000;
        } else if (a == QLatin1String("--off-ms")) {
            value(v);
            offMs = v.toInt(&ok);
            ok = ok && offMs >= 0;
        } else if (a == QLatin1String("--demo")) {
            demo = true;
        } else {
            usage();
            return 2;
        }
        if (!ok) {
            usage();
            return 2;
        }
    }

    QuietNotifier quiet;
    Notifier::install(&quiet);

    bool ownsStateDir = false;
    // Without --state a temporary folder is made, removed at exit, and the demo state is forced.
    if (stateDir.isEmpty()) {
        QByteArray pattern = QFile::encodeName(QDir::tempPath()) + "/lxdevice-XXXXXX";
        if (!::mkdtemp(pattern.data())) {
            std::fprintf(stderr, "lxdevice: cannot create a temporary state folder\n");
            return 1;
        }
        stateDir = QFile::decodeName(pattern);
        ownsStateDir = true;
        demo = true;
    }
    stateDir = QDir(stateDir).absolutePath();

    DeviceState state;
    QString error;
    if (!state.init(model, stateDir, &error)) {
        std::fprintf(stderr, "lxdevice: %s\n", qPrintable(error));
        return 1;
    }
    // Demo content is filled only into an empty state, so a state folder that already holds
    // something keeps it.
    if (demo && !HasAnyContent(state)) {
        FillDemoState(state);
        state.save();
    }

    Line line;
    line.setBaud(baud);
    if (!line.open(linkPath, &error)) {
        std::fprintf(stderr, "lxdevice: %s\n", qPrintable(error));
        return 1;
    }
    Faults faults(seed);
    Console console(line, state, faults);
    console.quietAfterTransferMs = quietAfterTransferMs;
    BootLoader boot(line, state, faults);
    boot.offMs = offMs;
    boot.linkPath = linkPath;
    // Prints a reopened slave path in the same form as the first output line.
    boot.reopened = [](const QByteArray& path) {
        std::printf("%s\n", path.constData());
        std::fflush(stdout);
    };
    ControlServer control(line, state, faults, console, boot);
    // The control socket lives inside the state folder.
    if (!control.listen(QDir(stateDir).filePath(QStringLiteral("control")), &error)) {
        std::fprintf(stderr, "lxdevice: %s\n", qPrintable(error));
        return 1;
    }
    // A shutdown request ends the main loop at the next wait.
    control.onShutdown = [&line] { line.requestAbort(LineAbort::Terminate); };

    // Signals are taken only inside the poll, so that no wait misses one.
    sigset_t blocked;
    sigset_t original;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGTERM);
    sigaddset(&blocked, SIGINT);
    sigaddset(&blocked, SIGHUP);
    // The signals stay blocked except inside ppoll, which runs with the original mask; a signal
    // arriving between checks waits until the next ppoll instead of being missed.
    sigprocmask(SIG_BLOCK, &blocked, &original);
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
    // A write to a closed socket gives an error instead of ending the process.
    std::signal(SIGPIPE, SIG_IGN);

    line.setPump([&](int maxWaitMs) {
        std::vector<pollfd> fds;
        if (line.masterFd() >= 0)
            fds.push_back({ line.masterFd(), POLLIN, 0 });
        // The master descriptor goes first when open, which the check of fds.front() below relies
        // on.
        control.addPollFds(fds);
        timespec timeout { maxWaitMs / 1000, (maxWaitMs % 1000) * 1000000L };
        const int n = ::ppoll(fds.data(), fds.size(), &timeout, &original);
        if (g_terminate)
            line.requestAbort(LineAbort::Terminate);
        if (n <= 0)
            return;
        // The fd comparison matters because with the line closed the first entry belongs to the
        // control server.
        if (line.masterFd() >= 0 && !fds.empty() && fds.front().fd == line.masterFd() && fds.front().revents)
            line.takeInput();
        control.handle(fds);
    });

    // First line the device path, second the control socket path.
    std::printf("%s\n%s\n", line.path().constData(), qPrintable(control.path()));
    std::fflush(stdout);

    // Set by a PowerCycle abort, so the next pass runs the power cycle inside the try, where it
    // can itself be aborted.
    bool powerCycle = false;
    for (;;) {
        // A USB model whose power cycle was cut short while it was off comes back here.
        if (!line.isOpen()) {
            if (!line.open(linkPath, &error)) {
                std::fprintf(stderr, "lxdevice: %s\n", qPrintable(error));
                break;
            }
            boot.reopened(line.path());
        }
        try {
            if (powerCycle) {
                powerCycle = false;
                boot.powerCycle();
            }
            console.run();
        } catch (const LineAbort& abort) {
            if (abort.reason == LineAbort::Terminate)
                break;
            console.endSession();
            if (abort.reason == LineAbort::PowerCycle)
                powerCycle = true;
        }
    }
    // The state is written back once more before the line is closed, which also removes the link,
    // and before a temporary folder is deleted.
    console.endSession();
    state.save();
    line.close();
    if (ownsStateDir)
        QDir(stateDir).removeRecursively();
    return 0;
}
