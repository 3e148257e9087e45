#pragma once

#include "link/telnet_codec.h"

#include <QByteArray>

// The client side of the com port option (Telnet option 44) as a set-up at connection time:
// it asks for the option and for binary transmission both ways, sets the server's line to
// 38400 baud, 8 data bits, no parity, 2 stop bits and no flow control (with DTR and RTS off),
// and checks what the server answers. It only makes and reads bytes; the socket is elsewhere.
class Rfc2217Session {
public:
    static constexpr quint8 kComPortOption = 44;
    static constexpr quint8 kBinary = 0;
    static constexpr quint8 kSuppressGoAhead = 3;
    // Client commands; the server answers with the command + 100.
    enum Command : quint8 {
        kSetBaudRate = 1,
        kSetDataSize = 2,
        kSetParity = 3,
        kSetStopSize = 4,
        kSetControl = 5,
        kPurgeData = 12,
        kServerOffset = 100,
    };
    static constexpr quint32 kBaud = 38400;
    static constexpr quint8 kDataSize = 8;
    static constexpr quint8 kParityNone = 1;
    static constexpr quint8 kTwoStopBits = 2;
    static constexpr quint8 kNoFlowControl = 1;
    static constexpr quint8 kDtrOff = 9;
    static constexpr quint8 kRtsOff = 12;
    static constexpr quint8 kPurgeServerReceive = 1;

    enum class State { Negotiating, Configuring, Ready, Failed };

    // The first bytes to send after connecting.
    QByteArray start();
    // Takes one command from the server; answers the bytes to send back (may be empty).
    QByteArray handle(const TelnetCodec::Command& command);
    State state() const { return m_state; }
    // Why the set-up failed (cp1251), when state() is Failed.
    const QByteArray& failure() const { return m_failure; }

    // What the server reported for the line; 0 while unanswered.
    quint32 reportedBaud() const { return m_baud; }
    int reportedDataSize() const { return m_dataSize; }
    int reportedParity() const { return m_parity; }
    int reportedStopSize() const { return m_stopSize; }
    int reportedFlowControl() const { return m_flow; }

    // The command that empties the server's buffer of bytes received from the device.
    static QByteArray purge();

private:
    QByteArray configure();
    void settle();

    State m_state = State::Negotiating;
    QByteArray m_failure;
    bool m_willBinarySent = false;
    bool m_doBinarySent = false;
    bool m_doSgaSent = false;
    quint32 m_refusedOnce[8] = {}; // options already refused, one bit each
    quint32 m_baud = 0;
    int m_dataSize = 0;
    int m_parity = 0;
    int m_stopSize = 0;
    int m_flow = 0;
};
