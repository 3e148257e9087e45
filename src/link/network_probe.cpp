/*
 * Checks a network port text by connecting and waiting briefly for any reply to a carriage return.
 * Parsing, the device lock and the connection are tried in turn, each failure returning at once
 * with its cp1251 reason in text; after connecting, text names the host (and the line set-up for a
 * Telnet port), then whether the device answered.
 */
#include "link/network_probe.h"

#include "core/network_port.h"
#include "link/device_lock.h"
#include "link/network_transport.h"
#include "model/cp1251.h"

#include <QEventLoop>
#include <QTimer>

NetworkProbe probeNetworkPort(const QString& portText, int answerMs)
{
    NetworkProbe probe;
    NetworkPort port;
    QString error;
    if (!NetworkPort::parse(portText, port, &error)) {
        probe.text = Cp1251::fromUnicode(error);
        return probe;
    }
    DeviceLock lock(port.url());
    if (!lock.tryLock()) {
        probe.text = CP("Устройство занято другой проверкой");
        return probe;
    }
    NetworkTransport transport(port);
    QByteArray problem;
    if (!transport.open(problem)) {
        probe.text = problem;
        return probe;
    }
    probe.connected = true;
    probe.text = CP("Соединение с ") + Cp1251::fromUnicode(port.hostPort()) + CP(" установлено");
    if (port.protocol == NetworkPort::Protocol::Rfc2217)
        probe.text += CP(", линия настроена: 38400 8N2");
    transport.write("\r");
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&transport, &PortTransport::readyRead, &loop, &QEventLoop::quit);
    QObject::connect(&transport, &PortTransport::lineLost, &loop, &QEventLoop::quit);
    limit.start(answerMs);
    // The condition is tested before each exec, so bytes that came before the loop ran end the
    // wait at once; the timer, new data or a lost line each wake it.
    while (limit.isActive() && transport.isOpen() && !transport.hasReceived())
        loop.exec();
    probe.answered = transport.hasReceived();
    probe.text += probe.answered ? CP(". Устройство отвечает.") : CP(". Устройство не отвечает.");
    transport.close();
    return probe;
}
