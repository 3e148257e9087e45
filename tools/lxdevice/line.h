#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <chrono>
#include <deque>
#include <functional>

// Milliseconds on a steady clock.
qint64 nowMs();

// Why the device stops what it is doing: the line was dropped, the power was cycled, or the
// emulator is asked to end. Thrown out of every wait of the line so that a transfer or a command
// in progress ends at once, wherever it is.
struct LineAbort {
    enum Reason { Drop, PowerCycle, Terminate };
    Reason reason;
};

// The device's end of the serial line: the master side of a pseudo-terminal pair whose slave
// side plays the port the program opens. It paces what the device sends (and what it takes in)
// at the wire rate when a baud rate is set, and it is the one place where the device waits:
// every wait lets the control socket work and raises LineAbort when the control asks for it.
class Line {
public:
    Line();
    ~Line();

    // Opens a new pseudo-terminal pair (raw mode), and keeps `linkPath` (when not empty) as a
    // symbolic link to the slave device. False with `error` on failure.
    bool open(const QString& linkPath, QString* error);
    // Closes the pair and removes the symbolic link (a USB device unplugged).
    void close();
    bool isOpen() const { return m_master >= 0; }
    // The slave device path, as programs open it.
    QByteArray path() const { return m_path; }

    // Also serves the line over raw TCP on `hostPort` ("[HOST:]PORT", HOST a numeric address,
    // 127.0.0.1 when left out; PORT 0 lets the system choose). While a TCP client is connected,
    // what the device sends goes to it instead of the pseudo-terminal; one client at a time:
    // a new one takes the line over. A client that leaves drops the line. False with `error`.
    bool listen(const QString& hostPort, QString* error);
    // "HOST:PORT" the line is served on (empty without listen()).
    QString listenAddress() const { return m_listenAddress; }
    int listenFd() const { return m_listen; }
    int clientFd() const { return m_client; }
    // Takes a waiting TCP client.
    void acceptClient();

    // Bytes per second of the line in each direction; 0 for full speed. At 38400 baud with
    // 8 data bits, no parity and 2 stop bits a byte takes 11 bit times.
    void setBaud(int baud);
    int baud() const { return m_baud; }

    // The next received byte, or -1 when none arrives within `timeoutMs` (0 = only what is
    // there already).
    int readByte(int timeoutMs);
    // Waits until `ms` have passed, taking in what arrives.
    void idle(int ms);
    // Drops everything received so far.
    void discardInput();
    // Time of the last byte received, on the nowMs() clock.
    qint64 lastInputMs() const { return m_lastInputMs; }
    // Sends `data` (paced when a baud rate is set). Nothing is sent while the device is silent.
    void write(QByteArrayView data);

    // While silent the device neither answers nor takes in anything.
    void setSilent(bool silent) { m_silent = silent; }
    bool silent() const { return m_silent; }

    // Requests that the next wait ends with LineAbort(reason) (from the control socket or a
    // signal). Terminate stays requested; the others are consumed when raised.
    void requestAbort(LineAbort::Reason reason);
    // Raises a pending abort now, if any.
    void checkAbort();

    // Called by every wait with the longest time it may block, in ms; it is expected to poll
    // the line's file descriptor (masterFd) together with its own and to call takeInput() when
    // the line is readable. Installed by the host.
    using Pump = std::function<void(int maxWaitMs)>;
    void setPump(Pump pump) { m_pump = std::move(pump); }
    int masterFd() const { return m_master; }
    // Reads what the master side holds into the input queue.
    void takeInput();

private:
    void pump(int maxWaitMs);
    void writeRaw(const char* data, qsizetype size);
    double byteMs() const;

    void takeFrom(int fd);

    int m_master = -1;
    int m_slave = -1;
    int m_listen = -1;
    int m_client = -1;
    QString m_listenAddress;
    QByteArray m_path;
    QString m_link;
    int m_baud = 0;
    bool m_silent = false;
    int m_pendingAbort = -1;
    bool m_terminate = false;
    struct InByte {
        unsigned char byte;
        double releaseMs;
    };
    std::deque<InByte> m_input;
    double m_lastRelease = 0;
    double m_wireFree = 0;
    qint64 m_lastInputMs = 0;
    Pump m_pump;
};
