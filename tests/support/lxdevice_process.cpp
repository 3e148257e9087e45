/*
 * Drives the device emulator and the terminal it serves. LxDeviceProcess starts the program named
 * by LIREX_LXDEVICE, takes the device path and control socket name from its first two output
 * lines, and sends each control command over a new local-socket connection. PtyClient opens the
 * device path raw and non-blocking, gathers everything it reads into one buffer that take()
 * empties, and builds login and command from send, waitFor and take.
 */
#include "support/lxdevice_process.h"

#include <QDeadlineTimer>
#include <QLocalSocket>
#include <QProcessEnvironment>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

LxDeviceProcess::~LxDeviceProcess()
{
    // Asks politely first and kills only after ten seconds; the last wait reaps the killed child
    // before QProcess is destroyed.
    if (process.state() != QProcess::NotRunning) {
        process.terminate();
        if (!process.waitForFinished(10000))
            process.kill();
        process.waitForFinished(5000);
    }
}

bool LxDeviceProcess::start(const QStringList& arguments, QString* error)
{
    const QString program = QProcessEnvironment::systemEnvironment().value(QStringLiteral("LIREX_LXDEVICE"));
    if (program.isEmpty()) {
        if (error)
            *error = QStringLiteral("LIREX_LXDEVICE is not set");
        return false;
    }
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setReadChannel(QProcess::StandardOutput);
    process.start(program, arguments);
    if (!process.waitForStarted(20000)) {
        if (error)
            *error = QStringLiteral("lxdevice did not start: %1").arg(process.errorString());
        return false;
    }
    // The device path stays bytes for PtyClient::open; the control path is decoded for
    // QLocalSocket. An empty value means that line never came.
    devicePath = nextOutputLine(60000);
    controlPath = QString::fromLocal8Bit(nextOutputLine(10000));
    if (devicePath.isEmpty() || controlPath.isEmpty()) {
        if (error)
            *error = QStringLiteral("lxdevice printed no device path: %1")
                         .arg(process.errorString());
        return false;
    }
    return true;
}

QByteArray LxDeviceProcess::nextOutputLine(int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!process.canReadLine()) {
        if (deadline.hasExpired() || process.state() == QProcess::NotRunning)
            return {};
        // Clamped to at least 1 ms so a negative remaining time never reaches waitForReadyRead,
        // where -1 would mean waiting without limit.
        process.waitForReadyRead(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
    }
    return process.readLine().trimmed();
}

int LxDeviceProcess::terminate()
{
    process.terminate();
    if (!process.waitForFinished(20000))
        return -1;
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

QByteArray LxDeviceProcess::control(const QByteArray& command) const
{
    QLocalSocket socket;
    socket.connectToServer(controlPath);
    if (!socket.waitForConnected(10000))
        return {};
    socket.write(command + '\n');
    socket.flush();
    QDeadlineTimer deadline(20000);
    while (!socket.canReadLine()) {
        if (deadline.hasExpired())
            return {};
        socket.waitForReadyRead(200);
    }
    return socket.readLine().trimmed();
}

PtyClient::~PtyClient()
{
    close();
}

bool PtyClient::open(const QByteArray& path)
{
    close();
    // O_NOCTTY keeps it from becoming the controlling terminal; O_NONBLOCK lets send and readSome
    // wait in poll instead of blocking.
    m_fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_fd < 0)
        return false;
    // Raw mode turns off echo, line editing and CR/NL translation, so bytes pass unchanged.
    termios tio {};
    ::tcgetattr(m_fd, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(m_fd, TCSANOW, &tio);
    m_received.clear();
    return true;
}

void PtyClient::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

void PtyClient::send(const QByteArray& bytes)
{
    qsizetype done = 0;
    QDeadlineTimer deadline(20000);
    while (done < bytes.size() && !deadline.hasExpired()) {
        const ssize_t n = ::write(m_fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n > 0) {
            done += n;
        } else {
            // A full buffer or an error waits up to 50 ms for room; after 20 s send returns with
            // the rest unwritten.
            pollfd p { m_fd, POLLOUT, 0 };
            ::poll(&p, 1, 50);
        }
    }
}

bool PtyClient::readSome(int timeoutMs)
{
    pollfd p { m_fd, POLLIN, 0 };
    if (::poll(&p, 1, timeoutMs) <= 0)
        return false;
    char buffer[8192];
    const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
    if (n <= 0)
        return false;
    m_received.append(buffer, n);
    return true;
}

bool PtyClient::waitFor(const QByteArray& text, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    // Searches the whole untaken buffer, so text that came before the call also counts.
    while (!m_received.contains(text)) {
        if (deadline.hasExpired())
            return false;
        readSome(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
    }
    return true;
}

void PtyClient::collect(int ms)
{
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired())
        readSome(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
}

QByteArray PtyClient::take()
{
    return std::exchange(m_received, QByteArray());
}

bool PtyClient::login(const QByteArray& password, const QByteArray& expect)
{
    // Drops earlier output here and again after the 300 ms collection, so the wait sees only the
    // reply to the fresh CR.
    take();
    send("6\r quit\r");
    // The quit string ends at the password prompt; an extra CR brings a fresh one.
    collect(300);
    take();
    send("\r");
    if (!waitFor("Password: "))
        return false;
    take();
    send(password + '\r');
    const bool ok = waitFor(expect);
    return ok;
}

QByteArray PtyClient::command(const QByteArray& bytes, int timeoutMs)
{
    take();
    send(bytes);
    if (!waitFor("#", timeoutMs))
        return {};
    // Anything after the prompt belongs to nothing; keep the answer only.
    const qsizetype end = m_received.indexOf('#') + 1;
    // Output after the first "#" stays in the buffer, where the next command's take() discards it.
    const QByteArray answer = m_received.left(end);
    m_received.remove(0, end);
    return answer;
}

bool PtyClient::parseAnswer(const QByteArray& answer, QByteArray& value, int& status)
{
    const qsizetype p = answer.indexOf('#');
    if (p < 0)
        return false;
    auto trimmed = [](QByteArray text) {
        while (!text.isEmpty() && static_cast<unsigned char>(text.front()) <= ' ')
            text.remove(0, 1);
        while (!text.isEmpty() && static_cast<unsigned char>(text.back()) <= ' ')
            text.chop(1);
        return text;
    };
    // Widens the window leftwards from the "#", so the status word nearest the prompt wins. For
    // "42 OK #" the window first holds "OK" at the O, giving status 0 and value "42". For "x ERR 5
    // #" it first holds "ERR 5 ", giving status 5 and value "x".
    for (qsizetype i = p - 1; i >= 0; --i) {
        const QByteArray w = answer.mid(i, p - i);
        if (w.contains("OK")) {
            status = 0;
            value = trimmed(answer.left(i));
            return true;
        }
        if (w.contains("ERR")) {
            bool ok = false;
            status = w.trimmed().mid(3).trimmed().toInt(&ok);
            if (!ok)
                return false;
            value = trimmed(answer.left(i));
            return true;
        }
    }
    return false;
}
