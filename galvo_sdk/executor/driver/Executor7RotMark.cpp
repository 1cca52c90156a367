#include "executor/driver/Executor7.h"

#include "driver/CardUnits.h"

#include <cmath>

namespace executor {

namespace {

using param::LaserType;

constexpr uint16_t kRotMoveMarkCode = 0x03B1;

// How the card applies the power value: fibre power, analogue value or pulse width.
enum class PowerKind { Fiber = 0, Analogue = 1, PulseWidth = 2 };

struct RotPower {
    PowerKind kind = PowerKind::Fiber;
    int32_t value = 0;
};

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

void Executor7::sendRotMoveMark(AxisID axis, unsigned u1, bool markFlag, bool xFirst, bool option, PointI point, unsigned u2,
                                uint16_t u3, bool withPower, float k, const param::PenParam& pen, const param::LaserParam& laser)
{
    auto cmd = std::make_unique<OrvCmd>(kRotMoveMarkCode, false);
    cmd->setDataLength(22);
    cmd->setInt24(5, static_cast<uint32_t>(xFirst ? point.x : point.y));
    cmd->setInt24(18, static_cast<uint32_t>(xFirst ? point.y : point.x));
    cmd->setBit(8, 0, !xFirst);
    cmd->setBit(8, 2, true);
    if (withPower && option) {
        const float p = float(pen.laserPower) * k;
        const float i = pen.current * k;
        const float t = 1000.0f / pen.laserFreq;
        RotPower power;
        switch (laser.laserType) {
        case LaserType::CO2:
            power = laser.co2Par.daEnable ? RotPower{PowerKind::Analogue, analogueOf(calcPower(laser.co2Par.daPowerMap.data(), p))}
                                          : RotPower{PowerKind::PulseWidth,
                                                     roundedTicks(t * calcPower(laser.co2Par.powerMap.data(), p) / 100.0)};
            break;
        case LaserType::YAG:
            power = laser.yagPar.daEnable
                        ? RotPower{PowerKind::Analogue, analogueOf(calcCurrentPower(laser.yagPar.daCurrentMap.data(), i))}
                        : RotPower{PowerKind::PulseWidth, pulseTail(t, pen.pulseWidth, laser.yagPar.pwmPulseInverse, k)};
            break;
        case LaserType::Fiber:
        case LaserType::MOPA: {
            const auto& map = laser.laserType == LaserType::Fiber ? laser.fiberPar.powerMap : laser.mopaPar.powerMap;
            power = {PowerKind::Fiber, int32_t(calcPower(map.data(), p)) * 65535 / 100};
            break;
        }
        case LaserType::UV: {
            const float w = laser.uvPar.powerEnable ? float(pen.laserPower) / 100.0f * t : pen.pulseWidth;
            power = laser.uvPar.daEnable
                        ? RotPower{PowerKind::Analogue, analogueOf(calcCurrentPower(laser.uvPar.daCurrentMap.data(), i))}
                        : RotPower{PowerKind::PulseWidth, pulseTail(t, w, laser.uvPar.pwmPulseInverse, k)};
            break;
        }
        case LaserType::SPI:
            power = {PowerKind::PulseWidth, roundedTicks(double(static_cast<int16_t>(p)) / 100.0 * t)};
            break;
        case LaserType::QCW:
            power = laser.qcwPar.daEnable ? RotPower{PowerKind::Analogue, analogueOf(calcPower(laser.qcwPar.daPowerMap.data(), p))}
                                          : RotPower{PowerKind::PulseWidth, roundedTicks(pen.pulseWidth * k)};
            break;
        default:
            break;
        }
        if (power.value != lastRotPower) {
            lastRotPower = power.value;
            cmd->setBit(8, 4, true);
            cmd->setBit(8, 5, power.kind == PowerKind::Analogue);
            cmd->setBit(8, 6, power.kind == PowerKind::PulseWidth);
            cmd->setDWord(14, static_cast<uint32_t>(power.value));
        }
    }
    cmd->setBit(8, 7, option);
    cmd->setByte(9, static_cast<uint8_t>(axis << 4 | (markFlag ? 1 : 0)));
    cmd->setDWord(10, u1);
    cmd->setInt24(0, u2);
    cmd->setWord(3, u3);
    queue(std::move(cmd));
}

} // namespace executor
