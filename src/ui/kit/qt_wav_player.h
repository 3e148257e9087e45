#pragma once

#include "ui/kit/wav_player.h"

#include <QObject>

class QAudioOutput;
class QMediaPlayer;

// The WAV player on the platform's media framework. Opening waits (in a local event loop, at
// most a few seconds) until the file is loaded or refused. A file that plays to its end goes
// back to Stopped by itself.
//
// Error numbers: 1 the file is missing or cannot be read, 2 its format is not playable,
// 3 the media framework gave no answer in time, 4 access refused, 5 any other failure.
class QtWavPlayer final : public QObject, public WavPlayer {
    Q_OBJECT
public:
    explicit QtWavPlayer(QObject* parent = nullptr);
    ~QtWavPlayer() override;

    bool open(const QString& path) override;
    void play() override;
    void pause() override;
    void stop() override;
    void close() override;
    State state() const override;
    qint64 lengthMs() const override;
    qint64 positionMs() const override;
    void setPositionMs(qint64 position) override;
    int errorNumber() const override { return m_errorNumber; }
    QString errorText() const override { return m_errorText; }

private:
    void setError(int number, const QString& text);

    QMediaPlayer* m_player = nullptr;
    QAudioOutput* m_output = nullptr;
    bool m_open = false;
    int m_errorNumber = 0;
    QString m_errorText;
};
