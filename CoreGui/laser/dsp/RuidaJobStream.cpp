#include "laser/dsp/RuidaJobStream.h"

#include "cutsettings/CutSetting.h"

#include <algorithm>

namespace {

constexpr qint64 kLongestDwellUs = 10'000'000;
constexpr double kPercentScale = 163.83;
constexpr float kAngleTolerance = 1e-5f;

bool near(float a, float b)
{
    return std::fabs(a - b) <= kAngleTolerance;
}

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
        put(ruida::op::Dwell).packed32(qint32(part));
        micros -= part;
    }
    return *this;
}

namespace ruida {

ScanAxis scanAxis(const CutSetting& setting, float angle)
{
    if (setting.HasLine() || setting.ConstParams().type == CutType_Offset)
        return ScanAxis::None;
    float a = angle;
    if (a > 180.0f)
        a -= 360.0f;
    else if (a <= -180.0f)
        a += 360.0f;
    if (near(a, 0.0f) || near(a, 180.0f))
        return ScanAxis::AlongX;
    if (near(a, 90.0f) || near(a, -90.0f))
        return ScanAxis::AlongY;
    return ScanAxis::None;
}

quint8 scanCode(const CutSetting& setting, float angle)
{
    const bool bidir = setting.ConstParams().bidir;
    switch (scanAxis(setting, angle)) {
    case ScanAxis::AlongX: return bidir ? 1 : 2;
    case ScanAxis::AlongY: return bidir ? 3 : 4;
    case ScanAxis::None: break;
    }
    return 0;
}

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

int tenthsOfPercent(float percent)
{
    return int(clamped(percent, 100.0) * 10.0);
}

} // namespace ruida
