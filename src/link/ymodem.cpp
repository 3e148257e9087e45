#include "link/ymodem.h"

#include "model/cp1251.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <array>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Ymodem {

namespace {

constexpr int kByteLimitMs = 1000; // each byte of a block
constexpr int kAnswerLimitMs = 5000; // each answer byte the sender reads
constexpr int kMaxFailures = 10;
// After a broken or garbled block the rest of it is let pass before the NAK: the line counts
// as quiet once nothing arrived for this long, and the draining ends after at most
// kDrainMaxMs even on a line that never falls quiet.
constexpr int kQuietMs = 200;
constexpr int kDrainMaxMs = 3000;

constexpr std::array<quint16, 256> makeCrcTable()
{
    std::array<quint16, 256> table {};
    for (int i = 0; i < 256; ++i) {
        quint16 crc = static_cast<quint16>(i << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? static_cast<quint16>((crc << 1) ^ 0x1021) : static_cast<quint16>(crc << 1);
        table[i] = crc;
    }
    return table;
}
constexpr std::array<quint16, 256> kCrcTable = makeCrcTable();

void writeByte(ByteChannel& channel, quint8 byte)
{
    channel.WriteText(QByteArray(1, static_cast<char>(byte)));
}

void sendCancel(ByteChannel& channel)
{
    channel.WriteText(QByteArray(2, static_cast<char>(CAN)));
}

// Lets the rest of a garbled block pass, then discards what is left. Answers 101 when stopped.
LinkResult drainLine(ByteChannel& channel)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < kDrainMaxMs) {
        quint8 byte = 0;
        const LinkResult r = channel.ReadByte(kQuietMs, byte);
        if (r == Link::kStopped)
            return r;
        if (r != Link::kOk)
            break;
    }
    channel.PurgeRead();
    return Link::kOk;
}

// Receives one block of `expected` number into `data`.
LinkResult receiveBlock(ByteChannel& channel, quint8 expected, QByteArray& data)
{
    quint8 first = 0;
    LinkResult r = channel.ReadByte(kByteLimitMs, first);
    if (r == Link::kStopped)
        return r;
    if (r != Link::kOk)
        return kNoFirstByte;
    int size = 0;
    switch (first) {
    case SOH:
        size = 128;
        break;
    case STX:
        size = 1024;
        break;
    case EOT:
        return kEndOfFile;
    case CAN:
        return kCancelled;
    default:
        return drainLine(channel) == Link::kStopped ? Link::kStopped : kBadFirstByte;
    }
    quint8 number = 0;
    quint8 complement = 0;
    for (quint8* target : { &number, &complement }) {
        r = channel.ReadByte(kByteLimitMs, *target);
        if (r == Link::kStopped)
            return r;
        if (r != Link::kOk)
            return drainLine(channel) == Link::kStopped ? Link::kStopped : kBrokenBlock;
    }
    if (number != expected || complement != static_cast<quint8>(255 - number))
        return drainLine(channel) == Link::kStopped ? Link::kStopped : kBadNumber;
    data.resize(size + 2);
    for (int i = 0; i < size + 2; ++i) {
        quint8 byte = 0;
        r = channel.ReadByte(kByteLimitMs, byte);
        if (r == Link::kStopped)
            return r;
        if (r != Link::kOk)
            return drainLine(channel) == Link::kStopped ? Link::kStopped : kBrokenBlock;
        data[i] = static_cast<char>(byte);
    }
    if (crc16(data) != 0)
        return drainLine(channel) == Link::kStopped ? Link::kStopped : kBadCrc;
    data.chop(2);
    return kGoodBlock;
}

