/*
 * Tests the telnet layer for a serial line reached over the network. TelnetCodec escapes outgoing
 * data. Fed reads in any split, it returns the data with the commands taken out and kept for
 * takeCommands. The tests drive Rfc2217Session by hand: start() gives the first bytes to send,
 * each handle() takes one decoded command and returns the reply bytes, and state() moves from
 * Negotiating through Configuring to Ready or Failed, with failure() giving the reason. The
 * server's side of each exchange is built in the test from TelnetCodec commands.
 */
#include "link/rfc2217_session.h"
#include "link/telnet_codec.h"

#include <QtTest>

namespace {

// Telnet's interpret-as-command byte.
constexpr char IAC = char(0xFF);

// Builds a byte array from integers, so byte values above 127 can be written as plain numbers.
QByteArray bytes(std::initializer_list<int> list)
{
    QByteArray out;
    for (int b : list)
        out += char(b);
    return out;
}

// The server's answer to a com port command.
TelnetCodec::Command answer(quint8 code, const QByteArray& value)
{
    // An RFC 2217 server answers a com port command with the command's code plus 100, so the
    // answer to 1 (set baud rate) starts with 101; the value follows that byte.
    return { TelnetCodec::kSb, Rfc2217Session::kComPortOption, char(code + 100) + value };
}

} // namespace

