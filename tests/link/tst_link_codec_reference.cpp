// The codec against an independent reference: ffmpeg's "adpcm_ima_ssi" codec uses the same
// code order (first sample in the high nibble) and the same steps. ffmpeg keeps its samples in
// -32768..32767 where the device codec stops at -32767, so after the reference reaches -32768
// the two may differ by exactly one until a later limit brings them together again.
#include "link/audio_codec.h"
#include "link/wav_format.h"
#include "support/wav_builder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <numbers>

namespace {

// Runs a program with stdin closed and collects its stdout; returns false if it does not start or
// exits abnormally or with a nonzero code, logging its stderr.
bool run(const QString& program, const QStringList& args, QByteArray* out = nullptr)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(program, args);
    if (!process.waitForStarted())
        return false;
    process.closeWriteChannel();
    QByteArray data;
    // Each wait is limited to 60 s, and the loop continues until the process has ended.
    while (process.state() != QProcess::NotRunning) {
        process.waitForReadyRead(60000);
        data += process.readAllStandardOutput();
    }
    // Collects output that arrived after the last read but before the process ended.
    data += process.readAllStandardOutput();
    if (out)
        *out = data;
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        // Separate channels keep stderr out of the collected data, which may be raw samples.
        qWarning("%s failed: %s", qPrintable(program), process.readAllStandardError().constData());
        return false;
    }
    return true;
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Returns false instead of verifying, so callers wrap it in QVERIFY within the test function
// itself.
bool write(const QString& path, const QByteArray& data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// The device file behind the 14-byte header that lets ffmpeg read it: "KVAG", data size,
// sample rate, stereo flag.
QByteArray kvag(const QByteArray& adpcm)
{
    // The 4 + 4 + 4 + 2 = 14 header bytes are the ones stripped by mid(14) in encoder().
    return "KVAG" + WavBuilder::le32(adpcm.size()) + WavBuilder::le32(8000) + WavBuilder::le16(0) + adpcm;
}

// A linear congruential generator: the top 8 bits of each state become one byte, so a seed always
// yields the same bytes and failures repeat.
QByteArray randomBytes(int count, std::uint32_t seed)
{
    QByteArray bytes(count, Qt::Uninitialized);
    for (char& b : bytes) {
        seed = seed * 1664525u + 1013904223u;
        b = char(seed >> 24);
    }
    return bytes;
}

// A 16-bit mono 8000 Hz test signal: a sweep through the voice band with some noise.
QByteArray sweepWav(int frames, double level)
{
    QList<int> values;
    std::uint32_t seed = 99;
    double phase = 0;
    for (int i = 0; i < frames; ++i) {
        const double hz = 100 + 3400.0 * i / frames;
        // The phase is accumulated rather than computed from hz * i, so the changing frequency has
        // no jumps.
        phase += 2 * std::numbers::pi * hz / 8000;
        seed = seed * 1664525u + 1013904223u;
        // The top 16 bits of the state, shifted from 0..65535 to -32768..32767 and scaled to about
        // -1..1.
        const double noise = (int(seed >> 16) - 32768) / 32768.0;
        const double envelope = 0.5 + 0.5 * std::sin(2 * std::numbers::pi * i / 4000.0);
        values.append(int(level * 32767 * (0.85 * envelope * std::sin(phase) + 0.15 * noise)));
    }
    return WavBuilder::pcm16(values);
}

} // namespace

