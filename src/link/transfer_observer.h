#pragma once

#include <QByteArray>
#include <QByteArrayView>

// Watches a file transfer as it arrives, beside the file it is written to: a player can use
// the data before the file is complete. The observer only looks: it cannot refuse or change
// what is received, checked and kept.
class TransferObserver {
public:
    virtual ~TransferObserver() = default;
    // A file `name` of `length` bytes (-1 when not announced) begins.
    virtual void transferStarted(const QByteArray& name, qint64 length) = 0;
    // The next checked bytes of the file, in order, each once.
    virtual void transferData(QByteArrayView data) = 0;
    // The transfer has ended: `complete` when the whole file arrived and was kept.
    virtual void transferEnded(bool complete) = 0;
};
