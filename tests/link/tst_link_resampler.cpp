// Bringing uploaded sound to 8000 samples per second: the low-pass rows chosen by rate, the
// interpolation, the limits and the truncation of output values.
#include "link/adpcm_state.h"
#include "link/audio_codec.h"
#include "link/audio_resampler.h"
#include "link/low_pass_filter.h"
#include "support/wav_builder.h"

#include <QtTest>
#include <cmath>
#include <numbers>

namespace {

// Feeds the frames to the resampler by index and collects each output sample in order.
QList<int> resample(std::uint32_t rate, const QList<double>& frames)
{
    QList<int> out;
    AudioResampler::run(
        rate, frames.size(), [&frames](std::ptrdiff_t i) { return frames[i]; },
        [&out](int s) { out.append(s); });
    return out;
}

QList<double> tone(double hz, std::uint32_t rate, int count, double amplitude)
{
    QList<double> frames;
    for (int i = 0; i < count; ++i)
        frames.append(amplitude * std::sin(2 * std::numbers::pi * hz * i / rate));
    return frames;
}

// Divides by the number of samples from `from` to the end, so the samples before it, where the
// filter is still filling, do not count.
double rms(const QList<int>& samples, qsizetype from)
{
    double sum = 0;
    for (qsizetype i = from; i < samples.size(); ++i)
        sum += double(samples[i]) * samples[i];
    return std::sqrt(sum / double(samples.size() - from));
}

} // namespace

class TestLinkResampler : public QObject {
    Q_OBJECT

private slots:
    // Each rate picks its row of coefficients; the filter's impulse response is the row and
    // its mirror, and every row passes a constant level unchanged.
    void filterRows_data()
    {
        QTest::addColumn<uint>("rate");
        QTest::addColumn<double>("c0");
        QTest::addColumn<double>("c7");
        // The pairs sit on either side of each rate where the row changes: 11025, 16000, 22050 and
        // 32000, with 8001 the lowest rate that needs filtering.
        QTest::newRow("8001") << 8001u << 0.03743 << 0.5014;
        QTest::newRow("11025") << 11025u << 0.03743 << 0.5014;
        QTest::newRow("11026") << 11026u << -0.02302 << 0.3848;
        QTest::newRow("16000") << 16000u << -0.02302 << 0.3848;
        QTest::newRow("16001") << 16001u << 0.03596 << 0.3019;
        QTest::newRow("22050") << 22050u << 0.03596 << 0.3019;
        QTest::newRow("22051") << 22051u << -0.04286 << 0.2201;
        QTest::newRow("32000") << 32000u << -0.04286 << 0.2201;
        QTest::newRow("32001") << 32001u << -0.01766 << 0.1346;
        QTest::newRow("44100") << 44100u << -0.01766 << 0.1346;
        QTest::newRow("96000") << 96000u << -0.01766 << 0.1346;
    }
    void filterRows()
    {
        QFETCH(uint, rate);
        QFETCH(double, c0);
        QFETCH(double, c7);
        QVERIFY(LowPassFilter::needed(rate));
        const LowPassFilter::Row& row = LowPassFilter::row(rate);
        QCOMPARE(row[0], c0);
        QCOMPARE(row[7], c7);

        LowPassFilter impulse(rate);
        // A single 1 followed by zeros walks the sixteen taps: row[0] to row[7], then the same
        // values in reverse, row[7] back to row[0].
        for (int k = 0; k < 16; ++k)
            QCOMPARE(impulse.filter(k == 0 ? 1.0 : 0.0), row[k < 8 ? k : 15 - k]);
        // The seventeenth output is zero, so the response is exactly sixteen taps long.
        QCOMPARE(impulse.filter(0), 0.0);

        LowPassFilter level(rate);
        double out = 0;
        // Forty constant inputs are more than the sixteen taps, so the history is full and the
        // output is the level times the sum of the taps.
        for (int k = 0; k < 40; ++k)
            out = level.filter(1000);
        QVERIFY2(std::abs(out - 1000) < 0.5, qPrintable(QString::number(out)));
    }

