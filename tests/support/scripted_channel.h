#pragma once

#include "link/byte_channel.h"
#include "link/ymodem.h"

#include <QByteArray>
#include <QList>
#include <utility>

// A byte channel whose far end is a script: each piece of input becomes readable once the
// near end has written a given number of times, so a test can answer a NAK with a repeated
// block. Reading an empty channel answers "no answer" at once.
class ScriptedChannel final : public ByteChannel {
public:
    // `bytes` become readable after the near end's `afterWrites`-th write.
    void feed(int afterWrites, const QByteArray& bytes) { m_script.append({ afterWrites, bytes }); }

    LinkResult ReadByte(int, quint8& byte) override
    {
        release();
        if (m_readable.isEmpty()) {
            ++silences;
            return Link::kNoAnswer;
        }
        byte = static_cast<quint8>(m_readable.at(0));
        m_readable.remove(0, 1);
        return Link::kOk;
    }
    void WriteText(const QByteArray& bytes) override
    {
        written += bytes;
        pieces.append(bytes);
        ++writes;
    }
    // Discards what is readable now; pieces still waiting for a write stay in the script.
    void PurgeRead() override { m_readable.clear(); }

    QByteArray written;
    QList<QByteArray> pieces; // one per write
    int writes = 0;
    int silences = 0;

private:
    void release()
    {
        for (qsizetype i = 0; i < m_script.size();) {
            if (m_script[i].first <= writes) {
                m_readable += m_script[i].second;
                m_script.removeAt(i);
            } else {
                ++i;
            }
        }
    }
    QList<std::pair<int, QByteArray>> m_script;
    QByteArray m_readable;
};

// One YMODEM block as a sender puts it on the line.
inline QByteArray ymodemBlock(quint8 number, const QByteArray& data, bool big)
{
    const int size = big ? 1024 : 128;
    QByteArray payload = data.left(size);
    payload.append(size - payload.size(), big ? '\x1a' : '\0');
    const quint16 crc = Ymodem::crc16(payload);
    QByteArray block;
    block.append(char(big ? Ymodem::STX : Ymodem::SOH));
    block.append(char(number));
    block.append(char(255 - number));
    block.append(payload);
    block.append(char(crc >> 8));
    block.append(char(crc & 0xff));
    return block;
}

// Block 0 announcing `name` of `length` bytes.
inline QByteArray ymodemHeader(const QByteArray& name, qint64 length)
{
    return ymodemBlock(0, name + '\0' + QByteArray::number(length) + " 0 100644", false);
}
