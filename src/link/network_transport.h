#pragma once

#include "core/network_port.h"
#include "link/port_transport.h"
#include "link/rfc2217_session.h"
#include "link/telnet_codec.h"

#include <QTcpSocket>

class QEventLoop;

// A serial line behind a device server: a TCP connection that carries the bytes as they are
// (raw), or Telnet with the com port option, which sets the server's line up when connecting
// and doubles the byte 255 both ways.
//
// Opening gives up after kConnectMs without a connection (and as long again for the line set-up),
// and names the host, the port and the cause: refused, unknown host, no answer. A connection
// that ends while open is a lost line.
class NetworkTransport final : public PortTransport {
    Q_OBJECT
public:
    static constexpr int kConnectMs = 5000;

    explicit NetworkTransport(const NetworkPort& port, QObject* parent = nullptr);
    ~NetworkTransport() override;

    bool open(QByteArray& problem) override;
    void cancelOpen() override;
    void close() override;
    bool isOpen() const override { return m_open; }
    QByteArray readAll() override;
    bool hasReceived() const override { return !m_data.isEmpty(); }
    void write(const QByteArray& bytes) override;
    qint64 purgeInput() override;

    const NetworkPort& port() const { return m_port; }
    // The line set-up of a Telnet port, with what the server reported.
    const Rfc2217Session& session() const { return m_session; }

private:
    bool telnet() const { return m_port.protocol == NetworkPort::Protocol::Rfc2217; }
    // Runs the event loop until `done` or the time limit; false when the limit or a cancel
    // ended it.
    template <class Done> bool waitUntil(Done done, int limitMs);
    void onReadyRead();
    // Takes what the socket holds (answering the server's Telnet commands); true when data for
    // the link came with it.
    bool drainSocket();
    void onDisconnected();
    QByteArray cause(const QByteArray& fallback) const;

    NetworkPort m_port;
    QTcpSocket m_socket;
    TelnetCodec m_codec;
    Rfc2217Session m_session;
    QByteArray m_data;
    bool m_open = false;
    bool m_cancelled = false;
    bool m_failed = false;
    QEventLoop* m_loop = nullptr;
};
