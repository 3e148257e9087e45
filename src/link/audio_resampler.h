#pragma once

#include "link/low_pass_filter.h"

#include <cstddef>
#include <cstdint>

// Brings a sequence of mono frames at any rate to the 8000 samples per second of the device:
// linear interpolation between the two latest frames, with the low-pass filter in front of it
// for rates above 8000 (every frame after the first two passes through it).
class AudioResampler {
public:
    static constexpr std::uint32_t kDeviceRate = 8000;

    // An output value as a sample: limited to -32768..32767, then truncated toward zero.
    static int toSample(double value)
    {
        if (value > 32767)
            value = 32767;
        else if (value < -32768)
            value = -32768;
        return static_cast<int>(value);
    }

    // Reads `frames` frames (at least one) through frameAt(i) -> double and hands every output
    // sample to sink(int). At 8000 frames per second the frames pass unchanged except the last,
    // which is never output.
    template <typename FrameAt, typename Sink>
    static void run(std::uint32_t rate, std::ptrdiff_t frames, FrameAt&& frameAt, Sink&& sink)
    {
        if (frames <= 0 || rate == 0)
            return;
        if (rate == kDeviceRate) {
            for (std::ptrdiff_t i = 0; i + 1 < frames; ++i)
                sink(toSample(frameAt(i)));
            if (frames == 1)
                sink(toSample(frameAt(0)));
            return;
        }
        const bool filtered = LowPassFilter::needed(rate);
        LowPassFilter filter(filtered ? rate : kDeviceRate + 1);
        const double inStep = 1.0 / rate;
        const double outStep = 1.0 / kDeviceRate;
        double x0 = frameAt(0);
        double x1 = frames > 1 ? frameAt(1) : x0;
        std::ptrdiff_t next = 2;
        double tIn = inStep;
        double tOut = 0;
        for (;;) {
            const double e = (tIn - tOut) / inStep;
            if (e >= 0) {
                sink(toSample((1 - e) * x1 + e * x0));
                tOut += outStep;
                continue;
            }
            tIn += inStep;
            if (next >= frames)
                return;
            x0 = x1;
            x1 = frameAt(next++);
            if (filtered)
                x1 = filter.filter(x1);
        }
    }
};
