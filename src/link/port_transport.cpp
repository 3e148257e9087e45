/*
 * Picks the transport for a port text: anything NetworkPort::parse accepts is a network port,
 * everything else a serial device path.
 */
#include "link/port_transport.h"

#include "link/network_transport.h"
#include "link/serial_transport.h"

std::unique_ptr<PortTransport> PortTransport::create(const QString& portText)
{
    NetworkPort port;
    if (NetworkPort::parse(portText, port))
        return std::make_unique<NetworkTransport>(port);
    return std::make_unique<SerialTransport>(portText);
}
