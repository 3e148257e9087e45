// Finding the USB adapter of the device among the serial ports, and what the link makes of it.
#include "link/device_link.h"
#include "link/usb_ports.h"
#include "model/cp1251.h"
#include "model/current_model.h"
#include "support/recording_link_ui.h"

#include <QtTest>

namespace {

// Stands in for the system's port list, so each case decides exactly which adapters exist.
class FakePorts final : public SerialPortEnumeration {
public:
    QList<SerialPortEntry> entries;
    QList<SerialPortEntry> ports() const override { return entries; }
};

} // namespace

class TestLinkUsbPorts : public QObject {
    Q_OBJECT

private slots:
    void find_data()
    {
        QTest::addColumn<QList<SerialPortEntry>>("ports");
        QTest::addColumn<QByteArray>("label");
        QTest::addColumn<QString>("found");
        // The generic adapter comes before the device, so the lookup must pass over a first entry
        // that does not match.
        const SerialPortEntry other { "/dev/ttyUSB0", "FT232R USB UART", "A5012345" };
        const SerialPortEntry device { "/dev/ttyUSB1", "LXxxxxUSB", "BR000123" };
        QTest::newRow("second of two adapters") << QList<SerialPortEntry> { other, device } << QByteArray("LXxxxxUSB")
                                                << "/dev/ttyUSB1";
        // The description must match the label, so an adapter of another model is not taken.
        QTest::newRow("another model's adapter")
            << QList<SerialPortEntry> { device } << QByteArray("LY55xUSB") << "";
        // The description matches, but this serial number is refused, so the serial number is
        // checked as well.
        QTest::newRow("right description, foreign serial number")
            << QList<SerialPortEntry> { { "/dev/ttyUSB2", "LXxxxxUSB", "XBR1" } } << QByteArray("LXxxxxUSB") << "";
        // A description with a channel suffix after the label still matches.
        QTest::newRow("channel of a multi-channel adapter")
            << QList<SerialPortEntry> { { "/dev/ttyUSB3", "LY55xUSB A", "BR77A" } } << QByteArray("LY55xUSB")
            << "/dev/ttyUSB3";
        QTest::newRow("no ports") << QList<SerialPortEntry>() << QByteArray("LXxxxxUSB") << "";
        // An empty label, as for a serial model, finds nothing even with the device present.
        QTest::newRow("serial model has no label") << QList<SerialPortEntry> { device } << QByteArray() << "";
        // The first match has no device file and the result is empty although a usable match
        // follows, so the search stops at the first match.
        QTest::newRow("first match without a device file")
            << QList<SerialPortEntry> { { "", "LXxxxxUSB", "BR1" }, device } << QByteArray("LXxxxxUSB") << "";
    }
    void find()
    {
        QFETCH(QList<SerialPortEntry>, ports);
        QFETCH(QByteArray, label);
        FakePorts fake;
        fake.entries = ports;
        // QTEST compares the result with the "found" column of the current row.
        QTEST(FindUsbComPort(fake, label), "found");
    }

    // A USB model is looked up anew at every opening; a named device file wins.
    void linkUsesTheLookup()
    {
        // Cleared so the environment names no port.
        qunsetenv("LIREX_PORT");
        // Model 28 is a USB model.
        QVERIFY(SelectModel(28));
        FakePorts fake;
        DeviceLink link;
        RecordingLinkUi ui;
        link.setUi(&ui);
        link.setPortEnumeration(&fake);
        // An empty device file name leaves the choice of port to the lookup.
        link.setPortSettings(4, QString());
        QCOMPARE(link.PortPath(), QString());
        // With no ports listed, opening reports NotFound and shows the "device not found" error.
        QCOMPARE(link.OpenPort(DeviceLink::Opener::Connect), DeviceLink::OpenResult::NotFound);
        QCOMPARE(ui.errors, QByteArrayList { CP("Устройство не обнаружено") });
        // PortPath picks up the new entry without any reopening, because the lookup runs on each
        // call.
        fake.entries = { { "/dev/ttyUSB5", "LXxxxxUSB", "BR5" } };
        QCOMPARE(link.PortPath(), QStringLiteral("/dev/ttyUSB5"));
        // A named device file is used even while the adapter is still listed.
        link.setPortSettings(4, "/dev/pts/77");
        QCOMPARE(link.PortPath(), QStringLiteral("/dev/pts/77"));
        // Selects model 29 again, so the USB model does not stay selected.
        QVERIFY(SelectModel(29));
    }
};

QTEST_GUILESS_MAIN(TestLinkUsbPorts)
#include "tst_link_usb_ports.moc"
