#include "ymodem.h"

#include "faults.h"
#include "line.h"

#include <cstdio>

namespace Ymodem {

namespace {

constexpr char SOH = 0x01;
constexpr char STX = 0x02;
constexpr char EOT = 0x04;
constexpr char ACK = 0x06;
constexpr char NAK = 0x15;
constexpr char CAN = 0x18;
constexpr char CPMEOF = 0x1a;
constexpr int kMaxFailures = 10;
constexpr int kAnswerMs = 10000; // how long the sender waits for ACK or NAK
constexpr int kByteMs = 1000; // the longest gap inside a block
constexpr int kAskMs = 3000; // between two "C" of the receiver
// A receiver flushes its input right after it asks for a block 0 ("C"), so an answer sent at
// once may be flushed with it; a real line gives it this long to do so.
constexpr int kTurnaroundMs = 30;
// How long a receiver that lost the closing block takes to ask for it again.
constexpr int kReceiverRetryMs = 12000;

// With LXDEVICE_TRACE set, every block event goes to standard error.
void trace(const char* what, int a = 0, int b = 0)
{
    static const bool on = qEnvironmentVariableIsSet("LXDEVICE_TRACE");
    if (on)
        std::fprintf(stderr, "lxdevice ymodem: %s %d %d\n", what, a, b);
}

void cancel(Line& line)
{
    line.write(QByteArray(2, CAN));
}

// After a CAN: true when a second one follows at once (the other side cancels).
bool secondCan(Line& line)
{
    return line.readByte(kByteMs) == CAN;
}

// Waits for the receiver's "C"; other bytes are passed over.
Result waitForC(Line& line, int limitMs)
{
    const qint64 deadline = nowMs() + limitMs;
    for (;;) {
        const qint64 left = deadline - nowMs();
        if (left <= 0)
            return TimedOut;
        const int b = line.readByte(static_cast<int>(left));
        if (b == 'C')
            return Ok;
        if (b == CAN && secondCan(line))
            return Cancelled;
        if (b < 0)
            return TimedOut;
    }
}

// One block with up to ten attempts. `dataIndex` is the running data block number (1 up),
// 0 for a block 0.
Result sendBlock(Line& line, Faults& faults, const QByteArray& payload, int number, int dataIndex)
{
    QByteArray frame;
    frame.reserve(payload.size() + 5);
    frame += payload.size() == 1024 ? STX : SOH;
    frame += static_cast<char>(number & 0xff);
    frame += static_cast<char>(0xff - (number & 0xff));
    frame += payload;
    const quint16 crc = crc16(payload.constData(), payload.size());
    frame += static_cast<char>(crc >> 8);
    frame += static_cast<char>(crc & 0xff);
    for (int attempt = 0; attempt < kMaxFailures; ++attempt) {
        QByteArray wire = frame;
        if (dataIndex > 0 && attempt == 0 && faults.corruptBlock == dataIndex) {
            faults.corruptBlock = 0;
            wire[3 + payload.size() / 2] = static_cast<char>(wire[3 + payload.size() / 2] ^ 0x55);
        }
        for (char& byte : wire)
            faults.maybeDamage(byte);
        if (dataIndex == 0)
            line.idle(kTurnaroundMs);
        line.write(wire);
        bool retry = false;
        while (!retry) {
            const int b = line.readByte(kAnswerMs);
            if (b == ACK)
                return Ok;
            if (b == NAK || b < 0)
                retry = true;
            else if (b == CAN && secondCan(line))
                return Cancelled;
            else if (b == 'C' && dataIndex == 0)
                retry = true; // the receiver still asks for block 0
        }
    }
    cancel(line);
    return TooManyErrors;
}

enum class Block { Good, Eot, Cancel, NoStart, Broken };

// Reads one block; `size` is 128 or 1024, `number` the block number received.
Block readBlock(Line& line, Faults& faults, int firstByteMs, QByteArray& payload, int& number)
{
    const qint64 deadline = nowMs() + firstByteMs;
    int first = -1;
    for (;;) {
        const qint64 left = deadline - nowMs();
        first = line.readByte(static_cast<int>(std::max<qint64>(0, left)));
        if (first < 0)
            return Block::NoStart;
        char c = static_cast<char>(first);
        faults.maybeDamage(c);
        first = static_cast<unsigned char>(c);
        if (first == SOH || first == STX || first == EOT)
            break;
        if (first == CAN && secondCan(line))
            return Block::Cancel;
        // anything else is line noise before the block
    }
    if (first == EOT)
        return Block::Eot;
    const int size = first == STX ? 1024 : 128;
    QByteArray raw;
    raw.reserve(size + 4);
    for (int i = 0; i < size + 4; ++i) {
        const int b = line.readByte(kByteMs);
        if (b < 0)
            return Block::Broken;
        char c = static_cast<char>(b);
        faults.maybeDamage(c);
        raw += c;
    }
    trace("block", first, static_cast<unsigned char>(raw[0]));
    const int n = static_cast<unsigned char>(raw[0]);
    const int complement = static_cast<unsigned char>(raw[1]);
    if (n + complement != 0xff || crc16(raw.constData() + 2, size + 2) != 0) {
        if (qEnvironmentVariableIsSet("LXDEVICE_TRACE"))
            std::fprintf(stderr, "lxdevice ymodem: broken block %s\n", raw.toHex().constData());
        return Block::Broken;
    }
    number = n;
    payload = raw.mid(2, size);
    return Block::Good;
}

// After a damaged block: let the rest of it pass, then ask again.
void flushAndNak(Line& line)
{
    while (line.readByte(200) >= 0) {
    }
    line.write(QByteArray(1, NAK));
}

} // namespace

quint16 crc16(const char* data, qsizetype size)
{
    quint16 crc = 0;
    for (qsizetype i = 0; i < size; ++i) {
        crc ^= static_cast<quint16>(static_cast<unsigned char>(data[i]) << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? static_cast<quint16>((crc << 1) ^ 0x1021) : static_cast<quint16>(crc << 1);
    }
    return crc;
}

Result send(Line& line, Faults& faults, const QByteArray& name, const QByteArray& data)
{
    Result r = waitForC(line, 60000);
    if (r != Ok)
        return r;
    QByteArray header = name + '\0' + QByteArray::number(data.size());
    header = header.left(128);
    header.append(128 - header.size(), '\0');
    r = sendBlock(line, faults, header, 0, 0);
    if (r != Ok)
        return r;
    r = waitForC(line, kAnswerMs);
    if (r != Ok) {
        cancel(line);
        return r;
    }
    const int blocks = static_cast<int>((data.size() + 1023) / 1024);
    for (int i = 1; i <= blocks; ++i) {
        QByteArray piece = data.mid(qsizetype(i - 1) * 1024, 1024);
        piece.append(1024 - piece.size(), CPMEOF);
        r = sendBlock(line, faults, piece, i % 256, i);
        if (r != Ok)
            return r;
        if (faults.cancelNextTransfer) {
            faults.cancelNextTransfer = false;
            cancel(line);
            return Cancelled;
        }
    }
    bool acknowledged = false;
    for (int attempt = 0; attempt < kMaxFailures && !acknowledged; ++attempt) {
        line.write(QByteArray(1, EOT));
        const int b = line.readByte(kAnswerMs);
        if (b == ACK)
            acknowledged = true;
        else if (b == CAN && secondCan(line))
            return Cancelled;
    }
    if (!acknowledged) {
        cancel(line);
        return TooManyErrors;
    }
    // The receiver asks for the next file; an empty block 0 ends the batch. The file is
    // delivered by now, so the closing block goes out once: a receiver that ends at once may
    // flush its line, acknowledgement and all.
    // It goes again only when the receiver asks again (its "C": it flushed its line before
    // the block arrived). The device waits for that as long as a receiver takes to ask again,
    // so that the late "C" is not taken for the first word of a command.
    if (waitForC(line, kAnswerMs) == Ok) {
        QByteArray closing(133, '\0');
        closing[0] = SOH;
        closing[2] = static_cast<char>(0xff);
        bool again = true;
        for (int attempt = 0; attempt < 3 && again; ++attempt) {
            line.idle(kTurnaroundMs);
            line.write(closing);
            again = false;
            const qint64 deadline = nowMs() + kReceiverRetryMs;
            while (nowMs() < deadline) {
                const int b = line.readByte(static_cast<int>(deadline - nowMs()));
                if (b < 0 || b == ACK)
                    break;
                if (b == 'C') {
                    again = true;
                    break;
                }
            }
        }
    }
    return Ok;
}

Result receive(Line& line, Faults& faults, QByteArray& name, QByteArray& data, qint64 maxBytes)
{
    name.clear();
    data.clear();
    QByteArray payload;
    int number = 0;
    int asks = 0;
    int failures = 0;
    bool ask = true;
    for (;;) {
        if (ask) {
            if (asks == kMaxFailures) {
                cancel(line);
                return TimedOut;
            }
            ++asks;
            line.write("C");
        }
        ask = true;
        const Block b = readBlock(line, faults, kAskMs, payload, number);
        trace("header phase", static_cast<int>(b), number);
        if (b == Block::Good && number == 0)
            break;
        if (b == Block::Cancel)
            return Cancelled;
        if (b == Block::Eot) {
            line.write(QByteArray(1, ACK));
            return NoFile;
        }
        if (b == Block::Broken || b == Block::Good) {
            if (++failures == kMaxFailures) {
                cancel(line);
                return TooManyErrors;
            }
            flushAndNak(line);
            ask = false;
        }
    }
    const qsizetype nul = payload.indexOf('\0');
    name = payload.left(nul < 0 ? payload.size() : nul);
    if (name.isEmpty()) {
        line.write(QByteArray(1, ACK));
        return NoFile;
    }
    qint64 length = -1;
    if (nul >= 0) {
        QByteArray digits;
        for (qsizetype i = nul + 1; i < payload.size() && payload[i] >= '0' && payload[i] <= '9'; ++i)
            digits += payload[i];
        if (!digits.isEmpty() && digits.size() < 12)
            length = digits.toLongLong();
    }
    trace("header length", static_cast<int>(length), static_cast<int>(maxBytes));
    if (length > maxBytes) {
        cancel(line);
        return Cancelled;
    }
    line.write(QByteArray(1, ACK));
    line.write("C");

    int expected = 1;
    failures = 0;
    for (;;) {
        const Block b = readBlock(line, faults, kAnswerMs, payload, number);
        trace("data phase", static_cast<int>(b), number);
        if (b == Block::Cancel)
            return Cancelled;
        if (b == Block::Eot) {
            line.write(QByteArray(1, ACK));
            // The batch ends with an empty block 0.
            for (int attempt = 0; attempt < 3; ++attempt) {
                line.write("C");
                const Block last = readBlock(line, faults, kAskMs, payload, number);
                if (last == Block::Good || last == Block::Eot) {
                    line.write(QByteArray(1, ACK));
                    break;
                }
                if (last == Block::Cancel)
                    break;
            }
            if (length >= 0)
                data.truncate(length);
            return Ok;
        }
        if (b == Block::Good && number == expected % 256) {
            if (length >= 0)
                data += payload.left(std::max<qint64>(0, length - data.size()));
            else
                data += payload;
            if (data.size() > maxBytes) {
                cancel(line);
                return Cancelled;
            }
            ++expected;
            failures = 0;
            line.write(QByteArray(1, ACK));
            if (faults.cancelNextTransfer) {
                faults.cancelNextTransfer = false;
                cancel(line);
                return Cancelled;
            }
            continue;
        }
        if (b == Block::Good && number == (expected - 1) % 256) {
            // The sender missed our ACK and repeats the block.
            line.write(QByteArray(1, ACK));
            continue;
        }
        if (++failures == kMaxFailures) {
            cancel(line);
            return b == Block::NoStart ? TimedOut : TooManyErrors;
        }
        flushAndNak(line);
    }
}

} // namespace Ymodem
