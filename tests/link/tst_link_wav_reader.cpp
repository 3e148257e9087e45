// Reading uploaded WAV files: what is accepted, what is refused with which result, and how the
// frames of each sample format become the device's samples.
#include "link/audio_codec.h"
#include "link/wav_format.h"
#include "support/wav_builder.h"

#include <QtTest>

using namespace WavBuilder;

namespace {

// The arguments as the rows below use them: format tag 1 (PCM), one channel, 8000 Hz, 2-byte
// frames and 16 bits per sample. Rows that vary only the other chunks reuse it as it is.
const QByteArray kFmt16 = fmt(1, 1, 8000, 2, 16);
// Three 16-bit samples make 6 data bytes, which is three frames at the 2-byte block align of
// kFmt16.
const QByteArray kData3 = chunk("data", samples16({ 100, -200, 300 }));

} // namespace

class TestLinkWavReader : public QObject {
    Q_OBJECT

private slots:
    void refused_data()
    {
        // Each row gives a file and the AudioResult that both WavFormat::read and wavToAdpcmData
        // must return for it, stored as an int.
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("result");
        const int notRiff = int(AudioResult::NotRiffWave);
        const int notPcm = int(AudioResult::NotPcm);
        const int bad = int(AudioResult::Unreadable);
        // An empty file gives Unreadable, while 11 bytes that begin like a RIFF header give
        // NotRiffWave.
        QTest::newRow("empty file") << QByteArray() << bad;
        QTest::newRow("shorter than the RIFF header") << QByteArray("RIFF\x04\0\0\0WAV", 11) << notRiff;
        QTest::newRow("big-endian RIFX") << ("RIFX" + le32(4) + "WAVE") << notRiff;
        QTest::newRow("RIFF of another kind") << ("RIFF" + le32(4) + "AVI " + kFmt16 + kData3) << notRiff;
        QTest::newRow("no chunks") << riff({}) << bad;
        QTest::newRow("float samples") << riff(fmt(3, 1, 8000, 4, 32) + kData3) << notPcm;
        QTest::newRow("extensible format") << riff(fmt(0xFFFE, 1, 8000, 2, 16) + kData3) << notPcm;
        // Only 8-bit and 16-bit PCM get past this check, so 24-bit and 32-bit data is refused as
        // NotPcm rather than as Unreadable.
        QTest::newRow("24-bit PCM") << riff(fmt(1, 1, 8000, 3, 24) + kData3) << notPcm;
        QTest::newRow("32-bit PCM mono") << riff(fmt(1, 1, 8000, 4, 32) + kData3) << notPcm;
        QTest::newRow("zero channels") << riff(fmt(1, 0, 8000, 2, 16) + kData3) << bad;
        QTest::newRow("three channels") << riff(fmt(1, 3, 8000, 6, 16) + kData3) << bad;
        // Block align must equal channels times bytes per sample. Only 16-bit mono and 8-bit
        // stereo fit 2-byte frames, so the rows through "block align 3" all fail this rule.
        QTest::newRow("zero block align") << riff(fmt(1, 1, 8000, 0, 16) + kData3) << bad;
        QTest::newRow("odd block align for 16 bits") << riff(fmt(1, 1, 8000, 1, 16) + kData3) << bad;
        QTest::newRow("stereo 16-bit in 2-byte frames") << riff(fmt(1, 2, 8000, 2, 16) + kData3) << bad;
        QTest::newRow("8-bit mono in 2-byte frames") << riff(fmt(1, 1, 8000, 2, 8) + kData3) << bad;
        QTest::newRow("block align 3") << riff(fmt(1, 1, 8000, 3, 16) + kData3) << bad;
        QTest::newRow("zero sample rate") << riff(fmt(1, 1, 0, 2, 16) + kData3) << bad;
        // The body is cut to 14 bytes, two short of the 16 that hold the bits-per-sample field.
        QTest::newRow("format chunk of 14 bytes") << riff(chunk("fmt ", kFmt16.mid(8, 14)) + kData3) << bad;
        // The 8-byte chunk header plus 10 body bytes, and then the file ends.
        QTest::newRow("format chunk cut by the end of file") << riff(kFmt16.first(8 + 10)) << bad;
        QTest::newRow("format chunk larger than the file")
            << riff(chunk("fmt ", kFmt16.mid(8), 0xFFFFFFF0u) + kData3) << bad;
        QTest::newRow("data before format") << riff(kData3 + kFmt16) << bad;
        QTest::newRow("no data chunk") << riff(kFmt16 + chunk("LIST", "INFO")) << bad;
        QTest::newRow("empty data chunk") << riff(kFmt16 + chunk("data", {})) << bad;
        // One byte of data is less than one 2-byte frame.
        QTest::newRow("data shorter than one frame") << riff(kFmt16 + chunk("data", "\x01")) << bad;
        // A chunk header needs 8 bytes, and only 6 are here.
        QTest::newRow("chunk header cut short") << riff(kFmt16 + QByteArray("data\x06\0", 6)) << bad;
        QTest::newRow("skipped chunk larger than the file")
            << riff(kFmt16 + chunk("junk", "abcd", 0xFFFFFFFFu) + kData3) << bad;
        // A declared size of 19 is 4 body bytes plus the 8 + 6 bytes of the data chunk after it,
        // plus 1. The chunk therefore runs one byte past the file, unlike "data size beyond the
        // file", which is accepted.
        QTest::newRow("skipped chunk one byte too long")
            << riff(kFmt16 + chunk("junk", "abcd", 4 + 8 + 6 + 1) + kData3) << bad;
    }
    void refused()
    {
        QFETCH(QByteArray, file);
        WavFormat format;
        QTEST(int(WavFormat::read(file, format)), "result");
        // When wavToAdpcmData refuses a file, it must leave its output buffer as it found it.
        QByteArray adpcm("untouched");
        QTEST(int(wavToAdpcmData(file, adpcm)), "result");
        QCOMPARE(adpcm, QByteArray("untouched"));
    }

