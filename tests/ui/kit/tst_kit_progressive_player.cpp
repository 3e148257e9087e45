// The stream player on its own, fed by hand on the test's clock: what it hears when a
// download fetches the message a second time, and when the transfer never shows its end.

#include "support/fake_pcm_output.h"
#include "link/audio_codec.h"
#include "ui/kit/progressive_player.h"

#include <QRandomGenerator>
#include <QtTest>

namespace {

QByteArray randomAudio(int bytes, quint32 seed)
{
    QByteArray audio(bytes, Qt::Uninitialized);
    QRandomGenerator random { seed };
    for (char& byte : audio)
        byte = char(random.bounded(256));
    return audio;
}

QByteArray samplesOf(const QByteArray& audio)
{
    QByteArray wav;
    adpcmToWavData(audio, wav);
    return wav.mid(44);
}

} // namespace

class tst_kit_progressive_player : public QObject {
    Q_OBJECT
private:
    qint64 m_clock = 0;

    void run(ProgressivePlayer& player, int ms)
    {
        for (int i = 0; i < ms / 10; ++i) {
            m_clock += 10;
            player.pump();
        }
    }

private slots:
    void init() { m_clock = 0; }

    // The download found its first transfer was not the message's and fetched it again: the
    // message plays from its start, and what was heard of the first stops at once.
    void secondTransferStartsAfresh()
    {
        auto output = std::make_unique<FakePcmOutput>(&m_clock);
        FakePcmOutput* sound = output.get();
        ProgressivePlayer player(std::move(output), [this] { return m_clock; });
        QVERIFY(player.open(QString()));
        player.play();
        const QByteArray wrong = randomAudio(8000, 1);
        player.transferStarted("a.lxm", wrong.size());
        player.transferData(wrong);
        player.transferEnded(true);
        run(player, 500);
        QVERIFY(!sound->heard.isEmpty());
        const qsizetype before = sound->heard.size();

        const QByteArray right = randomAudio(8000, 2);
        player.transferStarted("a.lxm", right.size());
        QVERIFY(player.holding());
        player.transferData(right);
        player.transferEnded(true);
        for (int i = 0; i < 600 && player.state() == WavPlayer::State::Playing; ++i)
            run(player, 10);
        QCOMPARE(player.state(), WavPlayer::State::Stopped);
        QVERIFY(sound->heard.mid(before) == samplesOf(right));
    }

    // Pausing keeps what is queued; a continue at the same place loses and repeats nothing.
    void pauseAndContinue()
    {
        auto output = std::make_unique<FakePcmOutput>(&m_clock);
        FakePcmOutput* sound = output.get();
        ProgressivePlayer player(std::move(output), [this] { return m_clock; });
        QVERIFY(player.open(QString()));
        const QByteArray audio = randomAudio(8000, 3);
        player.transferStarted("a.lxm", audio.size());
        player.transferData(audio);
        player.transferEnded(true);
        player.play();
        run(player, 700);
        player.pause();
        QCOMPARE(player.state(), WavPlayer::State::Paused);
        const qsizetype paused = sound->heard.size();
        run(player, 300);
        QCOMPARE(sound->heard.size(), paused);
        player.setPositionMs(player.positionMs());
        player.play();
        for (int i = 0; i < 600 && player.state() == WavPlayer::State::Playing; ++i)
            run(player, 10);
        QVERIFY(sound->heard == samplesOf(audio));
    }
};

QTEST_MAIN(tst_kit_progressive_player)
#include "tst_kit_progressive_player.moc"