    void interpolation_data()
    {
        QTest::addColumn<uint>("rate");
        QTest::addColumn<QList<double>>("frames");
        QTest::addColumn<QList<int>>("samples");
        // At 8000 no interpolation takes place, and every frame except the last is output unless
        // it is the only one.
        QTest::newRow("8000: the last frame is not output")
            << 8000u << QList<double> { 1, 2, 3, 4 } << QList<int> { 1, 2, 3 };
        QTest::newRow("8000: a single frame is") << 8000u << QList<double> { 5 } << QList<int> { 5 };
        QTest::newRow("8000: two frames give one") << 8000u << QList<double> { 5, 6 } << QList<int> { 5 };
        // Values are clamped to -32768..32767 and truncated toward zero: 2.9 gives 2, -2.9 gives
        // -2, and 32767.5 stays 32767. The final 0 is dropped as the last frame.
        QTest::newRow("8000: limits and truncation")
            << 8000u << QList<double> { 40000, -40000, 2.9, -2.9, 32767.5, -32768.5, 0 }
            << QList<int> { 32767, -32768, 2, -2, 32767, -32768 };
        // Halving the step adds the midpoint of each pair, and at this rate the last frame is
        // output: 0, 400, 800, 1200, 1600.
        QTest::newRow("4000: midpoints")
            << 4000u << QList<double> { 0, 800, 1600 } << QList<int> { 0, 400, 800, 1200, 1600 };
        // The midpoint of 0 and 3 is 1.5 and is truncated to 1; the midpoint of 3 and -3 is 0.
        QTest::newRow("4000: truncated toward zero")
            << 4000u << QList<double> { 0, 3, -3 } << QList<int> { 0, 1, 3, 0, -3 };
        // A lone frame at 4000 is repeated to fill three output samples.
        QTest::newRow("4000: a single frame") << 4000u << QList<double> { 7 } << QList<int> { 7, 7, 7 };
        // At 2000 each gap is split in quarters: 0, 100, 200, 300, 400.
        QTest::newRow("2000: quarters")
            << 2000u << QList<double> { 0, 400 } << QList<int> { 0, 100, 200, 300, 400 };
    }
    void interpolation()
    {
        QFETCH(uint, rate);
        QFETCH(QList<double>, frames);
        QTEST(resample(rate, frames), "samples");
    }

    // Above 8000 the first two frames are taken as they are and every later one through the
    // filter, whose history starts empty: a constant level shows the filter filling up.
    void filterStartsAfterTwoFrames()
    {
        // Forty frames at 16000 give twenty outputs, one for every second frame.
        const QList<int> out = resample(16000, QList<double>(40, 1000.0));
        QCOMPARE(out.size(), 20);
        QCOMPARE(out[0], 1000); // first frame, unfiltered
        QCOMPARE(out[1], -23); // third frame: c0 x 1000 with an empty history
        // Once the sixteen-tap history has filled, the constant level comes through within one
        // unit.
        QVERIFY(std::abs(out.last() - 1000) <= 1);
    }

    // Downsampling keeps the voice band and removes what 8000 per second cannot carry.
    void downsamplingFilters_data()
    {
        QTest::addColumn<uint>("rate");
        QTest::addColumn<double>("hz");
        QTest::addColumn<double>("minGain");
        QTest::addColumn<double>("maxGain");
        QTest::newRow("44100, 1 kHz passes") << 44100u << 1000.0 << 0.85 << 1.05;
        QTest::newRow("44100, 15 kHz is stopped") << 44100u << 15000.0 << 0.0 << 0.1;
        QTest::newRow("16000, 500 Hz passes") << 16000u << 500.0 << 0.9 << 1.05;
        QTest::newRow("16000, 6 kHz is stopped") << 16000u << 6000.0 << 0.0 << 0.1;
        QTest::newRow("11025, 1 kHz passes") << 11025u << 1000.0 << 0.9 << 1.05;
    }
    void downsamplingFilters()
    {
        QFETCH(uint, rate);
        QFETCH(double, hz);
        const double amplitude = 10000;
        // One second of tone, `rate` frames, should give close to 8000 output samples.
        const QList<int> out = resample(rate, tone(hz, rate, int(rate), amplitude));
        QVERIFY(std::abs(out.size() - 8000) <= 1);
        // A sine of amplitude A has RMS A/√2, so the ratio is the gain. The first 100 outputs,
        // where the filter fills, are left out.
        const double gain = rms(out, 100) / (amplitude / std::sqrt(2.0));
        QFETCH(double, minGain);
        QFETCH(double, maxGain);
        QVERIFY2(gain >= minGain && gain <= maxGain, qPrintable(QString::number(gain)));
    }

    // A 44100 Hz stereo file: summed, filtered and brought to 8000 per second.
    void stereo44100File()
    {
        QList<int> interleaved;
        QList<double> mono;
        for (int i = 0; i < 44100; ++i) {
            const int left = int(6000 * std::sin(2 * std::numbers::pi * 440 * i / 44100));
            const int right = int(4000 * std::sin(2 * std::numbers::pi * 1000 * i / 44100));
            interleaved << left << right;
            // The mono reference is the plain sum of both channels, before any scaling, and is
            // what the encoder is expected to resample.
            mono << double(left + right);
        }
        QByteArray adpcm;
        QCOMPARE(wavToAdpcmData(WavBuilder::pcm16(interleaved, 44100, 2), adpcm), AudioResult::Ok);
        const QList<int> samples = resample(44100, mono);
        // Each ADPCM byte holds two samples.
        QCOMPARE(adpcm.size(), samples.size() / 2);
        AdpcmState state;
        QByteArray expected;
        // One encoder state runs through all samples in order. The earlier sample of each pair
        // goes in the high nibble, and an odd last sample is not encoded.
        for (qsizetype i = 0; i + 1 < samples.size(); i += 2) {
            const unsigned high = state.encode(samples[i]);
            expected.append(char(high << 4 | state.encode(samples[i + 1])));
        }
        QCOMPARE(adpcm.toHex(), expected.toHex());
    }
};

QTEST_GUILESS_MAIN(TestLinkResampler)
#include "tst_link_resampler.moc"
