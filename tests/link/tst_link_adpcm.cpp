// The IMA ADPCM steps of the device codec and the WAV made from device audio.
#include "link/adpcm_state.h"
#include "link/audio_codec.h"
#include "support/wav_builder.h"

#include <QtTest>

class TestLinkAdpcm : public QObject {
    Q_OBJECT

private slots:
    // Rows follow IMA ADPCM decoding: at index 0 the step is 7, so code 7 adds 0 + 7 + 3 + 1 = 11
    // and moves the index up 8; bit 3 makes it -11.
    void decodeStep_data()
    {
        QTest::addColumn<int>("predicted");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("sample");
        QTest::addColumn<int>("nextIndex");
        QTest::newRow("zero code at start") << 0 << 0 << 0 << 0 << 0;
        QTest::newRow("all magnitude bits") << 0 << 0 << 7 << 11 << 8;
        QTest::newRow("negative all bits") << 0 << 0 << 15 << -11 << 8;
        // Step 19 at index 10: code 4 adds 2 + 19 = 21, giving 121 and index 12; code 11 subtracts
        // 2 + 9 + 4 = 15, giving 85 and index 9.
        QTest::newRow("bit 2 only") << 100 << 10 << 4 << 121 << 12;
        QTest::newRow("negative bits 1 and 0") << 100 << 10 << 11 << 85 << 9;
        QTest::newRow("top of the step table") << 0 << 88 << 1 << 12286 << 87;
        QTest::newRow("clamped at +32767") << 32760 << 88 << 7 << 32767 << 88;
        // The decoder clamps to ±32767, so -32768 is never produced.
        QTest::newRow("clamped at -32767, not -32768") << -32760 << 88 << 15 << -32767 << 88;
        // Code 3 adds 0 + 3 + 1 = 4, giving 9; the index would drop by 1 but stays clamped at 0.
        QTest::newRow("index stays at 0") << 5 << 0 << 3 << 9 << 0;
    }
    void decodeStep()
    {
        QFETCH(int, predicted);
        QFETCH(int, index);
        QFETCH(int, code);
        AdpcmState state { std::int16_t(predicted), index };
        QTEST(int(state.decode(unsigned(code))), "sample");
        QTEST(int(state.index), "nextIndex");
    }

    // Rows give the code the encoder picks and the prediction it moves to.
    void encodeStep_data()
    {
        QTest::addColumn<int>("predicted");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("sample");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("nextPredicted");
        QTest::newRow("exact step") << 0 << 0 << 11 << 7 << 11;
        // Code 0 still adds step/8, here 50 >> 3 = 6 at index 20, so a flat signal moves the
        // prediction to 506.
        QTest::newRow("no change") << 500 << 20 << 500 << 0 << 500 + 6;
        QTest::newRow("small negative") << 0 << 0 << -4 << 11 << -4;
        // From rest the step is only 7, so the largest code reaches just -11.
        QTest::newRow("full scale down from rest") << 0 << 0 << -32768 << 15 << -11;
        QTest::newRow("clamped at -32767") << -32700 << 88 << -32768 << 8 << -32767;
        QTest::newRow("clamped at +32767") << 32700 << 88 << 32767 << 0 << 32767;
    }
    void encodeStep()
    {
        QFETCH(int, predicted);
        QFETCH(int, index);
        QFETCH(int, sample);
        AdpcmState state { std::int16_t(predicted), index };
        QTEST(int(state.encode(sample)), "code");
        QTEST(int(state.predicted), "nextPredicted");
    }

    // The encoder must leave the state exactly where the decoder will be after the same code,
    // whatever the signal does, including at both clamps.
    void encoderTracksDecoder()
    {
        // A fixed seed gives the same walk on every run; in each block of 5000 samples the first
        // 200 sit at full scale, alternating sign per block.
        AdpcmState encoder;
        AdpcmState decoder;
        std::uint32_t seed = 12345;
        int value = 0;
        for (int i = 0; i < 200000; ++i) {
            seed = seed * 1664525u + 1013904223u;
            if (i % 5000 < 200)
                value = (i / 5000) % 2 ? 32767 : -32768; // bursts at full scale
            else
                value = std::clamp(value + int(seed >> 20) - 2048, -32768, 32767);
            const unsigned code = encoder.encode(value);
            QVERIFY(code < 16);
            // The decoder, fed the encoder's code, must land on the encoder's prediction and
            // index.
            QCOMPARE(decoder.decode(code), encoder.predicted);
            QCOMPARE(decoder.index, encoder.index);
            // The encoder's prediction stays within the decoder's clamp and never reaches -32768.
            QVERIFY(encoder.predicted >= -32767);
        }
    }

