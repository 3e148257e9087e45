/*
 * Holds the port and the receive side of DeviceLink. Opening picks the path and reports failures
 * through the UI. The transport's readyRead and lineLost signals set flags and wake the wait, and
 * Pump blocks in a local event loop until a flag is set or the time limit passes. takeReceived
 * moves transport bytes into m_rxBuffer, from which the waits and ReadByte consume.
 */
#include "link/device_link.h"

#include "core/network_port.h"
#include "core/port_choice.h"
#include "link/usb_ports.h"
#include "model/cp1251.h"
#include "model/current_model.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QTimer>

// The transport: opening and closing the port, receiving, the time limit and the waits.

DeviceLink::DeviceLink(QObject* parent)
    : QObject(parent)
    , m_ui(&m_silentUi)
    , m_ports(&SerialPortEnumeration::system())
    , m_tempFolder(QDir::tempPath())
{
}

DeviceLink::~DeviceLink()
{
    if (m_transport)
        m_transport->close();
}

void DeviceLink::setUi(LinkUi* ui)
{
    // Null falls back to the owned silent UI, so m_ui is never null.
    m_ui = ui ? ui : &m_silentUi;
}

void DeviceLink::setPortEnumeration(const SerialPortEnumeration* ports)
{
    m_ports = ports ? ports : &SerialPortEnumeration::system();
}

void DeviceLink::setPortSettings(qint32 comPort, const QString& portDevice)
{
    m_comPort = comPort;
    m_portDevice = portDevice;
}

void DeviceLink::setTempFolder(const QString& folder)
{
    m_tempFolder = folder;
}

QString DeviceLink::FindUsbComPort() const
{
    return ::FindUsbComPort(*m_ports, currentModel().UsbLabel());
}

QString DeviceLink::PortPath() const
{
    // A named device file wins for every model; otherwise a USB model is looked up anew.
    const QString named = ChooseSerialPort(0, m_portDevice);
    if (!named.isEmpty())
        return named;
    if (IsUsbModel())
        return FindUsbComPort();
    return ComPortDevice(m_comPort);
}

DeviceLink::OpenResult DeviceLink::OpenPort(Opener opener)
{
    ClosePort();
    const QString path = PortPath();
    // Only a mailbox opening in quiet mode suppresses messages.
    const bool show = opener != Opener::Mailbox || !m_quiet;
    m_portProblem.clear();
    if (path.isEmpty()) {
        if (show)
            m_ui->showError(CP("Устройство не обнаружено"));
        return OpenResult::NotFound;
    }
    if (!OpenPortAt(path)) {
        if (show) {
            QByteArray message;
            if (opener == Opener::Mailbox)
                message = CP("Не удалось подключиться к устройству");
            else if (opener == Opener::Firmware && IsUsbModel())
                message = CP("Не удалось открыть USB порт.");
            else
                message = CP("Не удалось открыть COM порт.");
            if (!m_portProblem.isEmpty())
                message += '\n' + m_portProblem;
            m_ui->showError(message);
        }
        return OpenResult::NotOpened;
    }
    return OpenResult::Opened;
}

bool DeviceLink::OpenPortAt(const QString& device)
{
    ClosePort();
    m_portProblem.clear();
    NetworkPort network;
    QString error;
    // A network port text that fails to parse is reported without creating a transport.
    if (NetworkPort::isNetworkText(device) && !NetworkPort::parse(device, network, &error)) {
        m_portProblem = Cp1251::fromUnicode(error);
        return false;
    }
    m_transport = PortTransport::create(device);
    connect(m_transport.get(), &PortTransport::readyRead, this, &DeviceLink::onReadyRead);
    connect(m_transport.get(), &PortTransport::lineLost, this, &DeviceLink::onLineLost);
    if (!m_transport->open(m_portProblem))
        return false;
    // State is reset only after a successful open, so a failed open leaves the lost-line flag as
    // it was.
    m_lineLost = false;
    m_rxBuffer.clear();
    m_rxFlag = false;
    return true;
}

void DeviceLink::ClosePort()
{
    if (m_transport)
        m_transport->close();
}

void DeviceLink::PurgeRead()
{
    if (isOpen())
        m_bytesReceived += quint64(m_transport->purgeInput());
    m_rxBuffer.clear();
}

