/*
 * Checks QtWavPlayer against a real two-second WAV written into a temporary directory. It covers
 * opening, the reported length, state changes through play, pause, stop and close, playback
 * reaching the end by itself, and refusals of a missing or non-sound file followed by a good open
 * on the same player.
 */
#include "ui/kit/qt_wav_player.h"
#include "support/test_wav.h"

#include <QTemporaryDir>
#include <QtTest>

// The player on the platform's media framework, with real files.
class tst_editors_wav_player : public QObject {
    Q_OBJECT
private:
    // Lives for the whole test case, so the shared WAV and each refusal file stay on disk until
    // every slot has run.
    QTemporaryDir m_dir;
    QString m_wav;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_wav = m_dir.filePath(QStringLiteral("message.wav"));
        // 32000 bytes of 16-bit mono sound at 8000 samples per second: 2 seconds.
        QVERIFY(!writeTestWav(m_wav, 32000).isEmpty());
    }

    void opensPlaysPausesStopsAndCloses()
    {
        QtWavPlayer player;
        QCOMPARE(player.state(), WavPlayer::State::Closed);
        QVERIFY2(player.open(m_wav), qPrintable(player.errorText()));
        QCOMPARE(player.errorNumber(), 0);
        QCOMPARE(player.state(), WavPlayer::State::Stopped);
        // 32000 bytes at 2 bytes × 8000 samples per second gives 2000 ms; the media framework's
        // reading is allowed ±100 ms.
        QVERIFY2(qAbs(player.lengthMs() - 2000) <= 100, qPrintable(QString::number(player.lengthMs())));
        player.setPositionMs(500);
        player.play();
        // State changes arrive asynchronously, so QTRY polls the event loop instead of comparing
        // at once.
        QTRY_COMPARE(player.state(), WavPlayer::State::Playing);
        player.pause();
        QTRY_COMPARE(player.state(), WavPlayer::State::Paused);
        player.stop();
        QTRY_COMPARE(player.state(), WavPlayer::State::Stopped);
        player.close();
        QCOMPARE(player.state(), WavPlayer::State::Closed);
        QCOMPARE(player.lengthMs(), 0);
    }

    // A message plays to its end and goes back to Stopped by itself.
    void playsToTheEnd()
    {
        QtWavPlayer player;
        QVERIFY(player.open(m_wav));
        player.play();
        QTRY_COMPARE(player.state(), WavPlayer::State::Playing);
        QTRY_VERIFY_WITH_TIMEOUT(player.positionMs() > 0, 20000);
        // The long timeout covers the two seconds of playback plus the framework's startup delay.
        QTRY_COMPARE_WITH_TIMEOUT(player.state(), WavPlayer::State::Stopped, 30000);
    }

    void refusals_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QList<int>>("numbers");
        // An empty array means no file is written, so open sees a missing path; each row lists the
        // error numbers it accepts.
        QTest::newRow("missing") << QByteArray() << QList<int> { 1 };
        QTest::newRow("not sound") << QByteArray(4096, 'x') << QList<int> { 1, 2, 5 };
    }
    void refusals()
    {
        QFETCH(QByteArray, contents);
        QFETCH(QList<int>, numbers);
        // The data tag names the file, e.g. "not sound.wav".
        const QString path
            = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral(".wav"));
        if (!contents.isEmpty()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(contents);
        }
        QtWavPlayer player;
        QVERIFY(!player.open(path));
        QVERIFY2(numbers.contains(player.errorNumber()), qPrintable(QString::number(player.errorNumber())));
        QVERIFY(!player.errorText().isEmpty());
        QCOMPARE(player.state(), WavPlayer::State::Closed);
        // A good file opens after a refusal.
        QVERIFY(player.open(m_wav));
        QCOMPARE(player.errorNumber(), 0);
    }
};

QTEST_MAIN(tst_editors_wav_player)
#include "tst_editors_wav_player.moc"
