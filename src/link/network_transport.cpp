/*
 * Carries a device link over TCP, raw or as Telnet with the com port option, behind the
 * PortTransport interface. Opening connects and, for Telnet, runs the Rfc2217Session handshake,
 * each step within kConnectMs, by spinning a local event loop in waitUntil that the socket
 * handlers quit through m_loop. Received bytes pass through drainSocket, which strips and answers
 * Telnet commands and keeps the data in m_data until readAll takes it. m_open gates writes,
 * readyRead and lineLost, so none of them acts during opening or after close.
 */
#include "link/network_transport.h"

#include "model/cp1251.h"

#include <QEventLoop>
#include <QTimer>

NetworkTransport::NetworkTransport(const NetworkPort& port, QObject* parent)
    : PortTransport(parent)
    , m_port(port)
{
    connect(&m_socket, &QTcpSocket::readyRead, this, &NetworkTransport::onReadyRead);
    // The wait for the connection ends as soon as it is made: a raw server says nothing first.
    connect(&m_socket, &QTcpSocket::connected, this, [this] {
        if (m_loop)
            m_loop->quit();
    });
    connect(&m_socket, &QTcpSocket::disconnected, this, &NetworkTransport::onDisconnected);
    // A failure wakes any wait; once open, an error that left the socket unconnected is reported
    // as a lost line.
    connect(&m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
        m_failed = true;
        if (m_loop)
            m_loop->quit();
        if (m_open && m_socket.state() != QAbstractSocket::ConnectedState)
            onDisconnected();
    });
}

NetworkTransport::~NetworkTransport()
{
    // Detaching first keeps the disconnected signal that abort may emit from reaching a
    // half-destroyed object.
    m_socket.disconnect(this);
    m_socket.abort();
}

template <class Done> bool NetworkTransport::waitUntil(Done done, int limitMs)
{
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    limit.start(limitMs);
    m_loop = &loop;
    // Any quit returns from exec, also one from drainSocket for unrelated bytes, so the condition
    // is checked again on each pass.
    while (!done() && !m_cancelled && !m_failed && limit.isActive())
        loop.exec();
    m_loop = nullptr;
    // Answers done() itself, so a result reached together with a failure or a cancel still counts.
    return done();
}

QByteArray NetworkTransport::cause(const QByteArray& fallback) const
{
    if (m_cancelled)
        return CP("подключение прервано");
    if (!m_failed)
        return fallback;
    switch (m_socket.error()) {
    case QAbstractSocket::ConnectionRefusedError:
        return CP("соединение отклонено");
    case QAbstractSocket::HostNotFoundError:
        return CP("узел не найден");
    case QAbstractSocket::RemoteHostClosedError:
        return CP("сервер закрыл соединение");
    case QAbstractSocket::NetworkError:
        return CP("сеть недоступна");
    case QAbstractSocket::SocketTimeoutError:
        return fallback;
    default:
        return Cp1251::fromUnicode(m_socket.errorString());
    }
}

bool NetworkTransport::open(QByteArray& problem)
{
    close();
    m_cancelled = false;
    m_failed = false;
    // A fresh codec and session, so a reopen starts its handshake from the beginning.
    m_codec = TelnetCodec();
    m_session = Rfc2217Session();
    m_data.clear();
    const QByteArray where = CP("Нет соединения с ") + Cp1251::fromUnicode(m_port.hostPort()) + ": ";

    m_socket.connectToHost(m_port.host, m_port.port);
    if (!waitUntil([this] { return m_socket.state() == QAbstractSocket::ConnectedState; }, kConnectMs)) {
        problem = where + cause(CP("нет ответа за 5 с")) + '.';
        m_socket.abort();
        return false;
    }
    // Console commands and YMODEM answers are a few bytes each: they go out at once.
    m_socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    m_socket.setSocketOption(QAbstractSocket::KeepAliveOption, 1);

    if (telnet()) {
        m_socket.write(m_session.start());
        const bool settled = waitUntil(
            [this] {
                return m_session.state() == Rfc2217Session::State::Ready
                    || m_session.state() == Rfc2217Session::State::Failed;
            },
            kConnectMs);
        // The server's replies are handled in drainSocket, which moves the session forward; a
        // whole open can thus take up to twice kConnectMs.
        if (!settled || m_session.state() != Rfc2217Session::State::Ready) {
            QByteArray why = m_session.state() == Rfc2217Session::State::Failed
                ? m_session.failure()
                : cause(CP("сервер не ответил на настройку порта (RFC 2217)"));
            problem = where + why + '.';
            m_socket.abort();
            return false;
        }
    }
    // What the device printed before anyone asked belongs to nobody.
    m_data.clear();
    // Set last, so writes and signals stay off while opening.
    m_open = true;
    return true;
}

void NetworkTransport::cancelOpen()
{
    m_cancelled = true;
    if (m_loop)
        m_loop->quit();
}

void NetworkTransport::close()
{
    // Cleared before abort, so the disconnect it causes is not taken for a lost line.
    m_open = false;
    if (m_socket.state() != QAbstractSocket::UnconnectedState) {
        m_socket.flush();
        m_socket.abort();
    }
    m_data.clear();
}

QByteArray NetworkTransport::readAll()
{
    drainSocket(); // what the socket holds and has not announced yet
    QByteArray out;
    out.swap(m_data);
    return out;
}

void NetworkTransport::write(const QByteArray& bytes)
{
    if (!m_open || bytes.isEmpty())
        return;
    m_socket.write(telnet() ? TelnetCodec::escape(bytes) : bytes);
    m_socket.flush();
}

qint64 NetworkTransport::purgeInput()
{
    if (!m_open)
        return 0;
    if (telnet()) {
        // Asks the server to purge its side too before dropping what arrived here.
        m_socket.write(Rfc2217Session::purge());
        m_socket.flush();
    }
    return readAll().size();
}

void NetworkTransport::onReadyRead()
{
    // Telnet commands alone bring no data, so they raise no readyRead.
    if (drainSocket() && m_open)
        emit readyRead();
}

bool NetworkTransport::drainSocket()
{
    if (m_socket.bytesAvailable() <= 0)
        return false;
    const QByteArray bytes = m_socket.readAll();
    const qsizetype before = m_data.size();
    if (!telnet()) {
        m_data += bytes;
    } else {
        m_codec.feed(bytes, m_data);
        QByteArray answer;
        for (const TelnetCodec::Command& c : m_codec.takeCommands())
            answer += m_session.handle(c);
        if (!answer.isEmpty())
            m_socket.write(answer);
    }
    // Any bytes wake a wait, since an answered command may have finished the handshake.
    if (m_loop)
        m_loop->quit();
    return m_data.size() > before;
}

void NetworkTransport::onDisconnected()
{
    if (m_loop)
        m_loop->quit();
    // A disconnect during opening only ends the wait.
    if (!m_open)
        return;
    m_open = false;
    emit lineLost();
}