void DeviceLink::WriteText(const QByteArray& bytes)
{
    // Nothing is written or counted on a closed port or for empty input.
    if (!isOpen() || bytes.isEmpty())
        return;
    m_transport->write(bytes);
    m_bytesSent += quint64(bytes.size());
}

void DeviceLink::WriteByte(quint8 byte)
{
    WriteText(QByteArray(1, static_cast<char>(byte)));
}

void DeviceLink::StartTimer()
{
    m_timerRunning = true;
    m_timedOut = false;
    m_timerStart.start();
}

bool DeviceLink::elapsedPastLimit() const
{
    // The comparison is strict: with a 1000 ms limit, 1000 ms elapsed has not yet passed.
    return m_timerStart.elapsed() > m_timeoutMs;
}

void DeviceLink::stop()
{
    m_stopFlag = true;
    if (m_transport)
        m_transport->cancelOpen();
    wake();
}

void DeviceLink::wake()
{
    if (m_loop)
        m_loop->quit();
}

void DeviceLink::onReadyRead()
{
    m_rxFlag = true;
    wake();
}

void DeviceLink::onLineLost()
{
    m_lineLost = true;
    wake();
}

void DeviceLink::takeReceived()
{
    if (isOpen()) {
        const QByteArray bytes = m_transport->readAll();
        m_bytesReceived += quint64(bytes.size());
        m_rxBuffer += bytes;
    }
}

bool DeviceLink::Pump()
{
    // The guard refuses a nested wait before any flag or the line is touched.
    if (m_pumping) {
        qWarning("DeviceLink: a wait was started inside another wait and refused");
        return false;
    }
    m_pumping = true;
    // When something is already pending, a single processEvents pass replaces blocking, so the
    // caller rechecks at once.
    const bool ready = m_rxFlag || m_stopFlag || m_lineLost || (m_timerRunning && elapsedPastLimit());
    if (!ready) {
        QEventLoop loop;
        QTimer limit;
        limit.setSingleShot(true);
        limit.setTimerType(Qt::PreciseTimer);
        if (m_timerRunning) {
            // One millisecond past the limit makes the elapsed time strictly exceed it: with a
            // 1000 ms limit and 400 ms gone, the timer fires after 601 ms.
            const qint64 remaining = m_timeoutMs - m_timerStart.elapsed() + 1;
            connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
            // The value is clamped between zero and one day, so the conversion to int cannot
            // overflow.
            limit.start(static_cast<int>(qBound(qint64(0), remaining, qint64(24 * 3600 * 1000))));
        }
        m_loop = &loop;
        // wake() quits this loop through m_loop when data, a stop or a lost line arrives.
        loop.exec();
        m_loop = nullptr;
    } else {
        QCoreApplication::processEvents();
    }
    m_pumping = false;
    // A lost line closes the port here, and m_lineLost stays set until a successful open, so every
    // later wait sees expired().
    if (m_lineLost && isOpen())
        m_transport->close();
    // The timeout is latched once and the timer is stopped, so expired() stays true until the next
    // StartTimer.
    if (m_timerRunning && !m_timedOut && elapsedPastLimit()) {
        m_timedOut = true;
        m_timerRunning = false;
    }
    return true;
}

LinkResult DeviceLink::ReadByte(int limitMs, quint8& byte)
{
    if (m_pumping)
        return Link::kStopped;
    // Bytes already waiting in the transport are taken without blocking.
    if (m_rxBuffer.isEmpty() && isOpen() && m_transport->hasReceived())
        takeReceived();
    // Each pass restarts the limit, so limitMs counts from the last empty read rather than from
    // the call.
    while (m_rxBuffer.isEmpty()) {
        m_rxFlag = false;
        SetTimeout(limitMs);
        StartTimer();
        for (;;) {
            if (!Pump())
                return Link::kStopped;
            if (expired())
                return Link::kNoAnswer;
            if (m_stopFlag)
                return Link::kStopped;
            if (m_rxFlag)
                break;
        }
        m_rxFlag = false;
        takeReceived();
    }
    // One byte leaves the front of the buffer; the rest stays for the next call.
    byte = static_cast<quint8>(m_rxBuffer.at(0));
    m_rxBuffer.remove(0, 1);
    return Link::kOk;
}
