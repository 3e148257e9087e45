#pragma once

#include <QByteArray>
#include <QSerialPort>
#include <QString>

// Why a serial device file that exists could not be opened, in words that tell the user what
// to do (cp1251), with the device's path:
//   "Нет доступа к порту /dev/ttyUSB0. Добавьте пользователя в группу dialout и войдите в
//    систему заново."  the user may not read and write the device;
//   "Порт /dev/ttyS0 занят другой программой."  another program holds it (its lock file, or
//    exclusive use of the terminal).
// Empty when the serial layer's error is of another kind (no such device, a broken line).
QByteArray portAccessProblem(const QString& device, QSerialPort::SerialPortError error);
