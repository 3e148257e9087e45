#pragma once

#include <QByteArray>
#include <QMap>
#include <QSet>
#include <random>

// The faults the control socket can plant. Every random choice comes from one generator with a
// known seed, so that a run with the same seed and the same input fails the same way.
class Faults {
public:
    explicit Faults(quint32 seed = 1) { setSeed(seed); }

    void setSeed(quint32 seed)
    {
        m_seed = seed;
        m_random.seed(seed);
    }
    quint32 seed() const { return m_seed; }

    // Probability (0 to 1) that a byte of a file transfer is damaged on the line, in either
    // direction.
    double noiseRate = 0;
    // Damages `byte` with the noise rate; true when it did.
    bool maybeDamage(char& byte)
    {
        if (noiseRate <= 0)
            return false;
        std::uniform_real_distribution<double> chance(0.0, 1.0);
        if (chance(m_random) >= noiseRate)
            return false;
        std::uniform_int_distribution<int> bit(0, 7);
        byte = static_cast<char>(byte ^ (1 << bit(m_random)));
        return true;
    }
    int randomInt(int low, int high)
    {
        std::uniform_int_distribution<int> pick(low, high);
        return pick(m_random);
    }

    // The next transfer (either direction) is cancelled by the device with CAN CAN after its
    // first data block.
    bool cancelNextTransfer = false;
    // Data block number of the next download whose first sending goes out damaged (0: none).
    int corruptBlock = 0;
    // "ERR" + number answered to the next command of a kind ("geto", "seto", "getp", "setp",
    // "del": instead of doing it; "ul", "dl": after the transfer, which then counts for nothing).
    // Each planted error answers one command; several may wait for the same kind.
    QMap<QByteArray, QList<int>> nextError;
    // Settings objects (by code) whose every "seto" is refused with ERR 3, as the device refuses
    // a value it does not take (the object keeps its values), and whose every "geto" is
    // answered ERR 2, as for an object the device does not have.
    QSet<QByteArray> refusedObjects;
    QSet<QByteArray> unreadableObjects;
    // Takes the next planted error for `kind`, 0 when none.
    int takeError(const QByteArray& kind)
    {
        auto it = nextError.find(kind);
        if (it == nextError.end() || it->isEmpty())
            return 0;
        const int code = it->takeFirst();
        if (it->isEmpty())
            nextError.erase(it);
        return code;
    }
    // What "geto 91" answers instead of the running clock (empty: the clock), so that a test
    // can give the program a clock text that is not one.
    QByteArray clockAnswer;

private:
    quint32 m_seed = 1;
    std::mt19937 m_random;
};