// Block 0: the name up to the first NUL, then the decimal length up to a blank or NUL.
void parseHeader(const QByteArray& block, QByteArray& name, qint64& length)
{
    const qsizetype nul = block.indexOf('\0');
    name = nul < 0 ? block : block.left(nul);
    length = -1;
    if (nul < 0)
        return;
    qint64 value = 0;
    int digits = 0;
    for (qsizetype i = nul + 1; i < block.size(); ++i) {
        const char c = block.at(i);
        if (c < '0' || c > '9')
            break;
        if (value > (qint64(1) << 40))
            return;
        value = value * 10 + (c - '0');
        ++digits;
    }
    if (digits > 0)
        length = value;
}

} // namespace

quint16 crc16(QByteArrayView data, quint16 crc)
{
    for (char c : data)
        crc = static_cast<quint16>((crc << 8) ^ kCrcTable[((crc >> 8) ^ static_cast<quint8>(c)) & 0xff]);
    return crc;
}

bool isPlainFileName(QByteArrayView name)
{
    if (name.isEmpty() || name.startsWith('.') || name.size() > 200)
        return false;
    for (char c : name) {
        const auto u = static_cast<quint8>(c);
        if (u < 0x20 || u == 0x7f || c == '/' || c == '\\')
            return false;
    }
    return true;
}

QByteArray safeFileName(QByteArrayView announced)
{
    qsizetype start = 0;
    for (qsizetype i = 0; i < announced.size(); ++i)
        if (announced.at(i) == '/' || announced.at(i) == '\\')
            start = i + 1;
    const QByteArrayView last = announced.sliced(start);
    if (isPlainFileName(last))
        return last.toByteArray();
    return QByteArrayLiteral("received.bin");
}

// ---- receiving

LinkResult receive(ByteChannel& channel, Sink& sink, Progress* progress, QByteArray* announced)
{
    channel.PurgeRead();
    if (announced)
        announced->clear();
    bool opened = false;
    auto abort = [&](LinkResult code) {
        sendCancel(channel);
        channel.PurgeRead();
        if (opened)
            sink.abandon();
        return code;
    };

    // Block 0.
    QByteArray block;
    int failures = 0;
    int tries = 0;
    for (;;) {
        writeByte(channel, CRC_REQUEST);
        const LinkResult r = receiveBlock(channel, 0, block);
        if (r == kGoodBlock)
            break;
        if (r == Link::kStopped)
            return abort(Link::kStopped);
        if (r == kCancelled)
            return abort(Link::kFileCancelled);
        if (r == kEndOfFile)
            return Link::kOk;
        if (r == kNoFirstByte || r == kBadFirstByte) {
            if (++tries >= kMaxFailures)
                return abort(Link::kFileTimeout);
            continue;
        }
        if (++failures >= kMaxFailures)
            return abort(Link::kFileTooManyFailures);
        writeByte(channel, NAK);
        tries = 0;
    }

    QByteArray name;
    qint64 length = -1;
    parseHeader(block, name, length);
    if (announced)
        *announced = name;
    if (progress)
        progress->started(name, length);
    if (!sink.open(name, length))
        return abort(Link::kFileTooManyFailures);
    opened = true;
    writeByte(channel, ACK);
    writeByte(channel, CRC_REQUEST);

    // Data.
    quint8 number = 1;
    failures = 0;
    qint64 received = 0;
    for (;;) {
        const LinkResult r = receiveBlock(channel, number, block);
        if (r == Link::kStopped)
            return abort(Link::kStopped);
        if (r == kCancelled)
            return abort(Link::kFileCancelled);
        if (r == kGoodBlock) {
            failures = 0;
            const qint64 size = block.size();
            // The file is cut at its announced length; without one every byte is kept.
            const qint64 take = length < 0 ? size : qBound<qint64>(0, length - received, size);
            if (take > 0 && !sink.write(QByteArrayView(block).first(take)))
                return abort(Link::kFileTooManyFailures);
            number = static_cast<quint8>(number + 1);
            received = length < 0 ? received + size : qMin(received + size, length);
            writeByte(channel, ACK);
            if (progress) {
                const int percent = length <= 0 ? 100 : static_cast<int>(qMin<qint64>(received * 100 / length, 100));
                progress->progress(name, percent);
            }
            continue;
        }
        if (r == kEndOfFile) {
            writeByte(channel, ACK);
            writeByte(channel, CRC_REQUEST);
            QByteArray closing;
            if (receiveBlock(channel, 0, closing) == Link::kStopped)
                return abort(Link::kStopped);
            writeByte(channel, ACK);
            if (!sink.finish())
                return abort(Link::kFileTooManyFailures);
            if (progress)
                progress->finished(name);
            return Link::kOk;
        }
        if (++failures >= kMaxFailures)
            return abort(Link::kFileTooManyFailures);
        writeByte(channel, NAK);
    }
}

