/*
 * The device end of the serial line: a raw pseudo-terminal pair, with an optional TCP listener
 * whose one client takes over the line while connected. Received bytes go into m_input, each
 * stamped with the earliest time it could have crossed the wire at the set baud, and readByte
 * hands a byte out only once that time has passed. write paces output the same way through
 * m_wireFree, and writeRaw gives up on output nobody reads. Every wait goes through pump(), which
 * calls checkAbort before and after, so a requested Drop, PowerCycle or Terminate is thrown out of
 * whatever wait is running.
 */
#include "line.h"

#include <QFile>
#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

// Whole milliseconds, used for lastInputMs and for writeRaw's give-up deadline.
qint64 nowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

namespace {

// Fractional milliseconds, so byte times well under 1 ms (0.286 ms at 38400 baud) add up without
// rounding.
double nowMsExact()
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// Output the program does not read is given up after this long, as a line would lose it.
constexpr int kStuckOutputMs = 3000;

} // namespace

Line::Line() = default;

// close() removes the link and the pty pair but leaves the TCP sockets open, so they are closed
// here.
Line::~Line()
{
    close();
    if (m_client >= 0)
        ::close(m_client);
    if (m_listen >= 0)
        ::close(m_listen);
}

// The text is split at the last colon, so "[::1]:5000" gives host "[::1]", whose brackets are then
// stripped; text without a colon is all port, on 127.0.0.1.
bool Line::listen(const QString& hostPort, QString* error)
{
    QString host = QStringLiteral("127.0.0.1");
    QString portText = hostPort;
    const qsizetype colon = hostPort.lastIndexOf(QLatin1Char(':'));
    if (colon >= 0) {
        host = hostPort.left(colon);
        portText = hostPort.mid(colon + 1);
        if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
            host = host.mid(1, host.size() - 2);
    }
    bool ok = false;
    const uint port = portText.toUInt(&ok);
    sockaddr_storage address {};
    socklen_t length = 0;
    const QByteArray hostBytes = host.toLatin1();
    auto* v4 = reinterpret_cast<sockaddr_in*>(&address);
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&address);
    // IPv4 is tried first, then IPv6; the port is bounded here because toUInt takes values above
    // 65535.
    if (ok && port <= 65535 && ::inet_pton(AF_INET, hostBytes.constData(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        v4->sin_port = htons(quint16(port));
        length = sizeof *v4;
    } else if (ok && port <= 65535 && ::inet_pton(AF_INET6, hostBytes.constData(), &v6->sin6_addr) == 1) {
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(quint16(port));
        length = sizeof *v6;
    } else {
        if (error)
            *error = QStringLiteral("--listen takes [HOST:]PORT with a numeric HOST: %1").arg(hostPort);
        return false;
    }
    // Non-blocking, so accepting and reading never hold up the pump.
    const int fd = ::socket(address.ss_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    const int on = 1;
    if (fd >= 0)
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(fd, 4) != 0) {
        if (error)
            *error = QStringLiteral("listen %1: %2").arg(hostPort, QString::fromLocal8Bit(strerror(errno)));
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    const quint16 bound = ntohs(address.ss_family == AF_INET ? v4->sin_port : v6->sin6_port);
    m_listen = fd;
    m_listenAddress = (address.ss_family == AF_INET6 ? QLatin1Char('[') + host + QLatin1Char(']') : host)
        + QLatin1Char(':') + QString::number(bound);
    return true;
}

void Line::acceptClient()
{
    // Fails quietly when no client is waiting, since the socket is non-blocking.
    const int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0)
        return;
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    // The line has one other end: a new client takes it over, and the device starts afresh
    // as after a dropped line (the old client may have left without its end being seen yet).
    const bool takeover = m_client >= 0;
    if (takeover)
        ::close(m_client);
    m_client = fd;
    // Input queued from the previous source is dropped even for a first client; only a takeover
    // also drops the line.
    m_input.clear();
    if (takeover)
        requestAbort(LineAbort::Drop);
}

bool Line::open(const QString& linkPath, QString* error)
{
    // Closes any earlier pair first, so a reopen does not leak descriptors or leave a stale link.
    close();
    int master = -1;
    int slave = -1;
    char name[256] = {};
    if (::openpty(&master, &slave, name, nullptr, nullptr) != 0) {
        if (error)
            *error = QStringLiteral("openpty: %1").arg(QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    termios tio {};
    ::tcgetattr(slave, &tio);
    ::cfmakeraw(&tio);
    ::cfsetispeed(&tio, B38400);
    ::cfsetospeed(&tio, B38400);
    // Two stop bits, matching the 11 bit times per byte that byteMs counts.
    tio.c_cflag |= CSTOPB | CLOCAL | CREAD;
    ::tcsetattr(slave, TCSANOW, &tio);
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    ::fcntl(master, F_SETFD, FD_CLOEXEC);
    ::fcntl(slave, F_SETFD, FD_CLOEXEC);
    m_master = master;
    // The device keeps the slave side open itself, so that the line stays up while no program
    // has the port open (otherwise the master side reports a hang-up until one opens it).
    m_slave = slave;
    m_path = name;
    m_link = linkPath;
    // The link is made under a ".new" name and renamed over the real one, so the link path is
    // replaced in one step; the old ".new" is removed first because symlink fails on an existing
    // name.
    if (!m_link.isEmpty()) {
        const QByteArray link = QFile::encodeName(m_link);
        const QByteArray tmp = link + ".new";
        ::unlink(tmp.constData());
        if (::symlink(name, tmp.constData()) != 0 || ::rename(tmp.constData(), link.constData()) != 0) {
            if (error)
                *error = QStringLiteral("symlink %1: %2").arg(m_link, QString::fromLocal8Bit(strerror(errno)));
            close();
            return false;
        }
    }
    // A fresh line starts with no queued input and no pacing backlog.
    m_input.clear();
    m_wireFree = 0;
    m_lastRelease = 0;
    return true;
}

void Line::close()
{
    // The link is removed only while it still points at this pair's slave; readlink does not add a
    // terminating zero, hence the explicit length.
    if (!m_link.isEmpty()) {
        const QByteArray link = QFile::encodeName(m_link);
        char target[256] = {};
        const ssize_t n = ::readlink(link.constData(), target, sizeof target - 1);
        if (n > 0 && m_path == QByteArray(target, n))
            ::unlink(link.constData());
    }
    if (m_master >= 0)
        ::close(m_master);
    if (m_slave >= 0)
        ::close(m_slave);
    m_master = -1;
    m_slave = -1;
    m_input.clear();
}

void Line::setBaud(int baud)
{
    // Negative rates become 0, meaning no pacing.
    m_baud = std::max(0, baud);
}

double Line::byteMs() const
{
    // 1 start bit, 8 data bits, 2 stop bits.
    return m_baud > 0 ? 11000.0 / m_baud : 0.0;
}

void Line::requestAbort(LineAbort::Reason reason)
{
    // Terminate is a separate flag, so a later Drop or PowerCycle cannot overwrite it; the other
    // reasons overwrite each other and only the last is kept.
    if (reason == LineAbort::Terminate)
        m_terminate = true;
    else
        m_pendingAbort = reason;
}

void Line::checkAbort()
{
    if (m_terminate)
        throw LineAbort { LineAbort::Terminate };
    if (m_pendingAbort >= 0) {
        // Cleared before the throw, so a Drop or PowerCycle is raised once, while Terminate is
        // raised by every later check.
        const auto reason = static_cast<LineAbort::Reason>(m_pendingAbort);
        m_pendingAbort = -1;
        throw LineAbort { reason };
    }
}

void Line::pump(int maxWaitMs)
{
    // Checked on both sides, so an abort requested while the pump ran (by the control socket or a
    // signal) is raised as soon as it returns.
    checkAbort();
    if (m_pump) {
        m_pump(std::max(0, maxWaitMs));
    } else if (m_master >= 0) {
        pollfd p { m_master, POLLIN, 0 };
        if (::poll(&p, 1, std::max(0, maxWaitMs)) > 0 && (p.revents & POLLIN))
            takeInput();
    } else {
        ::usleep(static_cast<useconds_t>(std::max(0, maxWaitMs)) * 1000);
    }
    checkAbort();
}

void Line::takeInput()
{
    if (m_master >= 0)
        takeFrom(m_master);
    if (m_client >= 0)
        takeFrom(m_client);
}

void Line::takeFrom(int fd)
{
    char buffer[4096];
    // Reads until the non-blocking descriptor has nothing more (read returns 0 or below).
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0 && fd == m_client) {
            // The TCP client left: the line is dropped, as when a cable is pulled.
            ::close(m_client);
            m_client = -1;
            m_input.clear();
            requestAbort(LineAbort::Drop);
            return;
        }
        if (n <= 0)
            break;
        // While silent, input is still read so it does not pile up, but it is thrown away.
        if (m_silent)
            continue;
        m_lastInputMs = nowMs();
        const double now = nowMsExact();
        for (ssize_t i = 0; i < n; ++i) {
            double release = 0;
            if (m_baud > 0) {
                // A byte cannot have arrived sooner than one byte time after the one before.
                m_lastRelease = std::max(now, m_lastRelease) + byteMs();
                release = m_lastRelease;
            }
            m_input.push_back({ static_cast<unsigned char>(buffer[i]), release });
        }
    }
}

int Line::readByte(int timeoutMs)
{
    const double deadline = nowMsExact() + std::max(0, timeoutMs);
    for (;;) {
        checkAbort();
        const double now = nowMsExact();
        // A queued byte counts only once its release time has passed.
        if (!m_input.empty() && m_input.front().releaseMs <= now) {
            const unsigned char b = m_input.front().byte;
            m_input.pop_front();
            return b;
        }
        double until = deadline;
        if (!m_input.empty())
            until = std::min(until, m_input.front().releaseMs);
        // The deadline has passed and the next byte is not due by then: one last pump(0) catches
        // bytes already waiting in the kernel before -1 is returned. With timeoutMs 0 this is the
        // first pass.
        if (now >= deadline && (m_input.empty() || m_input.front().releaseMs > deadline)) {
            pump(0);
            if (!m_input.empty() && m_input.front().releaseMs <= nowMsExact())
                continue;
            return -1;
        }
        // Rounded up, so a 0.3 ms wait blocks for 1 ms instead of spinning with 0.
        pump(static_cast<int>(std::ceil(until - now)));
    }
}

void Line::idle(int ms)
{
    const double deadline = nowMsExact() + ms;
    for (;;) {
        const double now = nowMsExact();
        if (now >= deadline)
            break;
        pump(static_cast<int>(std::ceil(deadline - now)));
    }
    // Reached even for ms of 0 or less, so a pending abort is still raised.
    checkAbort();
}

void Line::discardInput()
{
    // Taken in first, so bytes still in the kernel buffer are dropped too, not only those already
    // queued.
    takeInput();
    m_input.clear();
}

void Line::write(QByteArrayView data)
{
    checkAbort();
    if (m_silent || m_master < 0)
        return;
    // The line is idle from now on when it had fallen quiet before this write. Within one
    // write the pieces follow each other as from a transmitter's buffer: a late wake-up
    // between pieces is made up by the next ones (up to the buffer's worth of bytes) instead
    // of slowing the whole text down.
    constexpr int kTransmitBuffer = 64;
    if (m_baud > 0)
        m_wireFree = std::max(m_wireFree, nowMsExact());
    qsizetype pos = 0;
    while (pos < data.size()) {
        qsizetype chunk = data.size() - pos;
        if (m_baud > 0) {
            // 32-byte pieces, so the pump runs between them.
            chunk = std::min<qsizetype>(chunk, 32);
            // The wire may lag now by at most 64 byte times (18.3 ms at 38400 baud); a late
            // wake-up up to that long is made up by sending the next pieces without waiting.
            m_wireFree = std::max(m_wireFree, nowMsExact() - kTransmitBuffer * byteMs());
        }
        writeRaw(data.data() + pos, chunk);
        pos += chunk;
        if (m_baud > 0) {
            // A 32-byte piece keeps the wire busy for 9.17 ms at 38400 baud; waits of 1 ms or less
            // are skipped.
            m_wireFree += chunk * byteMs();
            const double wait = m_wireFree - nowMsExact();
            if (wait > 1)
                pump(static_cast<int>(wait));
        }
        // The pump may have made the device silent in the middle of a text; the rest is not sent.
        if (m_silent)
            return;
    }
}

void Line::writeRaw(const char* data, qsizetype size)
{
    // One 3000 ms budget for the whole call; what is unsent by then is lost.
    const qint64 giveUp = nowMs() + kStuckOutputMs;
    while (size > 0 && m_master >= 0) {
        // Output goes to the TCP client while one is connected; MSG_NOSIGNAL makes a closed client
        // an error instead of SIGPIPE.
        const ssize_t n = m_client >= 0 ? ::send(m_client, data, static_cast<size_t>(size), MSG_NOSIGNAL)
                                        : ::write(m_master, data, static_cast<size_t>(size));
        if (n > 0) {
            data += n;
            size -= n;
            continue;
        }
        // Any error other than a full buffer or an interruption drops the rest of the data.
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return;
        if (nowMs() > giveUp)
            return;
        // The program is not reading; keep taking its input and the control socket meanwhile.
        pump(20);
    }
}
