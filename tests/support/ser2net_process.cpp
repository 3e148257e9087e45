/*
 * Runs ser2net as a child process for tests. start() stops any earlier run, writes a YAML
 * configuration into the temporary folder and launches the program in the foreground. It then
 * polls the loopback port until a connection succeeds. stop() ends the process with terminate,
 * then kill, and the destructor calls it, so the server does not outlive the fixture object. url()
 * builds the address from the protocol and port kept by the last start().
 */
#include "support/ser2net_process.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

namespace {

// Listening on port 0 makes the system pick a free port; the result is 0 when listening fails. The
// probe closes on return, so the port is not held for ser2net.
quint16 freeLoopbackPort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

} // namespace

Ser2NetProcess::~Ser2NetProcess()
{
    stop();
}

bool Ser2NetProcess::start(const QByteArray& device, Protocol protocol, const QByteArray& line, quint16 port)
{
    stop();
    const QString program
        = QStandardPaths::findExecutable(QStringLiteral("ser2net"), { "/usr/sbin", "/usr/bin", "/sbin" });
    if (program.isEmpty()) {
        m_error = QStringLiteral("ser2net is not installed (scripts/setup installs it)");
        return false;
    }
    m_protocol = protocol;
    // A port of 0 means pick a free one; any other port is used as given.
    m_port = port ? port : freeLoopbackPort();
    // Both forms bind only to 127.0.0.1. The RFC 2217 form puts telnet with the com port option in
    // front of tcp.
    const QByteArray accepter
        = protocol == Protocol::Rfc2217 ? "telnet(rfc2217),tcp,127.0.0.1," : "tcp,127.0.0.1,";
    const QString config = m_dir.filePath(QStringLiteral("ser2net.yaml"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly)) {
        m_error = QStringLiteral("cannot write %1").arg(config);
        return false;
    }
    file.write("%YAML 1.1\n---\n"
               "connection: &device\n"
               "  accepter: "
        + accepter + QByteArray::number(m_port)
        + "\n"
          "  connector: serialdev,"
        + device + "," + line
        + ",local\n"
          "  options:\n"
          "    kickolduser: true\n");
    file.close();
    // -n: in the foreground; -d: messages on standard error; -u: no UUCP lock files.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(program, { "-n", "-d", "-u", "-c", config, "-P", m_dir.filePath(QStringLiteral("pid")) });
    if (!m_process.waitForStarted(10000)) {
        m_error = QStringLiteral("ser2net did not start: %1").arg(m_process.errorString());
        return false;
    }
    // Each round makes one connect attempt of at most 500 ms, then pauses 50 ms. Polling stops
    // after 20 s, or at once if the process is no longer running.
    const QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired() && m_process.state() == QProcess::Running) {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, m_port);
        if (probe.waitForConnected(500)) {
            probe.abort();
            // ser2net takes the serial device when a client connects and lets it go when the
            // client leaves; give it that moment before the real client comes.
            QThread::msleep(100);
            return true;
        }
        QThread::msleep(50);
    }
    m_error = QStringLiteral("ser2net does not listen on port %1").arg(m_port);
    return false;
}

void Ser2NetProcess::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // Terminate comes first so the process can exit on its own. Kill follows only after 10 s
    // without an exit, then up to 5 s more is allowed for it to end.
    m_process.terminate();
    if (!m_process.waitForFinished(10000))
        m_process.kill();
    m_process.waitForFinished(5000);
}

QString Ser2NetProcess::url() const
{
    return QStringLiteral("%1://127.0.0.1:%2")
        .arg(m_protocol == Protocol::Rfc2217 ? QStringLiteral("rfc2217") : QStringLiteral("tcp"))
        .arg(m_port);
}
