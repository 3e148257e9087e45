#pragma once

#include "link/link_result.h"

#include <QByteArray>

// The byte stream a file transfer runs over: the device link in the program, a scripted or
// recorded stream in tests and fuzzing.
class ByteChannel {
public:
    virtual ~ByteChannel() = default;

    // Takes the next byte, waiting at most `limitMs` for it when none is buffered. Answers 0,
    // 100 (nothing arrived within the limit, or the line is lost) or 101 (stopped).
    virtual LinkResult ReadByte(int limitMs, quint8& byte) = 0;
    // Sends the bytes as they stand; errors show up later as missing answers.
    virtual void WriteText(const QByteArray& bytes) = 0;
    // Discards everything received and not yet taken.
    virtual void PurgeRead() = 0;
};
