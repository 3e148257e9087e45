// Device audio decoded as it arrives: the samples of the finished file, and when playing may
// start.

#include "link/audio_codec.h"
#include "link/progressive_audio.h"

#include <QRandomGenerator>
#include <QtTest>

namespace {

QByteArray randomAudio(int bytes)
{
    QByteArray audio(bytes, Qt::Uninitialized);
    QRandomGenerator random { 7 };
    for (char& byte : audio)
        byte = char(random.bounded(256));
    return audio;
}

} // namespace

class tst_link_progressive_audio : public QObject {
    Q_OBJECT
private slots:
    // Whatever the pieces, the samples are those of the WAV file of the whole.
    void decodesAsTheFile_data()
    {
        QTest::addColumn<int>("piece");
        QTest::newRow("byte by byte") << 1;
        QTest::newRow("odd pieces") << 333;
        QTest::newRow("transfer blocks") << 1024;
        QTest::newRow("all at once") << 50000;
    }
    void decodesAsTheFile()
    {
        QFETCH(int, piece);
        const QByteArray audio = randomAudio(20000);
        QByteArray wav;
        QCOMPARE(adpcmToWavData(audio, wav), AudioResult::Ok);
        ProgressiveAudio progressive;
        progressive.begin(audio.size());
        // Each piece is `piece` bytes except the last, which is clamped to what is left: with 333,
        // sixty pieces cover 19980 bytes and the last one carries 20. The offset is also passed as
        // the second argument, so it grows with each piece.
        for (int at = 0; at < audio.size(); at += piece)
            progressive.append(QByteArrayView(audio).sliced(at, qMin(piece, int(audio.size()) - at)), at);
        // The first 44 bytes of the reference are the standard WAV header, so only its sample data
        // is compared with the progressively decoded PCM.
        QVERIFY(progressive.pcm() == wav.mid(44));
        // The reported total must equal the sample data of the whole file once every piece has
        // arrived.
        QCOMPARE(progressive.pcmTotal(), qint64(wav.size() - 44));
    }

    // A 30-s message (120000 bytes): the first block arrives, then `received` - 1024 bytes
    // more at `rate` bytes a second.
    void canPlayFrom_data()
    {
        QTest::addColumn<qint64>("received");
        QTest::addColumn<double>("rate");
        QTest::addColumn<qint64>("from");
        QTest::addColumn<bool>("ended");
        QTest::addColumn<bool>("expected");
        // With only the first block there is nothing to measure a rate from, so play must not be
        // allowed yet.
        QTest::newRow("one block, no rate yet") << qint64(1024) << 0.0 << qint64(0) << false << false;
        // 120000 - 3471 x 30 + 1024 = 16894
        QTest::newRow("line rate, short of the rest")
            << qint64(16800) << 3471.0 << qint64(0) << false << false;
        // 16900 is just above the 16894 bound worked out above, so the rest arrives before
        // playback from the start reaches it.
        QTest::newRow("line rate, the rest in time") << qint64(16900) << 3471.0 << qint64(0) << false << true;
        // Starting halfway leaves only 15 s of playing time, too little for the same line to
        // deliver the remaining bytes.
        QTest::newRow("line rate, from the middle")
            << qint64(16900) << 3471.0 << qint64(60000) << false << false;
        // 120000 bytes over 30 s play at 4000 bytes a second, so a 2000-byte line falls further
        // behind however much has arrived.
        QTest::newRow("slow line") << qint64(30000) << 2000.0 << qint64(0) << false << false;
        // At 8000 bytes a second the line outruns playback, and 2048 bytes give a block in hand
        // when starting from 0.
        QTest::newRow("fast line, a block ahead") << qint64(2048) << 8000.0 << qint64(0) << false << true;
        // Starting at 1500 leaves less than a block before the last received byte at 2048, so play
        // is refused even on a fast line.
        QTest::newRow("fast line, at the edge") << qint64(2048) << 8000.0 << qint64(1500) << false << false;
        // After end(false) the row expects play to be allowed with only 5000 bytes received,
        // whatever the rate.
        QTest::newRow("broken off") << qint64(5000) << 3471.0 << qint64(0) << true << true;
    }
    void canPlayFrom()
    {
        QFETCH(qint64, received);
        QFETCH(double, rate);
        QFETCH(qint64, from);
        QFETCH(bool, ended);
        QFETCH(bool, expected);
        // The 1024 first bytes go in at time 1000; later ones arrive at 1000 plus their byte count
        // divided by the rate, in milliseconds.
        const QByteArray audio = randomAudio(120000);
        ProgressiveAudio progressive;
        progressive.begin(audio.size());
        progressive.append(QByteArrayView(audio).first(1024), 1000);
        // The second append is skipped when only one block was received, which also keeps the zero
        // rate of that row out of the division. For 16900 at 3471 it lands at 1000 + 15876000 /
        // 3471 = 5573.
        if (received > 1024)
            progressive.append(QByteArrayView(audio).sliced(1024, received - 1024),
                1000 + qint64((received - 1024) * 1000 / rate));
        if (ended)
            progressive.end(false);
        QCOMPARE(progressive.canPlayFrom(from), expected);
    }
};

QTEST_APPLESS_MAIN(tst_link_progressive_audio)
#include "tst_link_progressive_audio.moc"
