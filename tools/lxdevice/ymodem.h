#pragma once

#include <QByteArray>

class Faults;
class Line;

// The device's side of a YMODEM batch with CRC-16, one file per batch: the sender of " dl "
// (1024-byte data blocks) and the receiver of " ul " and of the boot loader's firmware upload
// (128- and 1024-byte blocks).
namespace Ymodem {

enum Result {
    Ok = 0,
    TimedOut = 11, // the other side went quiet
    TooManyErrors = 14, // ten failures in a row on one block
    Cancelled = 17, // CAN CAN from the other side, or the device cancelled it
    NoFile = 16, // the batch held no file
};

// CRC-16/XMODEM (polynomial 0x1021, initial 0).
quint16 crc16(const char* data, qsizetype size);

// Sends `data` as the file `name`. Waits for the receiver's "C" first.
Result send(Line& line, Faults& faults, const QByteArray& name, const QByteArray& data);
// Receives one file: asks with "C" up to ten times, three seconds apart. `maxBytes` bounds
// the file's size (a larger announced length is refused with CAN).
Result receive(Line& line, Faults& faults, QByteArray& name, QByteArray& data, qint64 maxBytes);

} // namespace Ymodem
