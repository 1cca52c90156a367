#pragma once

#include <cmath>
#include <cstdint>

// The card's units: ticks of 48 MHz and values rounded to the nearest integer, halves away from zero.
namespace executor::card {

inline constexpr double kTicksPerMicrosecond = 48.0;

inline int64_t nearest(double x) { return std::isfinite(x) ? std::llround(x) : 0; }
inline int64_t nearestf(float x) { return std::isfinite(x) ? std::llroundf(x) : 0; }

// The period of a frequency in kHz; a frequency of 0 or below has none and sends 0.
inline uint32_t periodTicks(double frequencyKHz)
{
    return frequencyKHz > 0 ? static_cast<uint32_t>(nearest(48000.0 / frequencyKHz)) : 0u;
}

} // namespace executor::card
