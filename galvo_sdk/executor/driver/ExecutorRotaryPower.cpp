#include "executor/driver/Executor.h"

#include "driver/CardUnits.h"

#include <cmath>

namespace executor {

namespace {

using param::LaserType;

int32_t roundedTicks(double microseconds) { return static_cast<int32_t>(card::nearest(microseconds * card::kTicksPerMicrosecond)); }

// The pulse width in ticks, the period less one when it would fill the period, at least 1 µs.
int32_t pulseTail(float period, float width, bool inverse, float k)
{
    const float e = (inverse ? period - width : width) * k;
    float f = e;
    if (e > period || std::fabs(e - period) < 0.001f)
        f = period - 1.0f;
    else if (e < 1.0f)
        f = 1.0f;
    return roundedTicks(f);
}

int32_t analogueOf(uint16_t mapped) { return static_cast<uint16_t>(card::nearest(mapped * 40.95)); }

} // namespace

Executor::RotPower Executor::rotaryPower(const param::PenParam& pen, const param::LaserParam& laser, float k)
{
    const float p = float(pen.laserPower) * k;
    const float i = pen.current * k;
    const float t = 1000.0f / pen.laserFreq;
    switch (laser.laserType) {
    case LaserType::CO2:
        return laser.co2Par.daEnable ? RotPower{RotPowerKind::Analogue, analogueOf(calcPower(laser.co2Par.daPowerMap.data(), p))}
                                     : RotPower{RotPowerKind::PulseTime,
                                                roundedTicks(t * calcPower(laser.co2Par.powerMap.data(), p) / 100.0)};
    case LaserType::YAG:
        return laser.yagPar.daEnable
                   ? RotPower{RotPowerKind::Analogue, analogueOf(calcCurrentPower(laser.yagPar.daCurrentMap.data(), i))}
                   : RotPower{RotPowerKind::PulseTime, pulseTail(t, pen.pulseWidth, laser.yagPar.pwmPulseInverse, k)};
    case LaserType::Fiber:
    case LaserType::MOPA: {
        const auto& map = laser.laserType == LaserType::Fiber ? laser.fiberPar.powerMap : laser.mopaPar.powerMap;
        return {RotPowerKind::Plain, int32_t(calcPower(map.data(), p)) * 65535 / 100};
    }
    case LaserType::UV: {
        const float w = laser.uvPar.powerEnable ? float(pen.laserPower) / 100.0f * t : pen.pulseWidth;
        return laser.uvPar.daEnable
                   ? RotPower{RotPowerKind::Analogue, analogueOf(calcCurrentPower(laser.uvPar.daCurrentMap.data(), i))}
                   : RotPower{RotPowerKind::PulseTime, pulseTail(t, w, laser.uvPar.pwmPulseInverse, k)};
    }
    case LaserType::SPI:
        return {RotPowerKind::PulseTime, roundedTicks(double(static_cast<int16_t>(p)) / 100.0 * t)};
    case LaserType::QCW:
        return laser.qcwPar.daEnable ? RotPower{RotPowerKind::Analogue, analogueOf(calcPower(laser.qcwPar.daPowerMap.data(), p))}
                                     : RotPower{RotPowerKind::PulseTime, roundedTicks(pen.pulseWidth * k)};
    default:
        return {};
    }
}

} // namespace executor
