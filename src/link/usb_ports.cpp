/*
 * Lists the system's serial ports and picks the device's USB adapter among them. SystemPorts takes
 * each port's device file, description and serial number from QSerialPortInfo and, for a port
 * lacking either text, looks for them in sysfs by walking up from the tty's device folder.
 * FindUsbComPort scans these entries in order and answers the first with a serial number starting
 * "BR" and a matching description.
 */
#include "link/usb_ports.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSerialPortInfo>

namespace {

QByteArray readSysfsText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    // Reads at most 256 bytes and trims them, dropping the newline a sysfs file ends with; a file
    // that cannot be opened answers empty.
    return file.read(256).trimmed();
}

// Walks up from the tty's device folder to the USB device that carries "product" and
// "serial" (an interface folder lies between them).
void fillFromSysfs(const QString& portName, SerialPortEntry& entry)
{
    QString dir = QFileInfo(QStringLiteral("/sys/class/tty/%1/device").arg(portName)).canonicalFilePath();
    // At most four levels up, stopping at /sys; a port without a device link yields an empty
    // canonical path, so its entry is left as it was.
    for (int level = 0; level < 4 && !dir.isEmpty() && dir != QLatin1String("/sys"); ++level) {
        // The first folder holding idVendor is taken as the USB device; only fields still empty
        // are filled, so texts from udev are kept.
        if (QFileInfo::exists(dir + QLatin1String("/idVendor"))) {
            if (entry.description.isEmpty())
                entry.description = readSysfsText(dir + QLatin1String("/product"));
            if (entry.serialNumber.isEmpty())
                entry.serialNumber = readSysfsText(dir + QLatin1String("/serial"));
            return;
        }
        dir = QFileInfo(dir).path();
    }
}

class SystemPorts final : public SerialPortEnumeration {
public:
    QList<SerialPortEntry> ports() const override
    {
        QList<SerialPortEntry> result;
        const QList<QSerialPortInfo> infos = QSerialPortInfo::availablePorts();
        for (const QSerialPortInfo& info : infos) {
            SerialPortEntry entry;
            entry.device = info.systemLocation();
            entry.description = info.description().toLatin1();
            entry.serialNumber = info.serialNumber().toLatin1();
            if (entry.description.isEmpty() || entry.serialNumber.isEmpty())
                fillFromSysfs(info.portName(), entry);
            result.append(entry);
        }
        return result;
    }
};

// A multi-channel adapter names its channels by appending " A", " B", ... to the product text.
QByteArray withoutChannelSuffix(const QByteArray& description)
{
    const qsizetype n = description.size();
    // At least three bytes, so text remains before the suffix: "Adapter B" gives "Adapter", while
    // " B" or "Adapter E" stays whole.
    if (n >= 3 && description.at(n - 2) == ' ' && description.at(n - 1) >= 'A' && description.at(n - 1) <= 'D')
        return description.left(n - 2);
    return description;
}

} // namespace

const SerialPortEnumeration& SerialPortEnumeration::system()
{
    // A function-local static, built on the first call and shared by every caller afterwards.
    static const SystemPorts ports;
    return ports;
}

QString FindUsbComPort(const SerialPortEnumeration& ports, const QByteArray& usbLabel)
{
    if (usbLabel.isEmpty())
        return QString();
    const QList<SerialPortEntry> entries = ports.ports();
    for (const SerialPortEntry& entry : entries) {
        // A port whose serial number does not begin with "BR" is never chosen, whatever its
        // description.
        if (!entry.serialNumber.startsWith("BR"))
            continue;
        // Description "Label C" matches the label "Label" through the suffix rule, as does "Label"
        // itself.
        if (entry.description == usbLabel || withoutChannelSuffix(entry.description) == usbLabel)
            return entry.device;
    }
    return QString();
}
