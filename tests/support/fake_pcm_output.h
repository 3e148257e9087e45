#pragma once

#include "ui/kit/pcm_output.h"

#include <QByteArray>
#include <QList>

// A sound output on the test's clock: it hears 16 bytes of samples a millisecond of that
// clock from its queue (up to `capacity` bytes), keeps what it heard, and notes where it
// wanted more than it had.
class FakePcmOutput final : public PcmOutput {
public:
    explicit FakePcmOutput(const qint64* clockMs)
        : m_clock(clockMs)
    {
    }

    bool open() override
    {
        if (!available) {
            m_error = QStringLiteral("Нет устройства воспроизведения звука");
            return false;
        }
        m_open = true;
        m_suspended = false;
        m_queue.clear();
        m_last = *m_clock;
        return true;
    }
    void close() override
    {
        settle();
        m_open = false;
        m_queue.clear();
    }
    qint64 write(QByteArrayView pcm) override
    {
        settle();
        if (!m_open)
            return 0;
        const qint64 taken = qMin<qint64>(pcm.size(), capacity - m_queue.size());
        if (taken <= 0)
            return 0;
        if (firstSoundMs < 0)
            firstSoundMs = *m_clock;
        m_queue += pcm.first(taken);
        return taken;
    }
    qint64 queued() const override
    {
        const_cast<FakePcmOutput*>(this)->settle();
        return m_queue.size();
    }
    void discard() override
    {
        settle();
        m_queue.clear();
    }
    void suspend() override
    {
        settle();
        m_suspended = true;
    }
    void resume() override
    {
        settle();
        m_suspended = false;
    }
    QString errorText() const override { return m_error; }

    bool suspended() const { return m_suspended; }

    bool available = true;
    qint64 capacity = 8000;
    QByteArray heard;
    // The clock when the first samples were queued; -1 while none were.
    qint64 firstSoundMs = -1;
    // How much had been heard each time the output ran out of samples while playing.
    QList<qint64> dryAt;

private:
    void settle()
    {
        const qint64 now = *m_clock;
        if (m_open && !m_suspended && now > m_last) {
            const qint64 wanted = (now - m_last) * (kBytesPerSecond / 1000);
            const qint64 taken = qMin<qint64>(wanted, m_queue.size());
            heard += m_queue.left(taken);
            m_queue.remove(0, taken);
            if (wanted > taken && !heard.isEmpty() && (dryAt.isEmpty() || dryAt.last() != heard.size()))
                dryAt.append(heard.size());
        }
        m_last = now;
    }

    const qint64* m_clock;
    qint64 m_last = 0;
    bool m_open = false;
    bool m_suspended = false;
    QByteArray m_queue;
    QString m_error;
};
