/*
 * Drives a serial device through QSerialPort with the fixed line settings 38400 8N2 without flow
 * control, and passes its arrivals and failures on as the PortTransport signals. Writes and purges
 * do nothing while the port is closed. A read or resource error reports the line lost and closes
 * the port afterwards.
 */
#include "link/serial_transport.h"

#include "link/port_access.h"

SerialTransport::SerialTransport(const QString& device, QObject* parent)
    : PortTransport(parent)
    , m_device(device)
{
    connect(&m_port, &QSerialPort::readyRead, this, &PortTransport::readyRead);
    connect(&m_port, &QSerialPort::errorOccurred, this, &SerialTransport::onError);
}

SerialTransport::~SerialTransport()
{
    if (m_port.isOpen())
        m_port.close();
}

bool SerialTransport::open(QByteArray& problem)
{
    m_port.setPortName(m_device);
    m_port.setBaudRate(QSerialPort::Baud38400);
    m_port.setDataBits(QSerialPort::Data8);
    m_port.setParity(QSerialPort::NoParity);
    m_port.setStopBits(QSerialPort::TwoStop);
    m_port.setFlowControl(QSerialPort::NoFlowControl);
    // The settings are set first, so open brings the port up with them. On failure, the problem
    // text is built from the device name and the port's error.
    if (!m_port.open(QIODevice::ReadWrite)) {
        problem = portAccessProblem(m_device, m_port.error());
        return false;
    }
    // Pseudo-terminals refuse the modem lines; that is no reason to fail.
    m_port.setDataTerminalReady(false);
    m_port.setRequestToSend(false);
    // Clears any error left by the refused modem-line calls, so it does not stay in the port's
    // state after a successful open.
    m_port.clearError();
    return true;
}

void SerialTransport::close()
{
    if (m_port.isOpen()) {
        m_port.flush();
        m_port.close();
    }
    m_port.clearError();
}

void SerialTransport::write(const QByteArray& bytes)
{
    if (!m_port.isOpen())
        return;
    m_port.write(bytes);
    m_port.flush();
}

// Discards the input buffer, then reads away whatever is still readable and returns only that
// count.
qint64 SerialTransport::purgeInput()
{
    if (!m_port.isOpen())
        return 0;
    m_port.clear(QSerialPort::Input);
    return m_port.readAll().size();
}

void SerialTransport::onError(QSerialPort::SerialPortError error)
{
    // Only read and resource errors end the line; every other error is ignored here.
    if (error != QSerialPort::ReadError && error != QSerialPort::ResourceError)
        return;
    emit lineLost();
    // The port is closed once the serial layer has left its notification.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_port.isOpen())
                m_port.close();
        },
        Qt::QueuedConnection);
}
