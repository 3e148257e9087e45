#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// Debian's ser2net as a device server on loopback, serving one serial device (the emulator's
// pseudo-terminal) on a free port, raw or as Telnet with the com port option. The fixture
// writes its YAML configuration and runs it in the foreground; it ends with the fixture.
class Ser2NetProcess {
public:
    enum class Protocol { Raw, Rfc2217 };

    ~Ser2NetProcess();
    // Serves `device` with the line settings `line` (ser2net's form, "38400n82") on a free
    // loopback port (or `port` when not 0); false with `error` when it does not listen.
    bool start(
        const QByteArray& device, Protocol protocol, const QByteArray& line = "38400n82", quint16 port = 0);
    void stop();
    quint16 port() const { return m_port; }
    // "tcp://127.0.0.1:PORT" or "rfc2217://127.0.0.1:PORT".
    QString url() const;
    const QString& error() const { return m_error; }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    Protocol m_protocol = Protocol::Raw;
    quint16 m_port = 0;
    QString m_error;
};
