#pragma once

#include "link/byte_channel.h"
#include "link/link_result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <memory>

class QFile;

// YMODEM batch transfer of one file with CRC-16, as the device speaks it: block 0 (128 bytes)
// carries the name and the decimal length, data travel in 1024-byte blocks (a receiver takes
// 128-byte blocks as well), EOT ends the file and an empty block 0 the batch.

namespace Ymodem {

inline constexpr quint8 SOH = 0x01;
inline constexpr quint8 STX = 0x02;
inline constexpr quint8 EOT = 0x04;
inline constexpr quint8 ACK = 0x06;
inline constexpr quint8 NAK = 0x15;
inline constexpr quint8 CAN = 0x18;
inline constexpr quint8 CRC_REQUEST = 'C';

// Results of receiving one block.
enum BlockResult : LinkResult {
    kGoodBlock = 200,
    kCancelled = 201, // CAN
    kEndOfFile = 202, // EOT
    kNoFirstByte = 203,
    kBadFirstByte = 204,
    kBrokenBlock = 205, // a later byte did not come
    kBadNumber = 206, // wrong block number or complement
    kBadCrc = 207,
};

// CRC-16/XMODEM: polynomial 0x1021, initial 0, no reflection, no final XOR.
quint16 crc16(QByteArrayView data, quint16 crc = 0);

// Whether `name` (block 0's name, cp1251) may be used as it stands as a file name: not empty,
// not beginning with "." (no hidden file, no "." or ".."), no "/", "\\", NUL or other control
// character.
bool isPlainFileName(QByteArrayView name);
// The name under which a file announced as `announced` is stored: its last path component
// when that is a plain name, otherwise "received.bin".
QByteArray safeFileName(QByteArrayView announced);

// Where a transfer reports its progress.
class Progress {
public:
    virtual ~Progress() = default;
    virtual void started(const QByteArray& name, qint64 length) = 0;
    virtual void progress(const QByteArray& name, int percent) = 0;
    virtual void finished(const QByteArray& name) = 0;
};

// Where received data go.
class Sink {
public:
    virtual ~Sink() = default;
    // A file `name` (as announced in block 0) of `length` bytes (-1 when not announced) begins.
    virtual bool open(const QByteArray& name, qint64 length) = 0;
    virtual bool write(QByteArrayView data) = 0;
    // The whole file has arrived.
    virtual bool finish() = 0;
    // The transfer broke off; nothing of it may remain.
    virtual void abandon() = 0;
};

// Writes the file into a folder under its safe name. It is written under a temporary name in
// that folder, made readable (mode 0644) and synced while still open, and given its final
// name only once complete, so no half-written file is ever seen under the final name; a
// broken transfer leaves nothing behind. A file already in the folder is never replaced: when
// the safe name is taken, the file gets the first free "name (2).ext", "name (3).ext", ...
class FolderSink final : public Sink {
public:
    explicit FolderSink(const QString& folder);
    ~FolderSink() override;
    bool open(const QByteArray& name, qint64 length) override;
    bool write(QByteArrayView data) override;
    bool finish() override;
    void abandon() override;
    // The file name the last file got in the folder.
    QString fileName() const { return m_name; }
    // The safe name of the last file, before a taken name was numbered.
    QString safeName() const { return m_safeName; }

private:
    QString m_folder;
    QString m_safeName;
    QString m_name;
    std::unique_ptr<QFile> m_file;
};

// Receives one file. `name` gets the announced name; an EOT before any block 0 (no file)
// answers 0 with an empty name. Results: 0, 11 (silence before block 0), 14 (too many
// failures, or the file cannot be written), 17 (cancelled by the sender), 101 (stopped).
LinkResult receive(ByteChannel& channel, Sink& sink, Progress* progress, QByteArray* name);

// Sends the file at `path` (block 0 right away: the caller has seen the receiver's "C").
// Results: 0, 14, 17, 100, 101, 103 (the file cannot be read).
LinkResult send(ByteChannel& channel, const QString& path, Progress* progress);

// Sends one block; answers 0, 14, 17, 100 or 101. A block met by silence is sent once more
// when `resendAfterSilence`.
LinkResult sendBlock(ByteChannel& channel, QByteArrayView data, quint8 number, bool big, bool resendAfterSilence = true);

} // namespace Ymodem
