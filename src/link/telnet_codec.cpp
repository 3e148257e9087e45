/*
 * Builds outgoing Telnet bytes and decodes incoming ones. escape, negotiation and subnegotiation
 * produce wire bytes with no state. feed runs each received byte through a state machine whose
 * state, half-built command and finished commands stay in the object between calls, so a chunk may
 * end anywhere, even inside a command; takeCommands then collects what finished.
 */
#include "link/telnet_codec.h"

QByteArray TelnetCodec::escape(const QByteArray& data)
{
    // Data without IAC is answered unchanged, without building a copy.
    if (!data.contains(char(kIac)))
        return data;
    QByteArray out;
    // The spare 16 bytes hold up to 16 doubled IACs before the array grows.
    out.reserve(data.size() + 16);
    for (char c : data) {
        out += c;
        if (quint8(c) == kIac)
            out += c;
    }
    return out;
}

QByteArray TelnetCodec::negotiation(quint8 verb, quint8 option)
{
    QByteArray out;
    out += char(kIac);
    out += char(verb);
    out += char(option);
    return out;
}

QByteArray TelnetCodec::subnegotiation(quint8 option, const QByteArray& payload)
{
    QByteArray out;
    out += char(kIac);
    out += char(kSb);
    out += char(option);
    // The payload is escaped so that an IAC inside it is not read as the closing IAC SE.
    out += escape(payload);
    out += char(kIac);
    out += char(kSe);
    return out;
}

void TelnetCodec::feed(const QByteArray& bytes, QByteArray& data)
{
    for (char c : bytes) {
        const quint8 b = quint8(c);
        switch (m_state) {
        case State::Data:
            if (b == kIac)
                m_state = State::Iac;
            else
                data += c;
            break;
        case State::Iac:
            // IAC IAC stands for one data byte 255.
            if (b == kIac) {
                data += c;
                m_state = State::Data;
            } else if (b == kWill || b == kWont || b == kDo || b == kDont) {
                m_current = Command { b, 0, {} };
                m_state = State::Verb;
            } else if (b == kSb) {
                m_current = Command { kSb, 0, {} };
                m_state = State::SbOption;
            } else {
                m_state = State::Data; // a command without an option
            }
            break;
        // The byte after WILL, WONT, DO or DONT completes the command: 255 253 24 gives verb kDo,
        // option 24.
        case State::Verb:
            m_current.option = b;
            m_commands.append(m_current);
            m_state = State::Data;
            break;
        case State::SbOption:
            m_current.option = b;
            m_state = State::Sb;
            break;
        case State::Sb:
            if (b == kIac)
                m_state = State::SbIac;
            else
                m_current.payload += c;
            break;
        // Inside a subnegotiation IAC IAC is a payload byte and IAC SE closes it: 255 250 24 0 255
        // 255 255 240 gives verb kSb, option 24, payload 0 255.
        case State::SbIac:
            if (b == kIac) {
                m_current.payload += c;
                m_state = State::Sb;
            } else if (b == kSe) {
                m_commands.append(m_current);
                m_state = State::Data;
            } else {
                // A broken subnegotiation: drop it and read on as data.
                m_state = State::Data;
            }
            break;
        }
    }
}

QList<TelnetCodec::Command> TelnetCodec::takeCommands()
{
    QList<Command> out;
    // Swapping hands the list over and leaves it empty, so each command is taken once.
    out.swap(m_commands);
    return out;
}
