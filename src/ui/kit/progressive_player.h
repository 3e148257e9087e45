#pragma once

#include "link/progressive_audio.h"
#include "link/transfer_observer.h"
#include "ui/kit/pcm_output.h"
#include "ui/kit/wav_player.h"

#include <QObject>
#include <functional>
#include <memory>

class QTimer;

// Plays a message while its transfer is under way. It watches the transfer (as its
// TransferObserver), decodes the device audio as it arrives and feeds the sound output from
// what has arrived:
// - asked to play, it holds until the rest of the message will arrive before the playing
//   needs it (ProgressiveAudio::canPlayFrom), then plays;
// - pause, stop and moves within what has arrived act at once; a move beyond it holds at that
//   position until the audio is there;
// - should the playing catch up with the transfer all the same, it holds again until it may
//   run to the end;
// - once the transfer has ended, complete or broken off, it plays up to the end of what
//   arrived and stops there.
// A transfer that starts after another (the same message fetched again) starts the message
// afresh.
//
// Opening prepares for a transfer to come and opens the sound output: without one it fails
// with error number 6 and the output's reason. The clock (milliseconds, steady) measures the
// line's rate.
class ProgressivePlayer final : public QObject, public WavPlayer, public TransferObserver {
    Q_OBJECT
public:
    using Clock = std::function<qint64()>;

    // `clock` empty: the wall clock.
    explicit ProgressivePlayer(
        std::unique_ptr<PcmOutput> output, Clock clock = {}, QObject* parent = nullptr);
    ~ProgressivePlayer() override;

    // ---- WavPlayer (`path` is not read: the audio comes from the transfer)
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

    // ---- TransferObserver
    void transferStarted(const QByteArray& name, qint64 length) override;
    void transferData(QByteArrayView data) override;
    void transferEnded(bool complete) override;

    // Feeds the output from what has arrived; runs on a timer while playing and on every
    // arrival.
    void pump();

    const ProgressiveAudio& audio() const { return m_audio; }
    // The part of the message that has arrived, 0 to 1000.
    int arrivedPermille() const;
    // Playing, but waiting for the audio to arrive.
    bool holding() const { return m_playing && m_holding; }
    // How often the playing caught up with the transfer before the end.
    int dryRuns() const { return m_dryRuns; }

private:
    qint64 now() const;
    void finish();

    std::unique_ptr<PcmOutput> m_output;
    Clock m_clock;
    QTimer* m_feed = nullptr;
    ProgressiveAudio m_audio;
    bool m_open = false;
    bool m_playing = false;
    bool m_paused = false;
    bool m_holding = false;
    // Whether the message has been heard since it was opened: moves within what has arrived
    // then play at once.
    bool m_heard = false;
    bool m_ranDry = false;
    int m_dryRuns = 0;
    // Bytes of samples handed to the output.
    qint64 m_fed = 0;
    int m_errorNumber = 0;
    QString m_errorText;
};
