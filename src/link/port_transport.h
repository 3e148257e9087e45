#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <memory>

// The byte pipe under the device link: a serial port, a raw TCP socket or a Telnet socket with
// the com port option. The link's console, transfers, waits and time limits sit on top and do
// not know which one carries their bytes.
//
// readyRead() says that readAll() has bytes; lineLost() that the line broke while open (a
// pulled USB adapter, a closed connection): the link then treats every wait as unanswered.
class PortTransport : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~PortTransport() override = default;

    // Opens the line with the device's settings (38400 baud, 8 data bits, no parity, 2 stop
    // bits, no flow control). A network line may take up to a few seconds; the event loop runs
    // meanwhile. On failure `problem` (cp1251) says what went wrong when there is more to say
    // than that the port did not open.
    virtual bool open(QByteArray& problem) = 0;
    // Ends a running open() with a failure (the Stop button).
    virtual void cancelOpen() { }
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // Everything received so far (the data only, without any protocol bytes).
    virtual QByteArray readAll() = 0;
    virtual bool hasReceived() const = 0;
    // Sends the bytes as they stand; errors show up later as missing answers.
    virtual void write(const QByteArray& bytes) = 0;
    // Discards what has been received and not yet read, here and, where it can, at the far
    // end of the line. Answers how many bytes it discarded here.
    virtual qint64 purgeInput() = 0;

    // The transport for a port text: "tcp://..." and "rfc2217://..." name network ports,
    // anything else a serial device file.
    static std::unique_ptr<PortTransport> create(const QString& portText);

signals:
    void readyRead();
    void lineLost();
};
