/*
 * Holds the five coefficient half rows and picks one by sample rate; the constructor copies the
 * chosen row into the filter.
 */
#include "link/low_pass_filter.h"

namespace {

constexpr LowPassFilter::Row kUpTo11025
    = { 0.03743, 0.001333, -0.05217, 0.04382, 0.04156, -0.1206, 0.04723, 0.5014 };
constexpr LowPassFilter::Row kUpTo16000
    = { -0.02302, 0.03246, 0.0493, -0.01875, -0.08873, -0.02425, 0.1882, 0.3848 };
constexpr LowPassFilter::Row kUpTo22050
    = { 0.03596, 0.0007104, -0.04809, -0.06759, -0.02285, 0.08543, 0.2146, 0.3019 };
constexpr LowPassFilter::Row kUpTo32000
    = { -0.04286, -0.04813, -0.03088, 0.01023, 0.06919, 0.1337, 0.1886, 0.2201 };
constexpr LowPassFilter::Row kAbove32000
    = { -0.01766, -0.0003075, 0.02343, 0.05113, 0.07953, 0.105, 0.1243, 0.1346 };

} // namespace

LowPassFilter::LowPassFilter(std::uint32_t rate)
    : m_row(row(rate))
{
}

const LowPassFilter::Row& LowPassFilter::row(std::uint32_t rate)
{
    // Each bound is inclusive: 16000 takes kUpTo16000, while 16001 takes kUpTo22050. Rates of 8000
    // and below also get the first row, although needed() says they are not filtered.
    if (rate <= 11025)
        return kUpTo11025;
    if (rate <= 16000)
        return kUpTo16000;
    if (rate <= 22050)
        return kUpTo22050;
    if (rate <= 32000)
        return kUpTo32000;
    return kAbove32000;
}
