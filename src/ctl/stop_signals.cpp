/*
 * Turns SIGINT and SIGTERM into the Qt signal stopRequested through a file-scope pipe. The handler
 * writes the signal number as one byte to the pipe, and a read notifier drains it on the event
 * loop. The constructor creates the pipe before it installs the handler, and the destructor
 * restores the defaults before it closes the pipe.
 */
#include "ctl/stop_signals.h"

#include <QSocketNotifier>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace lirexctl {

namespace {

    int g_pipe[2] = { -1, -1 };

    void onSignal(int signal)
    {
        const unsigned char byte = static_cast<unsigned char>(signal);
        // The write can change errno, and errno is restored so that the interrupted code does not
        // see that change.
        const int saved = errno;
        [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);
        errno = saved;
    }

    void setHandler(void (*handler)(int))
    {
        struct sigaction action = {};
        action.sa_handler = handler;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(SIGINT, &action, nullptr);
        sigaction(SIGTERM, &action, nullptr);
    }

} // namespace

StopSignals::StopSignals()
{
    // The pipe is non-blocking, so the drain loop stops once the pipe is empty. If pipe2 fails, no
    // handler is installed and isValid stays false.
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        unsigned char byte = 0;
        while (::read(g_pipe[0], &byte, 1) == 1)
            Q_EMIT stopRequested(byte);
    });
    setHandler(onSignal);
}

StopSignals::~StopSignals()
{
    if (!m_notifier)
        return;
    // The default handling comes back before the pipe closes, so no later signal writes to a
    // closed descriptor.
    setHandler(SIG_DFL);
    delete m_notifier;
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

} // namespace lirexctl
