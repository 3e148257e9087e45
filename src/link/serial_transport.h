/*
 * Declares a PortTransport over a serial device file. It owns its QSerialPort by value, so the
 * port lives and dies with the object. Reads and the received check go straight to the port, and
 * port errors arrive through onError.
 */
#pragma once

#include "link/port_transport.h"

#include <QSerialPort>

// A serial device file (a COM port, a USB adapter, a pseudo-terminal).
class SerialTransport final : public PortTransport {
    Q_OBJECT
public:
    explicit SerialTransport(const QString& device, QObject* parent = nullptr);
    ~SerialTransport() override;

    bool open(QByteArray& problem) override;
    void close() override;
    bool isOpen() const override { return m_port.isOpen(); }
    QByteArray readAll() override { return m_port.readAll(); }
    bool hasReceived() const override { return m_port.bytesAvailable() > 0; }
    void write(const QByteArray& bytes) override;
    qint64 purgeInput() override;

private:
    void onError(QSerialPort::SerialPortError error);

    QString m_device;
    QSerialPort m_port;
};
