#pragma once

#include <QByteArray>
#include <QList>

// The Telnet byte stream: data with the command byte IAC (255) doubled, option negotiation
// (WILL, WONT, DO, DONT) and subnegotiations (IAC SB option ... IAC SE). The decoder keeps its
// state between chunks, so a command split over two reads is understood.
class TelnetCodec {
public:
    static constexpr quint8 kIac = 255;
    static constexpr quint8 kDont = 254;
    static constexpr quint8 kDo = 253;
    static constexpr quint8 kWont = 252;
    static constexpr quint8 kWill = 251;
    static constexpr quint8 kSb = 250;
    static constexpr quint8 kSe = 240;

    struct Command {
        quint8 verb = 0; // kWill, kWont, kDo, kDont or kSb
        quint8 option = 0;
        QByteArray payload; // of a subnegotiation, IAC doubling undone
        bool operator==(const Command& o) const
        {
            return verb == o.verb && option == o.option && payload == o.payload;
        }
    };

    // Data as it goes on the wire: every IAC doubled.
    static QByteArray escape(const QByteArray& data);
    static QByteArray negotiation(quint8 verb, quint8 option);
    static QByteArray subnegotiation(quint8 option, const QByteArray& payload);

    // Takes received bytes: the data is appended to `data`, the commands are kept for
    // takeCommands(). Other Telnet commands (NOP, GA, ...) are dropped.
    void feed(const QByteArray& bytes, QByteArray& data);
    QList<Command> takeCommands();

private:
    enum class State { Data, Iac, Verb, SbOption, Sb, SbIac };
    State m_state = State::Data;
    Command m_current;
    QList<Command> m_commands;
};
