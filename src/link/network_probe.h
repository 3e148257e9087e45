#pragma once

#include <QByteArray>
#include <QString>

// Tries a network port as the port dialog's test button does: takes the device's lock (a
// device in use by a check is left alone: connecting could take the server's line from it),
// connects with the line set-up of a Telnet port, sends an empty line and listens a moment for
// the console. Answers what it found, for the user (cp1251), and whether the device answered.
struct NetworkProbe {
    bool connected = false;
    bool answered = false;
    QByteArray text;
};
NetworkProbe probeNetworkPort(const QString& portText, int answerMs = 1500);
