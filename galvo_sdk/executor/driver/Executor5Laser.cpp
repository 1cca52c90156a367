#include "executor/driver/Executor5.h"

#include "driver/CardUnits.h"
#include "driver/FixedRecord.h"
#include "utils/thread/Thread.h"

#include <algorithm>
#include <cmath>

namespace executor {

namespace {

using param::LaserType;

enum class LaserCode5 : uint16_t {
    SerialText = 0x01A0,
    SerialSend = 0x01A1,
    SerialMode = 0x01A2,
    MopaWidth = 0x0206,
    Analogue = 0x0207,
    FiberPower = 0x0210,
    Co2Preion = 0x0217,
    FirstPulse = 0x0218,
    MasterOff = 0x0280,
    MasterOn = 0x0281,
    SpiPower = 0x02A0,
};

constexpr int kSerialBoard5 = 11;  // the only sub-type whose laser takes a serial mode
constexpr uint32_t kSerialPauseMs5 = 200;
constexpr double kAnalogueFull5 = 40.95;  // 4095 at 100 %
constexpr double kTicksPerMicrosecond50 = 50.0;

std::unique_ptr<OrvCmd> laserCmd5(LaserCode5 code) { return fixed::make(static_cast<uint16_t>(code)); }

uint32_t analogue5(double percent) { return static_cast<uint32_t>(card::nearest(percent * kAnalogueFull5)); }

} // namespace

void Executor5::sendCO2PreionFPS(const param::LaserParam& laser, float frequency, float power)
{
    auto cmd = laserCmd5(LaserCode5::Co2Preion);
    if (laser.laserType == LaserType::CO2) {
        const param::LaserParamCO2& co2 = laser.co2Par;
        fixed::bit(*cmd, 2, 0, co2.preionEnable);
        fixed::bit(*cmd, 2, 1, co2.fpsEnable);
        fixed::word(*cmd, 4, card::periodTicks(co2.preionFreq));
        fixed::word(*cmd, 6, static_cast<uint32_t>(card::nearest(co2.preionPw * card::kTicksPerMicrosecond)));
        const uint32_t period = card::periodTicks(frequency);
        const float start = std::min(float(calcPower(co2.powerMap.data(), power)), co2.fpsStartPower);
        fixed::word(*cmd, 8, static_cast<uint32_t>(std::trunc(double(start) * period / 100.0)));
        fixed::word(*cmd, 10, static_cast<uint32_t>(std::trunc(period * double(co2.fpsPowerStep) / 100.0)));
    }
    queue(std::move(cmd));
}

void Executor5::sendPreionFPS(const param::LaserParam& laser)
{
    bool enabled = false, endOpen = false;
    int32_t time = 0;
    if (laser.laserType == LaserType::UV)
        enabled = laser.uvPar.fpsEnable, endOpen = laser.uvPar.fpsEndOpenPwm, time = laser.uvPar.fpsTime;
    else if (laser.laserType == LaserType::YAG)
        enabled = laser.yagPar.fpsEnable, endOpen = laser.yagPar.fpsEndOpenPwm, time = laser.yagPar.fpsTime;
    if (!enabled)
        return;
    auto cmd = laserCmd5(LaserCode5::FirstPulse);
    fixed::byte(*cmd, 2, endOpen ? 3 : 7);
    fixed::word(*cmd, 3, static_cast<uint32_t>(time));
    queue(std::move(cmd));
}

void Executor5::sendMOSignal(bool on, uint16_t) { queue(laserCmd5(on ? LaserCode5::MasterOn : LaserCode5::MasterOff)); }

void Executor5::sendSpiPower(uint16_t power1, uint16_t power2, uint16_t a, uint16_t b, bool c)
{
    auto cmd = laserCmd5(LaserCode5::SpiPower);
    fixed::word(*cmd, 2, analogue5(power1));
    fixed::word(*cmd, 4, analogue5(power2));
    fixed::byte(*cmd, 6, a);
    fixed::byte(*cmd, 7, b);
    fixed::byte(*cmd, 9, c ? 1 : 0);
    queue(std::move(cmd));
}

void Executor5::sendFiberPower(param::LaserType type, float frequency, float pulseWidth, uint16_t power, uint16_t waitTime)
{
    int64_t width = 0, period = 0;
    if (type == LaserType::QCW) {  // a source on a 50 MHz clock
        width = card::nearestf(pulseWidth * float(kTicksPerMicrosecond50) + 0.01f);
        period = card::nearestf(50000.0f / frequency - 1.0f);
    } else {
        width = card::nearestf(pulseWidth * float(card::kTicksPerMicrosecond));
        period = card::nearestf(48000.0f / frequency);
    }
    auto cmd = laserCmd5(LaserCode5::FiberPower);
    fixed::word(*cmd, 5, static_cast<uint32_t>(period));
    fixed::word(*cmd, 7, static_cast<uint32_t>(width));
    fixed::byte(*cmd, 9, uint32_t(power) * 255u / 100u);
    fixed::word(*cmd, 10, waitTime);
    queue(std::move(cmd));
}

void Executor5::sendDASignal(uint16_t percent, bool, bool)
{
    auto cmd = laserCmd5(LaserCode5::Analogue);
    fixed::word(*cmd, 2, analogue5(percent));
    queue(std::move(cmd));
}

void Executor5::sendMOPALaser(uint16_t pulseWidth)
{
    if (pulseWidth == lastMopaPulse)
        return;
    lastMopaPulse = pulseWidth;
    auto cmd = laserCmd5(LaserCode5::MopaWidth);
    fixed::byte(*cmd, 2, 0xA5);
    fixed::byte(*cmd, 3, 0x01);
    fixed::word(*cmd, 4, pulseWidth);
    queue(std::move(cmd));
}

// The laser's serial mode is set by a text through the card; every step runs even after a failure.
bool Executor5::setSPIMode(uint8_t mode)
{
    if (devInfo.boardSubType != kSerialBoard5)
        return true;
    OrvCmd open(static_cast<uint16_t>(LaserCode5::SerialMode), true);
    fixed::byte(open, 2, 0x80);
    fixed::byte(open, 3, 0x80);
    const bool opened = exchangeNow(open);
    utils::Thread::sleep(kSerialPauseMs5);
    OrvCmd text(static_cast<uint16_t>(LaserCode5::SerialText), true);
    const uint8_t line[6] = {'S', 'M', ' ', static_cast<uint8_t>('0' + mode), '\r', '\n'};
    fixed::byte(text, 2, sizeof line);
    for (unsigned i = 0; i < sizeof line; ++i)
        fixed::byte(text, 4 + i, line[i]);
    const bool written = exchangeNow(text);
    const bool sent = exchangeCode(static_cast<uint16_t>(LaserCode5::SerialSend));
    utils::Thread::sleep(kSerialPauseMs5);
    const bool closed = exchangeCode(static_cast<uint16_t>(LaserCode5::SerialMode));
    return opened && written && sent && closed;
}

} // namespace executor
