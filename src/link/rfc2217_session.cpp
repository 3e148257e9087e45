/*
 * Builds and reads the Telnet bytes of an RFC 2217 set-up as a small state machine. start() opens
 * the negotiation, and the server's DO for the com port option triggers configure(), which moves
 * to Configuring and sends the line settings. Each server answer to a set command is stored and
 * passed to settle(), which moves to Ready when all five values match or to Failed with a cp1251
 * reason. A DONT for the com port option fails the session. Flags and the refused-option bits keep
 * each reply to a server offer from being sent twice, so the exchange cannot loop.
 */
#include "link/rfc2217_session.h"

#include "model/cp1251.h"

namespace {

// Wraps one com port command as a subnegotiation of option 44, with the command code as the first
// byte and then its value: code 4 with value 2 gives the payload bytes 4, 2.
QByteArray command(quint8 code, const QByteArray& value)
{
    return TelnetCodec::subnegotiation(Rfc2217Session::kComPortOption, char(code) + value);
}

QByteArray byteValue(quint8 value)
{
    return QByteArray(1, char(value));
}

} // namespace

// Both binary flags are set here, so a later DO BINARY or WILL BINARY from the server is taken as
// its answer to these offers and is not answered again.
QByteArray Rfc2217Session::start()
{
    m_willBinarySent = true;
    m_doBinarySent = true;
    return TelnetCodec::negotiation(TelnetCodec::kWill, kComPortOption)
        + TelnetCodec::negotiation(TelnetCodec::kWill, kBinary)
        + TelnetCodec::negotiation(TelnetCodec::kDo, kBinary);
}

// The baud rate goes as four bytes, most significant first, so 38400 (0x9600) becomes 00 00 96 00.
// The three SET-CONTROL commands go in order: no flow control, then DTR off, then RTS off.
QByteArray Rfc2217Session::configure()
{
    m_state = State::Configuring;
    QByteArray baud(4, '\0');
    baud[0] = char((kBaud >> 24) & 0xFF);
    baud[1] = char((kBaud >> 16) & 0xFF);
    baud[2] = char((kBaud >> 8) & 0xFF);
    baud[3] = char(kBaud & 0xFF);
    return command(kSetBaudRate, baud) + command(kSetDataSize, byteValue(kDataSize))
        + command(kSetParity, byteValue(kParityNone)) + command(kSetStopSize, byteValue(kTwoStopBits))
        + command(kSetControl, byteValue(kNoFlowControl)) + command(kSetControl, byteValue(kDtrOff))
        + command(kSetControl, byteValue(kRtsOff));
}

QByteArray Rfc2217Session::purge()
{
    return command(kPurgeData, byteValue(kPurgeServerReceive));
}

QByteArray Rfc2217Session::handle(const TelnetCodec::Command& c)
{
    if (m_state == State::Failed)
        return {};
    // Gives one bit per option number across eight 32-bit words; for example, option 44 is bit 12
    // of word 1.
    const quint32 bit = 1u << (c.option % 32);
    quint32& refused = m_refusedOnce[c.option / 32];
    switch (c.verb) {
    case TelnetCodec::kDo:
        // Only the first DO starts the configuration. A repeat in Configuring or Ready would send
        // the settings again, so it is ignored.
        if (c.option == kComPortOption)
            return m_state == State::Negotiating ? configure() : QByteArray();
        if (c.option == kBinary) {
            if (m_willBinarySent)
                return {};
            m_willBinarySent = true;
            return TelnetCodec::negotiation(TelnetCodec::kWill, kBinary);
        }
        if (refused & bit)
            return {};
        refused |= bit;
        return TelnetCodec::negotiation(TelnetCodec::kWont, c.option);
    case TelnetCodec::kDont:
        if (c.option == kComPortOption) {
            m_state = State::Failed;
            m_failure = CP("сервер не поддерживает управление портом (RFC 2217)");
        }
        return {};
    case TelnetCodec::kWill:
        if (c.option == kBinary) {
            if (m_doBinarySent)
                return {};
            m_doBinarySent = true;
            return TelnetCodec::negotiation(TelnetCodec::kDo, kBinary);
        }
        if (c.option == kSuppressGoAhead) {
            if (m_doSgaSent)
                return {};
            m_doSgaSent = true;
            return TelnetCodec::negotiation(TelnetCodec::kDo, kSuppressGoAhead);
        }
        if (c.option == kComPortOption)
            return {}; // the server's own offer; the option is already asked for
        if (refused & bit)
            return {};
        refused |= bit;
        return TelnetCodec::negotiation(TelnetCodec::kDont, c.option);
    case TelnetCodec::kSb:
        break;
    default:
        return {};
    }
    // Server answers carry the client code plus 100, so a reply to SET-DATASIZE arrives as code
    // 102. first is -1 when no value follows; -1 counts as answered but never matches the wanted
    // settings.
    if (c.option != kComPortOption || c.payload.isEmpty())
        return {};
    const quint8 code = quint8(c.payload.at(0));
    const QByteArray value = c.payload.mid(1);
    const int first = value.isEmpty() ? -1 : quint8(value.at(0));
    switch (code) {
    case kServerOffset + kSetBaudRate:
        // A baud answer of any other length leaves the baud unanswered.
        if (value.size() == 4)
            m_baud = (quint32(quint8(value[0])) << 24) | (quint32(quint8(value[1])) << 16)
                | (quint32(quint8(value[2])) << 8) | quint32(quint8(value[3]));
        break;
    case kServerOffset + kSetDataSize:
        m_dataSize = first;
        break;
    case kServerOffset + kSetParity:
        m_parity = first;
        break;
    case kServerOffset + kSetStopSize:
        m_stopSize = first;
        break;
    case kServerOffset + kSetControl:
        // Only the answers about outbound flow control (1 none, 2 XON/XOFF, 3 hardware); those
        // about DTR and RTS say nothing the link depends on.
        if (first >= 1 && first <= 3)
            m_flow = first;
        break;
    default:
        return {};
    }
    settle();
    return {};
}

// Waits until all five values are answered (none is 0), then compares them together. The reason
// names what the server set: baud 9600, data size 8, parity 1 and stop size 1 read "9600 8N1".
void Rfc2217Session::settle()
{
    if (m_state != State::Configuring)
        return;
    if (m_baud == 0 || m_dataSize == 0 || m_parity == 0 || m_stopSize == 0 || m_flow == 0)
        return;
    if (m_baud == kBaud && m_dataSize == kDataSize && m_parity == kParityNone && m_stopSize == kTwoStopBits
        && m_flow == kNoFlowControl) {
        m_state = State::Ready;
        return;
    }
    const char* parity[] = { "?", "N", "O", "E", "M", "S" };
    const char* stop[] = { "?", "1", "2", "1.5" };
    m_state = State::Failed;
    m_failure = CP("сервер установил ") + QByteArray::number(m_baud) + ' ' + QByteArray::number(m_dataSize)
        + (m_parity >= 1 && m_parity <= 5 ? parity[m_parity] : "?")
        + (m_stopSize >= 1 && m_stopSize <= 3 ? stop[m_stopSize] : "?")
        + (m_flow == kNoFlowControl ? QByteArray() : CP(" с управлением потоком"))
        + CP(" вместо 38400 8N2 без управления потоком");
}
