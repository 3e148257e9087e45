#pragma once

#include <array>
#include <cstdint>

// The low-pass filter applied before sound recorded above 8000 frames per second is brought
// down to 8000: a symmetric 16-tap FIR whose half row of coefficients is chosen by the rate.
class LowPassFilter {
public:
    using Row = std::array<double, 8>;

    explicit LowPassFilter(std::uint32_t rate);

    // Whether sound at this rate is filtered at all (rates above 8000).
    static bool needed(std::uint32_t rate) { return rate > 8000; }
    // The half row c0..c7 for a rate above 8000.
    static const Row& row(std::uint32_t rate);

    // Takes the next raw value and answers the filtered one: the sum over k of
    // c[k] x (h[k] + h[15 - k]) over the last 16 raw values (h15 the newest, zeros at first).
    double filter(double raw)
    {
        m_history[m_next] = raw;
        m_next = (m_next + 1) & 15;
        // h[k] is m_history[(m_next + k) & 15] now that m_next points at the oldest value.
        double sum = 0;
        for (unsigned k = 0; k < 8; ++k)
            sum += m_row[k] * (m_history[(m_next + k) & 15] + m_history[(m_next + 15 - k) & 15]);
        return sum;
    }

private:
    Row m_row;
    std::array<double, 16> m_history {};
    unsigned m_next = 0;
};