    void accepted_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("dataOffset");
        QTest::addColumn<int>("frames");
        QTest::addColumn<int>("channels");
        // The offset of 44 is 12 bytes of RIFF header, plus 8 + 16 for the format chunk, plus the
        // 8-byte data header.
        QTest::newRow("plain 16-bit mono") << riff(kFmt16 + kData3) << 44 << 3 << 1;
        // The RIFF size field is not checked.
        QTest::newRow("RIFF size of zero") << ("RIFF" + le32(0) + "WAVE" + kFmt16 + kData3) << 44 << 3 << 1;
        // Frames are counted from the bytes the file really holds, not from the declared data
        // size.
        QTest::newRow("data size beyond the file")
            << riff(kFmt16 + chunk("data", samples16({ 1, 2, 3 }), 0xFFFFFFFFu)) << 44 << 3 << 1;
        // 7 data bytes hold 3 whole frames; the odd byte is dropped.
        QTest::newRow("data ends in half a frame")
            << riff(kFmt16 + chunk("data", samples16({ 1, 2, 3 }) + "\x05")) << 44 << 3 << 1;
        // An 18-byte format body moves the data to 12 + 8 + 18 + 8 = 46.
        QTest::newRow("format chunk with extension size")
            << riff(chunk("fmt ", kFmt16.mid(8) + le16(0)) + kData3) << 46 << 3 << 1;
        // A declared size of 17 plus its pad byte: 12 + 8 + 17 + 1 + 8 = 46.
        QTest::newRow("odd format chunk with filler")
            << riff(chunk("fmt ", kFmt16.mid(8) + "x", 17) + '\0' + kData3) << 46 << 3 << 1;
        // 12 + (8 + 4) + 24 + (8 + 4) + 8 = 68.
        QTest::newRow("chunks around the format")
            << riff(chunk("bext", "1234") + kFmt16 + chunk("fact", le32(3)) + kData3) << 68 << 3 << 1;
        // The 3-byte LIST body is padded to 4, so 12 + 24 + 8 + 4 + 8 = 56.
        QTest::newRow("odd chunk with filler")
            << riff(kFmt16 + chunk("LIST", "abc") + '\0' + kData3) << 56 << 3 << 1;
        // Without the pad byte the file is still read, and the data starts at 55.
        QTest::newRow("odd chunk without filler")
            << riff(kFmt16 + chunk("LIST", "abc") + kData3) << 55 << 3 << 1;
        // 4 bytes at 2 bytes per stereo frame give 2 frames.
        QTest::newRow("8-bit stereo") << pcm8("\x80\x80\x81\x7f", 11025, 2) << 44 << 2 << 2;
        QTest::newRow("16-bit stereo") << pcm16({ 1, 2, 3, 4, 5, 6 }, 44100, 2) << 44 << 3 << 2;
        // 12 bits in 2-byte words are accepted as 16-bit frames.
        QTest::newRow("12 bits in 16-bit words") << riff(fmt(1, 1, 8000, 2, 12) + kData3) << 44 << 3 << 1;
    }
    void accepted()
    {
        QFETCH(QByteArray, file);
        WavFormat format;
        QCOMPARE(WavFormat::read(file, format), AudioResult::Ok);
        QTEST(int(format.dataOffset), "dataOffset");
        QTEST(int(format.frames), "frames");
        QTEST(format.channels, "channels");
    }

    // Pairs of files that must give the same device audio: 8-bit samples are unsigned and
    // scaled by 256, the two channels are added (not averaged), and sums beyond 16 bits are
    // limited to 32767 and -32768 before coding.
    void sampleFormats_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("equivalent");
        // Each unsigned byte b becomes (b - 128) * 256: 0x00 gives -32768, 0xff gives 32512, 0x81
        // gives 256 and 0x7f gives -256.
        QTest::newRow("8-bit mono") << pcm8(QByteArray("\x00\x80\xff\x40\xc0\x81\x7f", 7))
                                    << pcm16({ -32768, 0, 32512, -16384, 16384, 256, -256 });
        // Pairs are summed: 1000 + 2000 = 3000, -3000 + 500 = -2500, 7 + 7 = 14, 100 - 100 = 0.
        QTest::newRow("16-bit stereo is the sum") << pcm16({ 1000, 2000, -3000, 500, 7, 7, 100, -100, 0, 0 },
            8000, 2) << pcm16({ 3000, -2500, 14, 0, 0 });
        // 0x90 is +16, so 16 * 256 = 4096 per channel and a sum of 8192; 0x70 gives -8192.
        QTest::newRow("8-bit stereo is the sum") << pcm8(QByteArray("\x90\x90\x70\x70\x80\x80\x80\x80", 8),
            8000, 2) << pcm16({ 8192, -8192, 0, 0 });
        // 60000 is limited to 32767 and -60000 to -32768; 32767 - 32768 = -1 fits as it is; 40000
        // is limited to 32767.
        QTest::newRow("loud stereo is limited")
            << pcm16({ 30000, 30000, -30000, -30000, 32767, -32768, 20000, 20000, 0, 0 }, 8000, 2)
            << pcm16({ 32767, -32768, -1, 32767, 0 });
    }
    void sampleFormats()
    {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, equivalent);
        QByteArray got;
        QByteArray expected;
        QCOMPARE(wavToAdpcmData(file, got), AudioResult::Ok);
        QCOMPARE(wavToAdpcmData(equivalent, expected), AudioResult::Ok);
        // Without this check, two empty outputs would compare equal and the row would pass without
        // testing anything.
        QVERIFY(!expected.isEmpty());
        // Comparing as hex makes a failure print the differing ADPCM bytes.
        QCOMPARE(got.toHex(), expected.toHex());
    }
};

QTEST_GUILESS_MAIN(TestLinkWavReader)
#include "tst_link_wav_reader.moc"
