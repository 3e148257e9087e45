#include "core/network_port.h"

#include <QtTest>

class tst_core_network_port : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Port texts that name a network port, and the one spelling each gets.
    void accepted_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("protocol");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("url");
        const int raw = int(NetworkPort::Protocol::Raw);
        // RFC 2217 is the Telnet com-port control option, hence the variable's name.
        const int telnet = int(NetworkPort::Protocol::Rfc2217);
        QTest::newRow("raw ipv4") << "tcp://127.0.0.1:2000" << raw << "127.0.0.1" << 2000
                                  << "tcp://127.0.0.1:2000";
        QTest::newRow("rfc2217 name") << "rfc2217://ts-cupboard.local:7001" << telnet << "ts-cupboard.local"
                                      << 7001 << "rfc2217://ts-cupboard.local:7001";
        // The host is kept without brackets, and url() puts them back around an IPv6 address.
        QTest::newRow("ipv6 in brackets")
            << "rfc2217://[::1]:2001" << telnet << "::1" << 2001 << "rfc2217://[::1]:2001";
        QTest::newRow("case, blanks, leading zeros, slash")
            << "  TCP://LocalHost:02000/ " << raw << "localhost" << 2000 << "tcp://localhost:2000";
        // 65535 is the highest 16-bit port; 65536 is refused below.
        QTest::newRow("highest port") << "tcp://h:65535" << raw << "h" << 65535 << "tcp://h:65535";
    }

    void accepted()
    {
        QFETCH(QString, text);
        QFETCH(int, protocol);
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(QString, url);
        NetworkPort parsed;
        QString error;
        QVERIFY2(NetworkPort::parse(text, parsed, &error), qPrintable(error));
        QCOMPARE(int(parsed.protocol), protocol);
        QCOMPARE(parsed.host, host);
        QCOMPARE(int(parsed.port), port);
        QCOMPARE(parsed.url(), url);
        // The normalised text of an accepted port is exactly its url().
        QCOMPARE(normalisedPortText(text), url);
    }

    // Network texts that are not valid are refused with a reason; device files are not network
    // texts at all and keep their spelling.
    void refused_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("network");
        QTest::newRow("no port") << "tcp://127.0.0.1" << true;
        QTest::newRow("port zero") << "tcp://127.0.0.1:0" << true;
        QTest::newRow("port too big") << "tcp://127.0.0.1:65536" << true;
        QTest::newRow("port not a number") << "rfc2217://host:20a0" << true;
        QTest::newRow("no host") << "tcp://:2000" << true;
        // Without brackets an IPv6 host cannot be told apart from the port.
        QTest::newRow("ipv6 without brackets") << "tcp://::1:2000" << true;
        QTest::newRow("unclosed bracket") << "tcp://[::1:2000" << true;
        QTest::newRow("blank in host") << "tcp://a b:2000" << true;
        // An unknown scheme is not a network text, so its spelling is kept and parse still fails
        // with a reason.
        QTest::newRow("other scheme") << "telnet://host:23" << false;
        QTest::newRow("device file") << "/dev/ttyUSB0" << false;
    }

    void refused()
    {
        QFETCH(QString, text);
        QFETCH(bool, network);
        QCOMPARE(NetworkPort::isNetworkText(text), network);
        NetworkPort parsed;
        QString error;
        QVERIFY(!NetworkPort::parse(text, parsed, &error));
        QVERIFY(!error.isEmpty());
        // Refused texts keep their spelling, whether they claim a network scheme or not.
        QCOMPARE(normalisedPortText(text), text);
    }
};

QTEST_GUILESS_MAIN(tst_core_network_port)
#include "tst_core_network_port.moc"
