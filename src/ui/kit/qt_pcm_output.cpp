/*
 * Implements PcmOutput on a QAudioSink opened in push mode at 8000 Hz, mono, 16-bit, with a
 * half-second buffer. write() pushes into the sink's QIODevice. queued() infers the unplayed bytes
 * from the buffer size minus the free space, with a short grace after writes while the sink still
 * reports idle. discard() restarts the sink to drop its buffer and keeps any pause.
 */
#include "ui/kit/qt_pcm_output.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QMediaDevices>

namespace {

// 8000 bytes, half a second at 16000 bytes a second.
constexpr int kBufferBytes = PcmOutput::kBytesPerSecond / 2;
// How long a sink may take to leave its idle state after samples were written.
constexpr int kStateLagMs = 100;

QAudioFormat messageFormat()
{
    QAudioFormat format;
    format.setSampleRate(8000);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    return format;
}

} // namespace

QtPcmOutput::QtPcmOutput() = default;

QtPcmOutput::~QtPcmOutput()
{
    close();
}

bool QtPcmOutput::open()
{
    close();
    m_error.clear();
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) {
        m_error = QStringLiteral("Нет устройства воспроизведения звука");
        return false;
    }
    if (!device.isFormatSupported(messageFormat())) {
        m_error = QStringLiteral("Устройство воспроизведения не поддерживает формат сообщения");
        return false;
    }
    m_sink = std::make_unique<QAudioSink>(device, messageFormat());
    m_sink->setBufferSize(kBufferBytes);
    m_io = m_sink->start();
    // No write has happened yet, so queued() gives no grace.
    m_lastWrite.invalidate();
    if (!m_io || m_sink->error() != QAudio::NoError) {
        m_error = QStringLiteral("Не удалось открыть устройство воспроизведения звука");
        close();
        return false;
    }
    return true;
}

void QtPcmOutput::close()
{
    if (m_sink)
        m_sink->stop();
    m_sink.reset();
    m_io = nullptr;
}

qint64 QtPcmOutput::write(QByteArrayView pcm)
{
    // A suspended sink takes nothing, so the feeder keeps its bytes and writes them after
    // resume().
    if (!m_io || m_sink->state() == QAudio::SuspendedState)
        return 0;
    // Whole samples only.
    const qint64 room = qMin<qint64>(pcm.size(), m_sink->bytesFree()) & ~qint64(1);
    if (room <= 0)
        return 0;
    const qint64 written = qMax<qint64>(0, m_io->write(pcm.data(), room));
    if (written > 0)
        m_lastWrite.start();
    return written;
}

qint64 QtPcmOutput::queued() const
{
    if (!m_sink || m_sink->state() == QAudio::StoppedState)
        return 0;
    const qint64 buffered = qMax<qint64>(0, m_sink->bufferSize() - m_sink->bytesFree());
    if (m_sink->state() != QAudio::IdleState)
        return buffered;
    // A sink that has run out of samples has nothing left to play, unless samples were
    // written so lately that it has not left that state yet.
    return m_lastWrite.isValid() && m_lastWrite.elapsed() < kStateLagMs ? qMax<qint64>(buffered, 1) : 0;
}

void QtPcmOutput::discard()
{
    if (!m_sink)
        return;
    const bool suspended = m_sink->state() == QAudio::SuspendedState;
    // Stopping and restarting is what drops the buffered samples. start() hands out the device to
    // write to, so m_io is replaced.
    m_sink->stop();
    m_io = m_sink->start();
    m_lastWrite.invalidate();
    // A discard during a pause leaves the sink paused.
    if (suspended)
        m_sink->suspend();
}

void QtPcmOutput::suspend()
{
    if (m_sink)
        m_sink->suspend();
}

void QtPcmOutput::resume()
{
    if (m_sink && m_sink->state() == QAudio::SuspendedState)
        m_sink->resume();
}