    // Three bytes give six codes and six 16-bit samples, 12 data bytes; the RIFF size is 36 + 12 =
    // 48, in a mono 8000 Hz 16-bit PCM header.
    void deviceWavHeader()
    {
        QByteArray wav;
        QCOMPARE(adpcmToWavData(QByteArray("\x77\x00\xF0", 3), wav), AudioResult::Ok);
        const QByteArray header = "RIFF" + WavBuilder::le32(48) + "WAVE" + WavBuilder::fmt(1, 1, 8000, 2, 16)
            + "data" + WavBuilder::le32(12);
        QCOMPARE(header.size(), 44);
        QCOMPARE(wav.size(), 44 + 12);
        QCOMPARE(wav.first(44).toHex(), header.toHex());
        // High nibble first: 7, 7, 0, 0, 15, 0.
        QCOMPARE(wav.mid(44).toHex(), WavBuilder::samples16({ 11, 41, 45, 48, -4, 3 }).toHex());
    }

    // An empty device file still gives a full 44-byte header, with the data size at offset 40 set
    // to 0.
    void emptyDeviceFile()
    {
        QByteArray wav;
        QCOMPARE(adpcmToWavData(QByteArray(), wav), AudioResult::Ok);
        QCOMPARE(wav.size(), 44);
        QCOMPARE(wav.mid(40, 4), WavBuilder::le32(0));
    }

    // At 8000 Hz the last frame is never output, and of an odd number of codes the last is
    // dropped: n frames give (n - 1) / 2 bytes, except that a single frame gives one code.
    void codeCountAt8000_data()
    {
        QTest::addColumn<int>("frames");
        QTest::addColumn<int>("bytes");
        QTest::newRow("1 frame") << 1 << 0;
        QTest::newRow("2 frames") << 2 << 0;
        QTest::newRow("3 frames") << 3 << 1;
        QTest::newRow("4 frames") << 4 << 1;
        QTest::newRow("5 frames") << 5 << 2;
        // 8001 frames give 8000 codes and 4000 bytes; a single frame gives one code, which is odd
        // and dropped, so 0 bytes.
        QTest::newRow("8001 frames") << 8001 << 4000;
    }
    void codeCountAt8000()
    {
        QFETCH(int, frames);
        QList<int> values;
        for (int i = 0; i < frames; ++i)
            values.append((i * 37) % 2000 - 1000);
        QByteArray adpcm;
        QCOMPARE(wavToAdpcmData(WavBuilder::pcm16(values), adpcm), AudioResult::Ok);
        QTEST(int(adpcm.size()), "bytes");
    }

    // Encoding at 8000 Hz and decoding gives back the signal within the codec's error.
    void roundTrip()
    {
        // 16001 frames give 16000 codes in 8000 bytes, which decode to 16000 samples, 32000 bytes
        // after the header.
        QList<int> values;
        for (int i = 0; i < 16001; ++i)
            values.append(int(12000 * std::sin(i * 0.05) + 3000 * std::sin(i * 0.9)));
        QByteArray adpcm;
        QCOMPARE(wavToAdpcmData(WavBuilder::pcm16(values), adpcm), AudioResult::Ok);
        QCOMPARE(adpcm.size(), 8000);
        QByteArray wav;
        QCOMPARE(adpcmToWavData(adpcm, wav), AudioResult::Ok);
        QCOMPARE(wav.size(), 44 + 32000);
        double errorEnergy = 0;
        double signalEnergy = 0;
        for (int i = 100; i < 16000; ++i) { // after the step size has adapted
            const int decoded = qFromLittleEndian<std::int16_t>(wav.constData() + 44 + 2 * i);
            errorEnergy += double(decoded - values[i]) * (decoded - values[i]);
            signalEnergy += double(values[i]) * values[i];
        }
        // An energy ratio above 100 is 20 dB.
        QVERIFY2(signalEnergy / errorEnergy > 100, "signal-to-noise ratio below 20 dB");
    }
};

// Builds main on a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestLinkAdpcm)
#include "tst_link_adpcm.moc"