// ---- sending

LinkResult sendBlock(ByteChannel& channel, QByteArrayView data, quint8 number, bool big, bool resendAfterSilence)
{
    const int size = big ? 1024 : 128;
    QByteArray packet;
    packet.reserve(size + 5);
    packet.append(static_cast<char>(big ? STX : SOH));
    packet.append(static_cast<char>(number));
    packet.append(static_cast<char>(255 - number));
    QByteArray payload = data.first(qMin<qsizetype>(data.size(), size)).toByteArray();
    payload.append(size - payload.size(), '\0');
    const quint16 crc = crc16(payload);
    packet.append(payload);
    packet.append(static_cast<char>(crc >> 8));
    packet.append(static_cast<char>(crc & 0xff));

    // A block lost on the way (some receivers discard their input right after asking for
    // the next block) is sent once more after a silent answer limit; a second silence in a
    // row ends the transfer.
    bool silentBefore = !resendAfterSilence;
    for (int attempt = 0; attempt < kMaxFailures; ++attempt) {
        channel.WriteText(packet);
        for (;;) {
            quint8 answer = 0;
            const LinkResult r = channel.ReadByte(kAnswerLimitMs, answer);
            if (r == Link::kNoAnswer && !silentBefore) {
                silentBefore = true;
                break;
            }
            if (r != Link::kOk)
                return r;
            silentBefore = false;
            if (answer == ACK)
                return Link::kOk;
            if (answer == CAN)
                return Link::kFileCancelled;
            if (answer == NAK)
                break;
            // Anything else (the receiver's "C", what is left of a command's answer) is passed.
        }
    }
    return Link::kFileTooManyFailures;
}

LinkResult send(ByteChannel& channel, const QString& path, Progress* progress)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Link::kNoSuchFile;
    const QByteArray name = Cp1251::fromUnicode(QFileInfo(path).fileName());
    const qint64 length = file.size();
    if (progress)
        progress->started(name, length);
    auto abort = [&](LinkResult code) {
        file.close();
        sendCancel(channel);
        return code;
    };

    QByteArray header = name;
    header.append('\0');
    header.append(QByteArray::number(length));
    LinkResult r = sendBlock(channel, header, 0, false);
    if (r != Link::kOk)
        return abort(r);

    // A receiver asks for the data with a new "C" once it has taken block 0 and may discard
    // what arrives before; the first data block (or the EOT of an empty file) waits for that
    // request (a receiver that never sends it costs one byte limit).
    {
        for (;;) {
            quint8 request = 0;
            r = channel.ReadByte(kByteLimitMs, request);
            if (r == Link::kStopped)
                return abort(r);
            if (r != Link::kOk || request == CRC_REQUEST)
                break;
        }
    }

    const qint64 blocks = (length + 1023) / 1024;
    for (qint64 i = 1; i <= blocks; ++i) {
        const QByteArray piece = file.read(1024);
        if (piece.isEmpty())
            return abort(Link::kNoSuchFile);
        r = sendBlock(channel, piece, static_cast<quint8>(i % 256), true);
        if (r != Link::kOk)
            return abort(r);
        if (progress)
            progress->progress(name, static_cast<int>(qMin<qint64>(i * 1024 * 100 / length, 100)));
    }

    bool acknowledged = false;
    bool silentBefore = false;
    for (int attempt = 0; attempt < kMaxFailures && !acknowledged; ++attempt) {
        writeByte(channel, EOT);
        quint8 answer = 0;
        const LinkResult read = channel.ReadByte(kAnswerLimitMs, answer);
        // An EOT met by silence is sent once more, as a block is.
        if (read == Link::kNoAnswer && !silentBefore) {
            silentBefore = true;
            continue;
        }
        if (read != Link::kOk)
            return abort(Link::kNoAnswer);
        silentBefore = false;
        acknowledged = answer == ACK;
    }
    if (!acknowledged)
        return abort(Link::kFileTooManyFailures);

    quint8 answer = 0;
    r = channel.ReadByte(kAnswerLimitMs, answer);
    if (r == Link::kStopped)
        return abort(r);
    if (r != Link::kOk || answer != CRC_REQUEST)
        return abort(Link::kNoAnswer);
    r = sendBlock(channel, QByteArrayView(), 0, false);
    // The file is complete once its EOT is acknowledged; a receiver that loses the
    // acknowledgement of the closing block does not make it incomplete.
    if (r != Link::kOk && r != Link::kNoAnswer)
        return abort(r);
    file.close();
    if (progress)
        progress->finished(name);
    return Link::kOk;
}