class tst_link_telnet : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The byte 255 doubled on the way out and undoubled on the way in, also when the two
    // halves arrive in different reads; negotiations and subnegotiations taken out of the data.
    void decode_data()
    {
        QTest::addColumn<QList<QByteArray>>("chunks");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("commands");
        QTest::newRow("plain") << QList<QByteArray> { "Password: " } << QByteArray("Password: ") << 0;
        // Inside data, 255 255 stands for a single 255.
        QTest::newRow("doubled 255") << QList<QByteArray> { bytes({ 1, 255, 255, 2 }) }
                                     << bytes({ 1, 255, 2 }) << 0;
        // The pair split across two reads still yields one 255, so the codec must keep a pending
        // 255 between feeds.
        QTest::newRow("doubled 255 split")
            << QList<QByteArray> { bytes({ 1, 255 }), bytes({ 255, 2 }) } << bytes({ 1, 255, 2 }) << 0;
        // IAC DO 44 arrives in three reads and comes out as one command, leaving "ab".
        QTest::newRow("negotiation split")
            << QList<QByteArray> { bytes({ 'a', 255 }), bytes({ 253 }), bytes({ 44, 'b' }) }
            << QByteArray("ab") << 1;
        // A subnegotiation for option 44 whose payload holds a doubled 255; the closing IAC SE is
        // split, with 255 ending the first read and 240 starting the second.
        QTest::newRow("subnegotiation with 255 inside") << QList<QByteArray> {
            bytes({ 'x', 255, 250, 44, 101, 0, 0, 255, 255, 255 }), bytes({ 240, 'y' })
        } << QByteArray("xy") << 1;
        // NOP (241) is dropped and not kept as a command.
        QTest::newRow("nop dropped") << QList<QByteArray> { bytes({ 'a', 255, 241, 'b' }) }
                                     << QByteArray("ab") << 0;
    }

    void decode()
    {
        QFETCH(QList<QByteArray>, chunks);
        QFETCH(QByteArray, data);
        QFETCH(int, commands);
        TelnetCodec codec;
        QByteArray out;
        // All reads go through one codec, because its state carries across feeds.
        for (const QByteArray& chunk : chunks)
            codec.feed(chunk, out);
        QCOMPARE(out, data);
        QCOMPARE(codec.takeCommands().size(), commands);
    }

    // Every byte value survives the way out and back, 255 included.
    void roundTrip()
    {
        QByteArray all;
        for (int i = 0; i < 256; ++i)
            all += char(i);
        // Three extra 255s make four in all, and each is doubled on the wire, hence the size plus
        // 4.
        all += QByteArray(3, IAC);
        const QByteArray wire = TelnetCodec::escape(all);
        QCOMPARE(wire.size(), all.size() + 4);
        TelnetCodec codec;
        QByteArray back;
        // Feeding one byte at a time splits every escape and command.
        for (char c : wire)
            codec.feed(QByteArray(1, c), back);
        QCOMPARE(back, all);
        QVERIFY(codec.takeCommands().isEmpty());
        // A baud answer whose value holds a 255 must survive the doubling that subnegotiation()
        // applies.
        const TelnetCodec::Command sb = answer(1, bytes({ 0, 0, 255, 0 }));
        TelnetCodec again;
        QByteArray none;
        again.feed(TelnetCodec::subnegotiation(sb.option, sb.payload), none);
        QCOMPARE(again.takeCommands(), QList<TelnetCodec::Command> { sb });
    }

    // The line set-up: sent only once the server takes the option; ready when every answer
    // matches 38400 8N2 without flow control, failed with a reason when one does not or when
    // the server refuses the option.
    void setUp_data()
    {
        QTest::addColumn<QByteArray>("baud");
        QTest::addColumn<int>("dataSize");
        QTest::addColumn<int>("stopSize");
        QTest::addColumn<int>("flow");
        QTest::addColumn<bool>("ready");
        // 38400 is 0x9600, sent as four bytes, high byte first.
        const QByteArray b38400 = bytes({ 0, 0, 0x96, 0 });
        // Data size 8, stop size 2 and control value 1, meaning no flow control.
        QTest::newRow("as asked") << b38400 << 8 << 2 << 1 << true;
        // 0x2580 is 9600.
        QTest::newRow("other baud") << bytes({ 0, 0, 0x25, 0x80 }) << 8 << 2 << 1 << false;
        QTest::newRow("one stop bit") << b38400 << 8 << 1 << 1 << false;
        QTest::newRow("seven data bits") << b38400 << 7 << 2 << 1 << false;
        // Control value 3 means hardware flow control.
        QTest::newRow("hardware flow control") << b38400 << 8 << 2 << 3 << false;
    }

    void setUp()
    {
        QFETCH(QByteArray, baud);
        QFETCH(int, dataSize);
        QFETCH(int, stopSize);
        QFETCH(int, flow);
        QFETCH(bool, ready);
        Rfc2217Session session;
        // start() offers WILL for the com port option and sends no settings yet.
        const QByteArray first = session.start();
        QVERIFY(first.contains(TelnetCodec::negotiation(TelnetCodec::kWill, Rfc2217Session::kComPortOption)));
        QVERIFY(!first.contains(char(TelnetCodec::kSb)));
        // Once the server answers DO, the settings go out, among them baud 38400 (command 1) and
        // stop size 2 (command 4).
        const QByteArray settings = session.handle({ TelnetCodec::kDo, Rfc2217Session::kComPortOption, {} });
        QVERIFY(settings.contains(TelnetCodec::subnegotiation(44, bytes({ 1, 0, 0, 0x96, 0 }))));
        QVERIFY(settings.contains(TelnetCodec::subnegotiation(44, bytes({ 4, 2 }))));
        QCOMPARE(session.state(), Rfc2217Session::State::Configuring);
        session.handle(answer(1, baud));
        session.handle(answer(2, bytes({ dataSize })));
        // Parity 1, none.
        session.handle(answer(3, bytes({ 1 })));
        session.handle(answer(5, bytes({ 9 }))); // DTR off: not about flow control
        session.handle(answer(4, bytes({ stopSize })));
        // Still configuring: the flow control answer comes last and settles the outcome.
        QCOMPARE(session.state(), Rfc2217Session::State::Configuring);
        session.handle(answer(5, bytes({ flow })));
        QCOMPARE(session.state(), ready ? Rfc2217Session::State::Ready : Rfc2217Session::State::Failed);
        QCOMPARE(session.failure().isEmpty(), ready);
        // The stop size the server reported is kept even when the set-up failed.
        QCOMPARE(int(session.reportedStopSize()), stopSize);
    }

    // A server without the option, and one that offers options of its own: refused once each,
    // never in a loop.
    void negotiation()
    {
        Rfc2217Session refusing;
        refusing.start();
        // DONT for the com port option fails the session and gives a reason.
        refusing.handle({ TelnetCodec::kDont, Rfc2217Session::kComPortOption, {} });
        QCOMPARE(refusing.state(), Rfc2217Session::State::Failed);
        QVERIFY(!refusing.failure().isEmpty());

        Rfc2217Session session;
        session.start();
        // Terminal type (24) is refused with WONT, and the same request again gets no reply.
        QCOMPARE(
            session.handle({ TelnetCodec::kDo, 24, {} }), TelnetCodec::negotiation(TelnetCodec::kWont, 24));
        QVERIFY(session.handle({ TelnetCodec::kDo, 24, {} }).isEmpty());
        // Echo (1) offered by the server is refused with DONT, only once.
        QCOMPARE(
            session.handle({ TelnetCodec::kWill, 1, {} }), TelnetCodec::negotiation(TelnetCodec::kDont, 1));
        QVERIFY(session.handle({ TelnetCodec::kWill, 1, {} }).isEmpty());
        // DO BINARY gets no bytes back.
        QVERIFY(session.handle({ TelnetCodec::kDo, Rfc2217Session::kBinary, {} }).isEmpty());
        // The server's WILL SUPPRESS-GO-AHEAD is accepted with DO.
        QCOMPARE(session.handle({ TelnetCodec::kWill, Rfc2217Session::kSuppressGoAhead, {} }),
            TelnetCodec::negotiation(TelnetCodec::kDo, Rfc2217Session::kSuppressGoAhead));
        // None of this leaves the negotiation stage, because the com port option was never agreed.
        QCOMPARE(session.state(), Rfc2217Session::State::Negotiating);
    }
};

QTEST_GUILESS_MAIN(tst_link_telnet)
#include "tst_link_telnet.moc"
