#include "executor/driver/Executor7.h"

namespace executor {

namespace {

enum class AxesCode : uint16_t {
    LinkageXYZR = 0x0401,
    LinkageABCD = 0x0402,
    LinkageParam = 0x0403,
    EnableAxisQueued = 0x0404,
    XYZRToZero = 0x040A,
    ABCDToZero = 0x040B,
    LinkageZeroTime = 0x040C,
    ClearPulse = 0xAA46,
    LinkageStopParam = 0xAA47,
    LinkageStop = 0xAA48,
    Config = 0xAA49,
    EnableAxis = 0xAA4A,
    Handwheel = 0xAA50,
    SweepChannel = 0xAAB8,
};

constexpr double kLinkageTick = 20.8333;  // microseconds per linkage time unit
constexpr size_t kAxisBits = 8;

std::unique_ptr<OrvCmd> axesCmd(AxesCode code, uint16_t totalLength)
{
    auto cmd = std::make_unique<OrvCmd>(static_cast<uint16_t>(code), false);
    cmd->setDataLength(static_cast<uint16_t>(totalLength - 4));
    return cmd;
}

OrvCmd axesSetting(AxesCode code) { return OrvCmd(static_cast<uint16_t>(code), true); }

void putBits(OrvCmd& cmd, uint16_t offset, const std::array<bool, kAxisBits>& bits)
{
    for (size_t i = 0; i < kAxisBits; ++i)
        cmd.setBit(offset, static_cast<uint8_t>(i), bits[i]);
}

std::array<param::AxisMoveZeroParam, 4> asZeroParams(const param::AxisMoveParam (&p)[4])
{
    std::array<param::AxisMoveZeroParam, 4> axes{};
    for (size_t i = 0; i < 4; ++i)
        axes[i] = {p[i].value, p[i].bEnable, 0};
    return axes;
}

} // namespace

// The four values, the enable bits and, for a return to zero, the mode bits.
void Executor7::sendLinkage(uint16_t code, const std::array<param::AxisMoveZeroParam, 4>& axes, bool withModes)
{
    auto cmd = std::make_unique<OrvCmd>(code, false);
    cmd->setDataLength(18);
    for (size_t i = 0; i < 4; ++i) {
        cmd->setDWord(static_cast<uint16_t>(4 * i), static_cast<uint32_t>(axes[i].value));
        cmd->setBit(16, static_cast<uint8_t>(i), axes[i].bEnable);
        if (withModes)
            cmd->setBit(17, static_cast<uint8_t>(i), axes[i].mode == 1);
    }
    queue(std::move(cmd));
}

void Executor7::sendAxisLinkageXYZR(param::AxisMoveParam p1, param::AxisMoveParam p2, param::AxisMoveParam p3,
                                    param::AxisMoveParam p4)
{
    sendLinkage(uint16_t(AxesCode::LinkageXYZR), asZeroParams({p1, p2, p3, p4}), false);
}

void Executor7::sendAxisLinkageABCD(param::AxisMoveParam p1, param::AxisMoveParam p2, param::AxisMoveParam p3,
                                    param::AxisMoveParam p4)
{
    sendLinkage(uint16_t(AxesCode::LinkageABCD), asZeroParams({p1, p2, p3, p4}), false);
}

void Executor7::sendAxisLinkageXYZRToZero(param::AxisMoveZeroParam p1, param::AxisMoveZeroParam p2,
                                          param::AxisMoveZeroParam p3, param::AxisMoveZeroParam p4)
{
    sendLinkage(uint16_t(AxesCode::XYZRToZero), {p1, p2, p3, p4}, true);
}

void Executor7::sendAxisLinkageABCDToZero(param::AxisMoveZeroParam p1, param::AxisMoveZeroParam p2,
                                          param::AxisMoveZeroParam p3, param::AxisMoveZeroParam p4)
{
    sendLinkage(uint16_t(AxesCode::ABCDToZero), {p1, p2, p3, p4}, true);
}

void Executor7::sendAxisLinkageParam(const param::AxisLinkageParam& linkage)
{
    auto cmd = axesCmd(AxesCode::LinkageParam, 14);
    cmd->setDWord(0, static_cast<uint32_t>(double(linkage.time) / kLinkageTick));
    cmd->setBit(4, 0, linkage.bFlag0);
    cmd->setBit(4, 1, linkage.bFlag1);
    cmd->setBit(4, 2, linkage.bFlag2);
    cmd->setWord(6, linkage.value1);
    cmd->setWord(8, linkage.value2);
    queue(std::move(cmd));
}

void Executor7::sendAxisLinkageToZeroTime(unsigned time)
{
    auto cmd = axesCmd(AxesCode::LinkageZeroTime, 8);
    cmd->setDWord(0, static_cast<uint32_t>(double(time) / kLinkageTick));
    queue(std::move(cmd));
}

void Executor7::sendEnableAxis(const param::AxisEnableParam& enable)
{
    auto cmd = axesCmd(AxesCode::EnableAxisQueued, 8);
    putBits(*cmd, 0, enable.enable);
    putBits(*cmd, 2, enable.enable2);
    queue(std::move(cmd));
}

bool Executor7::setEnableAxis(const param::AxisEnableParam& enable)
{
    OrvCmd cmd = axesSetting(AxesCode::EnableAxis);
    putBits(cmd, 0, enable.enable);
    putBits(cmd, 2, enable.enable2);
    return exchangeAccepted(cmd);
}

bool Executor7::setClearAxisPulse(const param::AxisClearParam& clear)
{
    OrvCmd cmd = axesSetting(AxesCode::ClearPulse);
    putBits(cmd, 0, clear.clear);
    return exchangeAccepted(cmd);
}

bool Executor7::setAxisLinkageStopParam(const param::AxisStopParam& stop)
{
    OrvCmd cmd(static_cast<uint16_t>(AxesCode::LinkageStopParam), false);
    cmd.setDataLength(18, false);  // bytes 2-5 stay zero
    for (size_t i = 0; i < kAxisBits; ++i)
        cmd.setWord(static_cast<uint16_t>(2 + 2 * i), stop.value[i]);
    return exchangeAccepted(cmd);
}

bool Executor7::setAxisLinkageStop()
{
    OrvCmd cmd = axesSetting(AxesCode::LinkageStop);
    return exchangeAccepted(cmd);
}

bool Executor7::setAxisConfig(const param::AxisConfigParam& config)
{
    OrvCmd cmd = axesSetting(AxesCode::Config);
    for (uint16_t g = 0; g < 4; ++g)
        putBits(cmd, g, config.config[g]);
    return exchangeAccepted(cmd);
}

bool Executor7::setHandwheelParam(bool enable, unsigned value)
{
    OrvCmd cmd = axesSetting(AxesCode::Handwheel);
    cmd.setBit(0, 0, enable);
    cmd.setDWord(1, value);
    return exchangeAccepted(cmd);
}

bool Executor7::setSwitchSweepChannel(bool on)
{
    OrvCmd cmd = axesSetting(AxesCode::SweepChannel);
    cmd.setBit(0, 0, on);
    return exchangeAccepted(cmd);
}

} // namespace executor
