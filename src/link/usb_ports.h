#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// One serial port as the system describes it.
struct SerialPortEntry {
    QString device; // the device file, "/dev/ttyUSB0"
    QByteArray description; // the adapter's product text
    QByteArray serialNumber;
};

// The serial ports of the system; injectable so that tests can describe any set of adapters.
class SerialPortEnumeration {
public:
    virtual ~SerialPortEnumeration() = default;
    virtual QList<SerialPortEntry> ports() const = 0;

    // The system's ports: udev data through QSerialPortInfo, with the sysfs "product" and
    // "serial" files of the USB device when udev gives nothing.
    static const SerialPortEnumeration& system();
};

// The device file of the device's USB serial adapter: the first port whose serial number
// begins with "BR" and whose description equals `usbLabel` (a channel suffix " A" to " D" of
// a multi-channel adapter is ignored). Empty when none matches or the label is empty.
QString FindUsbComPort(const SerialPortEnumeration& ports, const QByteArray& usbLabel);