// ---- the folder a file is received into

FolderSink::FolderSink(const QString& folder)
    : m_folder(folder)
{
}

FolderSink::~FolderSink()
{
    abandon();
}

bool FolderSink::open(const QByteArray& name, qint64)
{
    abandon();
    m_safeName = Cp1251::toUnicode(safeFileName(name));
    m_name.clear();
    auto file = std::make_unique<QTemporaryFile>(QDir(m_folder).filePath(QStringLiteral(".receiving-XXXXXX")));
    file->setAutoRemove(false);
    if (!file->open())
        return false;
    m_file = std::move(file);
    return true;
}

bool FolderSink::write(QByteArrayView data)
{
    return m_file && m_file->write(data.data(), data.size()) == data.size();
}

namespace {

// "name.ext" as "name (n).ext"; a name without an extension (or only a leading dot) takes the
// number at its end.
QString numberedName(const QString& name, int n)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString number = QStringLiteral(" (%1)").arg(n);
    return dot > 0 ? name.left(dot) + number + name.mid(dot) : name + number;
}

// Gives the complete file `from` the name `to`, never replacing anything that is there.
// False with errno EEXIST when `to` is taken.
bool renameNoReplace(const QByteArray& from, const QByteArray& to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without the exclusive rename: a second hard link is exclusive as well.
    if (::link(from.constData(), to.constData()) != 0)
        return false;
    ::unlink(from.constData());
    return true;
}

} // namespace

bool FolderSink::finish()
{
    if (!m_file)
        return false;
    const QString temporary = m_file->fileName();
    // The mode and the data are settled on the open file, before it gets its name.
    bool ready = m_file->flush() && ::fchmod(m_file->handle(), 0644) == 0 && ::fsync(m_file->handle()) == 0;
    m_file->close();
    m_file.reset();
    const QByteArray from = QFile::encodeName(temporary);
    constexpr int kMaxNumber = 999;
    for (int n = 1; ready && n <= kMaxNumber; ++n) {
        const QString name = n == 1 ? m_safeName : numberedName(m_safeName, n);
        if (renameNoReplace(from, QFile::encodeName(QDir(m_folder).filePath(name)))) {
            m_name = name;
            return true;
        }
        ready = errno == EEXIST;
    }
    QFile::remove(temporary);
    return false;
}

void FolderSink::abandon()
{
    if (!m_file)
        return;
    const QString temporary = m_file->fileName();
    m_file->close();
    m_file.reset();
    QFile::remove(temporary);
}

} // namespace Ymodem
