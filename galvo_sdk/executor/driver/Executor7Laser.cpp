#include "executor/driver/Executor7.h"

#include "driver/CardUnits.h"

#include <algorithm>

namespace executor {

namespace {

using param::LaserType;

enum class LaserCode : uint16_t {
    LightOnDelay = 0x0208,
    MO = 0x0210,
    AP = 0x0211,
    Red = 0x0212,
    PRR = 0x0213,
    FiberPower = 0x0214,
    MOPA = 0x0216,
    PWM2 = 0x0217,
    PWM = 0x0218,
    DA2 = 0x0219,
    DA = 0x021A,
    Preion = 0x021B,
    EffectTime = 0x0220,
    DA1SISD = 0x0250,
    DA2SISD = 0x0251,
    PWM1SISD = 0x0252,
    PWM2SISD = 0x0253,
    PowerSISD = 0x0254,
    RedNow = 0xAA2E,
};

constexpr uint16_t kMopaMarker = 0xA501;

// A variable-form laser command of the given total length.
std::unique_ptr<OrvCmd> laserCmd(LaserCode code, uint16_t totalLength)
{
    auto cmd = std::make_unique<OrvCmd>(static_cast<uint16_t>(code), false);
    cmd->setDataLength(static_cast<uint16_t>(totalLength - 4));
    return cmd;
}

bool isFiberFamily(LaserType type) { return type == LaserType::Fiber || type == LaserType::MOPA; }

bool pwmEnabled(const param::LaserParam& laser)
{
    switch (laser.laserType) {
    case LaserType::CO2: return laser.co2Par.pwmEnable;
    case LaserType::YAG: return laser.yagPar.pwmEnable;
    case LaserType::UV: return laser.uvPar.pwmEnable;
    case LaserType::QCW: return laser.qcwPar.pwmEnable;
    default: return false;
    }
}

// The 30-byte PWM layout: flags, period, start, width, step.
void fillPwm(OrvCmd& cmd, uint8_t flags, uint32_t period, uint32_t start, uint32_t width, uint32_t step)
{
    cmd.setByte(0, flags);
    cmd.setDWord(2, period);
    cmd.setDWord(6, start);
    cmd.setDWord(10, width);
    cmd.setDWord(18, step);
}

uint32_t widthTicks(double microseconds) { return static_cast<uint32_t>(card::nearest(microseconds * card::kTicksPerMicrosecond)); }

std::unique_ptr<OrvCmd> sisd16Cmd(LaserCode code, const DASISDPara& p)
{
    auto cmd = laserCmd(code, 12);
    cmd->setWord(0, p.param1);
    cmd->setWord(2, p.param2);
    cmd->setWord(4, p.param3);
    cmd->setBit(6, 0, p.enable);
    return cmd;
}

std::unique_ptr<OrvCmd> sisd32Cmd(LaserCode code, const PWMSISDPara& p)
{
    auto cmd = laserCmd(code, 18);
    cmd->setDWord(0, p.param1);
    cmd->setDWord(4, p.param2);
    cmd->setDWord(8, p.param3);
    cmd->setBit(12, 0, p.enable);
    return cmd;
}

// A command whose one parameter is byte 4.
std::unique_ptr<OrvCmd> flagCmd(LaserCode code, bool on)
{
    auto cmd = laserCmd(code, 6);
    cmd->setByte(0, on);
    return cmd;
}

} // namespace

void Executor7::sendRedSignal(bool on) { queue(flagCmd(LaserCode::Red, on)); }

bool Executor7::setRedSignal(bool on)
{
    OrvCmd cmd(static_cast<uint16_t>(LaserCode::RedNow), true);
    cmd.setWord1(on ? 0x0100 : 0);
    return exchangeAccepted(cmd);
}

void Executor7::sendPreionFPS(const param::LaserParam& laser)
{
    auto cmd = laserCmd(LaserCode::Preion, 12);
    if (laser.laserType == LaserType::CO2 && laser.co2Par.preionEnable) {
        cmd->setBit(0, 0, true);
        cmd->setWord(2, static_cast<uint16_t>(card::periodTicks(laser.co2Par.preionFreq)));
        cmd->setWord(4, static_cast<uint16_t>(widthTicks(laser.co2Par.preionPw)));
    } else if (laser.laserType == LaserType::YAG || laser.laserType == LaserType::UV) {
        const bool yag = laser.laserType == LaserType::YAG;
        const bool fps = yag ? laser.yagPar.fpsEnable : laser.uvPar.fpsEnable;
        if (fps) {
            cmd->setBit(0, 1, true);
            cmd->setBit(0, 2, yag ? laser.yagPar.fpsEndOpenPwm : laser.uvPar.fpsEndOpenPwm);
            cmd->setWord(6, static_cast<uint16_t>(yag ? laser.yagPar.fpsTime : laser.uvPar.fpsTime));
        }
    }
    queue(std::move(cmd));
}

void Executor7::sendLightOnDelay(const param::PenParam& pen)
{
    auto cmd = laserCmd(LaserCode::LightOnDelay, 8);
    cmd->setWord(0, static_cast<uint16_t>(pen.openBehind));
    cmd->setWord(2, static_cast<uint16_t>(pen.openDelay));
    queue(std::move(cmd));
}

void Executor7::sendMOSignal(bool on, uint16_t time)
{
    auto cmd = laserCmd(LaserCode::MO, 8);
    cmd->setByte(0, on);
    cmd->setWord(2, time);
    queue(std::move(cmd));
}

void Executor7::sendAPSignal(bool on) { queue(flagCmd(LaserCode::AP, on)); }

void Executor7::sendPRRSignal(LaserType type, float frequency, float factor)
{
    if (!isFiberFamily(type))
        return;
    const auto v = frequency > 0 ? static_cast<uint32_t>(card::nearest(48000.0 / double(frequency) * double(factor))) : 0u;
    auto cmd = laserCmd(LaserCode::PRR, 12);
    cmd->setWord(0, static_cast<uint16_t>(std::min<uint32_t>(v, 0xFFFF)));
    cmd->setInt24(2, std::min<uint32_t>(v, 0xFFFFFF));
    queue(std::move(cmd));
}

void Executor7::sendFiberPower(LaserType type, float, float, uint16_t power, uint16_t waitTime)
{
    if (!isFiberFamily(type))
        return;
    auto cmd = laserCmd(LaserCode::FiberPower, 10);
    cmd->setWord(0, static_cast<uint16_t>(uint32_t(power) * 65535u / 100u));
    cmd->setByte(2, 1);
    cmd->setWord(4, waitTime);
    queue(std::move(cmd));
}

void Executor7::sendPWMSignal(const param::LaserParam& laser, float frequency, float pulseWidth, bool a, bool b)
{
    auto cmd = laserCmd(LaserCode::PWM, 30);
    const bool enabled = pwmEnabled(laser);
    uint8_t flags = static_cast<uint8_t>((enabled ? 1u : 0u) | (b ? 8u : 0u));
    uint32_t period = 0, start = 0, width = 0, step = 0;
    if (enabled) {
        period = card::periodTicks(frequency);
        width = widthTicks(pulseWidth);
        const LaserType type = laser.laserType;
        const bool inverse = (type == LaserType::YAG && laser.yagPar.pwmPulseInverse) ||
                             (type == LaserType::UV && laser.uvPar.pwmPulseInverse);
        if (inverse) {
            // The card takes the off time of the period instead of the pulse.
            const float p = 1000.0f / frequency;
            float off = p - pulseWidth;
            if (off >= p)
                off = p - 1.0f;
            else if (off <= 0)
                off = 1.0f;
            width = widthTicks(off);
        } else if (type == LaserType::CO2 && laser.co2Par.fpsEnable) {
            if (a)
                flags |= 4u;
            const auto share = [period](float percent) {
                return static_cast<uint32_t>(double(static_cast<float>(period) * percent) / 100.0);
            };
            start = share(laser.co2Par.fpsStartPower);
            step = share(laser.co2Par.fpsPowerStep);
            start = std::min(start, width);
        }
    }
    fillPwm(*cmd, flags, period, start, width, step);
    queue(std::move(cmd));
}

void Executor7::sendPWM2Signal(const param::LaserParam& laser, float frequency, float pulseWidth, bool, bool b)
{
    auto cmd = laserCmd(LaserCode::PWM2, 30);
    const bool enabled = laser.laserType == LaserType::QCW && laser.qcwPar.pwm2Enable;
    const auto flags = static_cast<uint8_t>((enabled ? 1u : 0u) | (b ? 8u : 0u));
    fillPwm(*cmd, flags, enabled ? card::periodTicks(frequency) : 0, 0, enabled ? widthTicks(pulseWidth) : 0, 0);
    queue(std::move(cmd));
}

namespace {

std::unique_ptr<OrvCmd> analogueCmd(LaserCode code, uint16_t percent, bool a, bool b)
{
    auto cmd = laserCmd(code, 20);
    cmd->setWord(2, static_cast<uint16_t>(card::nearest(percent * 40.95)));
    cmd->setBit(6, 0, percent != 0);
    cmd->setBit(6, 1, a);
    cmd->setBit(6, 2, b);
    return cmd;
}

} // namespace

void Executor7::sendDASignal(uint16_t percent, bool a, bool b) { queue(analogueCmd(LaserCode::DA, percent, a, b)); }

void Executor7::sendDA2Signal(uint16_t percent, bool a, bool b) { queue(analogueCmd(LaserCode::DA2, percent, a, b)); }

void Executor7::sendMOPALaser(uint16_t pulseWidth)
{
    if (pulseWidth == lastMopaPulse)
        return;
    lastMopaPulse = pulseWidth;
    auto cmd = laserCmd(LaserCode::MOPA, 8);
    cmd->setWord(0, kMopaMarker);
    cmd->setWord(2, pulseWidth);
    queue(std::move(cmd));
}

void Executor7::sendLaserEffectTime(uint16_t time)
{
    auto cmd = laserCmd(LaserCode::EffectTime, 6);
    cmd->setWord(0, time);
    queue(std::move(cmd));
}

void Executor7::sendDA1SISD(DASISDPara para) { queue(sisd16Cmd(LaserCode::DA1SISD, para)); }

void Executor7::sendDA2SISD(DASISDPara para) { queue(sisd16Cmd(LaserCode::DA2SISD, para)); }

void Executor7::sendPowerSISD(PowerSISDPara para) { queue(sisd16Cmd(LaserCode::PowerSISD, para)); }

void Executor7::sendPWM1SISD(PWMSISDPara para) { queue(sisd32Cmd(LaserCode::PWM1SISD, para)); }

void Executor7::sendPWM2SISD(PWMSISDPara para) { queue(sisd32Cmd(LaserCode::PWM2SISD, para)); }

} // namespace executor
