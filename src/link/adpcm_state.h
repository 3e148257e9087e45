#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

// The IMA ADPCM codec of the device audio: 4-bit codes, standard step and index tables, the
// reconstructed sample kept within -32767..32767 in both directions.
namespace adpcm {

inline constexpr std::array<int, 89> kSteps = { 7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 19, 21, 23, 25, 28, 31,
    34, 37, 41, 45, 50, 55, 60, 66, 73, 80, 88, 97, 107, 118, 130, 143, 157, 173, 190, 209, 230, 253, 279,
    307, 337, 371, 408, 449, 494, 544, 598, 658, 724, 796, 876, 963, 1060, 1166, 1282, 1411, 1552, 1707, 1878,
    2066, 2272, 2499, 2749, 3024, 3327, 3660, 4026, 4428, 4871, 5358, 5894, 6484, 7132, 7845, 8630, 9493,
    10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767 };

inline constexpr std::array<int, 16> kIndexAdjust
    = { -1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8 };

inline constexpr int kMaxSample = 32767;
inline constexpr int kMinSample = -32767;
inline constexpr int kMaxIndex = 88;

} // namespace adpcm

// Codec state: the last reconstructed sample and the step-table index. A device file is coded
// from the state (0, 0) at its first byte.
struct AdpcmState {
    std::int16_t predicted = 0;
    std::int32_t index = 0;

    // Reconstructs the sample of a code (0..15) and advances the state.
    std::int16_t decode(unsigned code)
    {
        const int step = adpcm::kSteps[index];
        int d = step >> 3;
        if (code & 4)
            d += step;
        if (code & 2)
            d += step >> 1;
        if (code & 1)
            d += step >> 2;
        advance(code, d);
        return predicted;
    }

    // Chooses the code for a sample (-32768..32767), advances the state exactly as the decoder
    // will on that code, and answers the code.
    unsigned encode(int sample)
    {
        // Written with masks rather than branches: speech makes the comparisons unpredictable.
        int diff = sample - predicted;
        const unsigned sign = diff < 0 ? 8u : 0u;
        diff = diff < 0 ? -diff : diff;
        int step = adpcm::kSteps[index];
        int d = step >> 3;
        unsigned code = sign;
        int take = -int(diff >= step);
        code |= 4u & unsigned(take);
        diff -= step & take;
        d += step & take;
        step >>= 1;
        take = -int(diff >= step);
        code |= 2u & unsigned(take);
        diff -= step & take;
        d += step & take;
        step >>= 1;
        take = -int(diff >= step);
        code |= 1u & unsigned(take);
        d += step & take;
        advance(code, d);
        return code;
    }

private:
    void advance(unsigned code, int d)
    {
        const int p = predicted + ((code & 8) ? -d : d);
        predicted = static_cast<std::int16_t>(std::clamp(p, adpcm::kMinSample, adpcm::kMaxSample));
        index = std::clamp(index + adpcm::kIndexAdjust[code], 0, adpcm::kMaxIndex);
    }
};
