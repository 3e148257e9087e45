#pragma once

#include <QString>

// A serial line reached over the network, named by the port text "tcp://HOST:PORT" (the bytes
// as they are) or "rfc2217://HOST:PORT" (Telnet with the com port option, which also sets the
// line up). HOST is a name, an IPv4 address or an IPv6 address in brackets; PORT is 1 to 65535.
struct NetworkPort {
    enum class Protocol { Raw, Rfc2217 };

    Protocol protocol = Protocol::Raw;
    QString host; // without brackets, lower case
    quint16 port = 0;

    // Whether `text` names a network port at all (its scheme), valid or not.
    static bool isNetworkText(const QString& text);
    // Reads a port text; false (with `error`, Russian) for one that is not a valid network port.
    static bool parse(const QString& text, NetworkPort& out, QString* error = nullptr);

    // "HOST:PORT" as messages name it, IPv6 in brackets.
    QString hostPort() const;
    // The one spelling of this port ("rfc2217://[::1]:2000"): the key of its device lock.
    QString url() const;
};

// The one spelling of a port text: the URL of a network port, the text itself otherwise.
QString normalisedPortText(const QString& text);

// The URL of the network port in force (LIREX_PORT, else the stored "PortDevice"), as the
// status bar shows it; empty when the port is not a network port.
QString networkPortInForce(const QString& portDevice);
