/*
 * Picks the serial device by precedence: a non-empty LIREX_PORT, then a non-empty stored device,
 * then the COM number mapped, so 3 gives /dev/ttyS2.
 */
#include "core/port_choice.h"

QString ComPortDevice(qint32 comPort)
{
    if (comPort < 1)
        return QString();
    return QStringLiteral("/dev/ttyS%1").arg(comPort - 1);
}

QString ChooseSerialPort(qint32 comPort, const QString& portDevice)
{
    const QString fromEnvironment = qEnvironmentVariable("LIREX_PORT");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    if (!portDevice.isEmpty())
        return portDevice;
    return ComPortDevice(comPort);
}
