// Plays an arbitrary sender to the YMODEM receiver. The input is a series of pieces, each a
// two-byte big-endian length and that many bytes; a piece reaches the receiver after its next
// answer, so the fuzzer can react to NAKs and requests. Nothing may crash, the results stay
// among the documented ones, and the stored name and length keep their limits.
#include "link/ymodem.h"

#include <QList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

class PieceChannel final : public ByteChannel {
public:
    QList<QByteArray> pieces;
    QByteArray readable;
    int reads = 0;

    LinkResult ReadByte(int, quint8& byte) override
    {
        if (++reads > 1 << 20)
            return Link::kStopped; // keeps every run short
        if (readable.isEmpty())
            return Link::kNoAnswer;
        byte = static_cast<quint8>(readable.at(0));
        readable.remove(0, 1);
        return Link::kOk;
    }
    void WriteText(const QByteArray&) override
    {
        if (!pieces.isEmpty())
            readable += pieces.takeFirst();
    }
    void PurgeRead() override { readable.clear(); }
};

class CheckingSink final : public Ymodem::Sink {
public:
    qint64 length = -1;
    qint64 written = 0;
    bool open(const QByteArray& name, qint64 announced) override
    {
        if (!Ymodem::isPlainFileName(Ymodem::safeFileName(name)))
            std::abort();
        length = announced;
        return true;
    }
    bool write(QByteArrayView data) override
    {
        written += data.size();
        if (data.size() > 1024 || (length >= 0 && written > length))
            std::abort();
        return true;
    }
    bool finish() override { return true; }
    void abandon() override { }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    PieceChannel channel;
    std::size_t at = 0;
    while (at + 2 <= size) {
        const std::size_t length = (std::size_t(data[at]) << 8) | data[at + 1];
        at += 2;
        const std::size_t take = length < size - at ? length : size - at;
        channel.pieces.append(QByteArray(reinterpret_cast<const char*>(data + at), qsizetype(take)));
        at += take;
    }
    CheckingSink sink;
    QByteArray name;
    const LinkResult r = Ymodem::receive(channel, sink, nullptr, &name);
    switch (r) {
    case Link::kOk:
    case Link::kFileTimeout:
    case Link::kFileTooManyFailures:
    case Link::kFileCancelled:
    case Link::kStopped:
        break;
    default:
        std::abort();
    }
    return 0;
}
