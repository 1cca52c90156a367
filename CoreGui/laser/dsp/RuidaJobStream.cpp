#include "laser/dsp/RuidaJobStream.h"

#include <algorithm>

namespace {

constexpr qint64 kLongestDwellUs = 10'000'000;
constexpr double kPercentScale = 163.83;

// NaN counts as the lower end.
double clamped(double value, double high)
{
    return value > 0.0 ? std::min(value, high) : 0.0;
}

} // namespace

RuidaJobStream& RuidaJobStream::dwell(qint64 micros)
{
    while (micros > 0) {
        const qint64 part = std::min(micros, kLongestDwellUs);
        put({0xC6, 0x11}).packed32(qint32(part));
        micros -= part;
    }
    return *this;
}

namespace ruida {

int powerValue(float percent)
{
    return int(std::lround(clamped(percent, 100.0) * kPercentScale));
}

int layerPowerValue(float percent)
{
    return std::max(kMinimumPower, powerValue(percent));
}

int factorPower(float factor)
{
    return int(std::lround(clamped(factor, 1.0) * kFullPower));
}

qint32 micrometres(double mm)
{
    return qint32(std::llround(mm * 1000.0));
}

qint32 micrometres10(double mm)
{
    return qint32(std::llround(mm * 100.0) * 10);
}

qint32 thousandths(double value)
{
    return qint32(std::llround(value * 1000.0));
}

} // namespace ruida
