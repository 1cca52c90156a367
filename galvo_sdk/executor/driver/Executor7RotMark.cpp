#include "executor/driver/Executor7.h"

namespace executor {

namespace {

constexpr uint16_t kRotMoveMarkCode = 0x03B1;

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
        const RotPower power = rotaryPower(pen, laser, k);
        if (power.value != lastRotPower) {
            lastRotPower = power.value;
            cmd->setBit(8, 4, true);
            cmd->setBit(8, 5, power.kind == RotPowerKind::Analogue);
            cmd->setBit(8, 6, power.kind == RotPowerKind::PulseTime);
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
