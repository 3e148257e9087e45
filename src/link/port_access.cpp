#include "link/port_access.h"

#include "model/cp1251.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

QByteArray portAccessProblem(const QString& device, QSerialPort::SerialPortError error)
{
    // The serial layer reports both a refused permission and a port in use (a lock file of
    // another program, or a terminal in exclusive use) as a permission error; the device
    // file's own permissions tell them apart.
    if (error != QSerialPort::PermissionError)
        return QByteArray();
    const QByteArray path = Cp1251::fromUnicode(device);
    const QByteArray native = QFile::encodeName(device);
    if (::faccessat(AT_FDCWD, native.constData(), R_OK | W_OK, AT_EACCESS) != 0 && errno == EACCES)
        return CP("Нет доступа к порту ") + path
            + CP(". Добавьте пользователя в группу dialout и войдите в систему заново.");
    return CP("Порт ") + path + CP(" занят другой программой.");
}
