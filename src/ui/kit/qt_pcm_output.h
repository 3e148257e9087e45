#pragma once

#include "ui/kit/pcm_output.h"

#include <QElapsedTimer>
#include <memory>

class QAudioSink;
class QIODevice;

// The sound output on the platform's media framework: the default audio device, written to
// as it asks for data, with half a second queued at most.
class QtPcmOutput final : public PcmOutput {
public:
    QtPcmOutput();
    ~QtPcmOutput() override;

    bool open() override;
    void close() override;
    qint64 write(QByteArrayView pcm) override;
    qint64 queued() const override;
    void discard() override;
    void suspend() override;
    void resume() override;
    QString errorText() const override { return m_error; }

private:
    std::unique_ptr<QAudioSink> m_sink;
    QIODevice* m_io = nullptr;
    // When samples were last written.
    QElapsedTimer m_lastWrite;
    QString m_error;
};
