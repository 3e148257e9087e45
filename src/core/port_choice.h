#pragma once

#include <QString>

// The device file of the serial port numbered `comPort` (COM n is /dev/ttyS(n-1)); empty for
// a number below 1, which no port has.
QString ComPortDevice(qint32 comPort);

// The device file through which a serial model is reached: the environment variable
// LIREX_PORT when set and not empty, else the stored "PortDevice" when not empty, else the
// device of the stored "ComPort" number.
QString ChooseSerialPort(qint32 comPort, const QString& portDevice);