class TestLinkCodecReference : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_ffmpeg = QStandardPaths::findExecutable("ffmpeg");
        if (m_ffmpeg.isEmpty())
            QSKIP("ffmpeg is not installed: the reference comparisons need it (Debian package ffmpeg)");
        // Created only once ffmpeg has been found, so a skipped run leaves no folder; the XXXXXX
        // is replaced by a unique name.
        m_dir = std::make_unique<QTemporaryDir>(QStringLiteral(LIREX_BINARY_DIR "/codec-reference-XXXXXX"));
        QVERIFY(m_dir->isValid());
    }

    void decoder_data()
    {
        QTest::addColumn<QByteArray>("adpcm");
        QTest::newRow("random codes") << randomBytes(65536, 7);
        QTest::newRow("more random codes") << randomBytes(200000, 2024);
        QTest::newRow("silence") << QByteArray(4000, '\0');
        QTest::newRow("rising to the top") << QByteArray(2000, '\x77');
        QTest::newRow("falling to the bottom") << QByteArray(2000, '\xff');
        QTest::newRow("full swings") << (QByteArray(300, '\x77') + QByteArray(300, '\xff')).repeated(5);
        QByteArray speech;
        // The decoder is also tested on codes produced by the encoder itself.
        QCOMPARE(wavToAdpcmData(sweepWav(40000, 0.7), speech), AudioResult::Ok);
        QTest::newRow("coded sweep") << speech;
    }
    void decoder()
    {
        QFETCH(QByteArray, adpcm);
        const QString input = m_dir->filePath("decode.kvag");
        QVERIFY(write(input, kvag(adpcm)));
        QByteArray reference;
        // ffmpeg writes bare 16-bit little-endian samples to stdout, with no header.
        QVERIFY(run(m_ffmpeg,
            { "-hide_banner", "-nostdin", "-loglevel", "error", "-f", "kvag", "-i", input, "-f", "s16le",
                "-" },
            &reference));
        QByteArray wav;
        QCOMPARE(adpcmToWavData(adpcm, wav), AudioResult::Ok);
        // Each code byte gives two samples: 65536 bytes become 131072 samples, or 262144 reference
        // bytes against 262188 WAV bytes with the 44-byte header.
        QCOMPARE(reference.size(), wav.size() - 44);

        bool apart = false; // the reference went to -32768 and has not met ours again
        qsizetype differing = 0;
        for (qsizetype i = 0; i < reference.size() / 2; ++i) {
            const int ours = qFromLittleEndian<std::int16_t>(wav.constData() + 44 + 2 * i);
            const int theirs = qFromLittleEndian<std::int16_t>(reference.constData() + 2 * i);
            // Example: reference -32768 with ours -32767 starts a stretch where ours may be
            // exactly one above; the first equal sample ends it, and any other difference fails.
            if (theirs == -32768 && ours == -32767)
                apart = true;
            else if (ours == theirs)
                apart = false;
            if (ours != theirs) {
                ++differing;
                if (!apart || ours != theirs + 1)
                    QFAIL(
                        qPrintable(QString("sample %1: ours %2, reference %3").arg(i).arg(ours).arg(theirs)));
            }
        }
        // Informational only; the differences were already checked as allowed.
        if (differing)
            qInfo("%lld samples one above the reference after its -32768", qlonglong(differing));
    }

    void encoder_data()
    {
        QTest::addColumn<QString>("source"); // how the 8000 Hz 16-bit mono input is made
        QTest::newRow("generated sweep") << "sweep";
        QTest::newRow("generated loud sweep") << "loud";
        QTest::newRow("sox tones") << "sox";
        QTest::newRow("espeak-ng speech") << "espeak";
    }
    void encoder()
    {
        QFETCH(QString, source);
        const QString wav = m_dir->filePath(source + ".wav");
        if (source == "sweep") {
            // 160001 frames: the reference gets 160002 and gives 80001 codes, and the device file
            // holds 80000.
            QVERIFY(write(wav, sweepWav(160001, 0.5))); // an odd number of frames
        } else if (source == "loud") {
            QVERIFY(write(wav, sweepWav(40000, 0.95)));
        } else if (source == "sox") {
            const QString sox = QStandardPaths::findExecutable("sox");
            if (sox.isEmpty())
                QSKIP("sox is not installed (Debian package sox)");
            // Four seconds of synthesized sound at 8000 Hz, i.e. 32000 frames, above the
            // 8000-frame minimum checked below.
            QVERIFY(run(sox,
                { "-n", "-r", "8000", "-b", "16", "-c", "1", wav, "synth", "4", "sine", "200-3000", "square",
                    "300", "vol", "0.4" }));
        } else {
            const QString espeak = QStandardPaths::findExecutable("espeak-ng");
            const QString sox = QStandardPaths::findExecutable("sox");
            if (espeak.isEmpty() || sox.isEmpty())
                QSKIP("espeak-ng or sox is not installed (Debian packages espeak-ng, sox)");
            const QString spoken = m_dir->filePath("spoken.wav");
            QVERIFY(run(espeak,
                { "-v", "ru", "-w", spoken,
                    "Здравствуйте. Вам пришло новое голосовое сообщение. Перезвоните, пожалуйста." }));
            // Converts espeak's output to the 8000 Hz 16-bit mono input the encoder is compared
            // on.
            QVERIFY(run(sox, { spoken, "-r", "8000", "-b", "16", "-c", "1", wav }));
        }
        const QByteArray input = readAll(wav);
        WavFormat format;
        // The parsed header supplies the frame count and the offset of the samples used for
        // padding.
        QCOMPARE(WavFormat::read(input, format), AudioResult::Ok);
        QCOMPARE(format.sampleRate, 8000u);
        QCOMPARE(format.channels, 1);
        const qsizetype frames = format.frames;
        QVERIFY(frames > 8000);

        // ffmpeg's encoder stops on a last packet of an odd number of samples: give it one more
        // silent frame, which only adds a code after those compared.
        QString referenceInput = wav;
        if (frames % 2) {
            referenceInput = m_dir->filePath(source + "-even.wav");
            QVERIFY(write(referenceInput,
                WavBuilder::riff(WavBuilder::fmt(1, 1, 8000, 2, 16)
                    + WavBuilder::chunk(
                        "data", input.mid(format.dataOffset, frames * 2) + QByteArray(2, '\0')))));
        }
        const QString kvagOut = m_dir->filePath(source + ".kvag");
        QVERIFY(run(m_ffmpeg,
            { "-hide_banner", "-nostdin", "-loglevel", "error", "-y", "-i", referenceInput, "-c:a",
                "adpcm_ima_ssi", "-f", "kvag", kvagOut }));
        const QByteArray reference = readAll(kvagOut).mid(14);
        // (frames + 1) / 2 covers both cases: 40000 frames give 20000 codes, and 160001 padded to
        // 160002 gives 80001.
        QCOMPARE(reference.size(), (frames + 1) / 2);

        const QString lxm = m_dir->filePath(source + ".lxm");
        // Encodes the original file, not the padded one, so the extra silent frame never enters
        // our result.
        QCOMPARE(WavToAdpcm(wav, lxm), AudioResult::Ok);
        const QByteArray ours = readAll(lxm);
        // The device file leaves out the last frame and a last odd code.
        QCOMPARE(ours.size(), (frames - 1) / 2);
        // Only the prefix of the reference is compared; comparing hex text makes a mismatch print
        // readable bytes.
        QCOMPARE(ours.toHex(), reference.first(ours.size()).toHex());
    }

private:
    QString m_ffmpeg;
    // A pointer, so the temporary folder is made in initTestCase() only after ffmpeg is known to
    // exist.
    std::unique_ptr<QTemporaryDir> m_dir;
};

QTEST_GUILESS_MAIN(TestLinkCodecReference)
#include "tst_link_codec_reference.moc"
