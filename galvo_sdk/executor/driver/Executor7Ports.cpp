#include "executor/driver/Executor7.h"

#include "driver/CardUnits.h"

namespace executor {

namespace {

enum class PortCode : uint16_t {
    HardwareBlock = 0x0202,
    OutputsQueued = 0x0228,
    GpoQueued = 0x0229,
    MarkInport = 0x0290,
    InputFilter = 0xAA20,
    OutputsNow = 0xAA22,
    GpoNow = 0xAA23,
    SoftTrigger = 0xAA30,
};

constexpr uint32_t kPortCount = 32;

// Variable form; without the header, bytes 2-3 stay zero as the exchanged records want.
std::unique_ptr<OrvCmd> portCmd(PortCode code, uint16_t totalLength, bool header = true)
{
    auto cmd = std::make_unique<OrvCmd>(static_cast<uint16_t>(code), false);
    cmd->setDataLength(static_cast<uint16_t>(totalLength - 4), header);
    return cmd;
}

// A mask and level pair as the card's two port words.
std::unique_ptr<OrvCmd> maskCmd(PortCode code, uint32_t mask, uint32_t levels)
{
    auto cmd = portCmd(code, 12);
    cmd->setDWordLowFirst(0, mask);
    cmd->setDWordLowFirst(4, levels);
    return cmd;
}

// Bytes swapped inside each 16-bit half: 0x12345678 becomes 0x34127856.
uint32_t swapHalves(uint32_t v) { return (v & 0xFF00FF00u) >> 8 | (v & 0x00FF00FFu) << 8; }

param::GpoPar pulseOf(uint32_t port, bool level, uint32_t pulseTime)
{
    param::GpoPar gpo;
    gpo.bEnable = true;
    gpo.index = static_cast<int32_t>(port);
    gpo.bLevel = level;
    gpo.outTime = pulseTime;
    gpo.delayMode = param::GpoDelayMode::ByTime;
    gpo.delayValue = 0;
    return gpo;
}

} // namespace

bool Executor7::setOutPortStateAll(uint32_t mask, uint32_t levels)
{
    const uint8_t hi = devInfo.sysInfo.boardCodeHi, lo = devInfo.sysInfo.boardCodeLo;
    if ((hi == 0x15 && lo == 0x79) || (hi == 0x17 && lo == 0x00)) {
        mask = swapHalves(mask);
        levels = swapHalves(levels);
    }
    OrvCmd cmd(static_cast<uint16_t>(PortCode::OutputsNow), true);
    cmd.setDWordLowFirst(0, mask);
    cmd.setDWordLowFirst(4, levels);
    std::vector<uint8_t> reply;
    return exchange(cmd, reply);
}

void Executor7::sendOutPortStateAll(uint32_t mask, uint32_t levels) { queue(maskCmd(PortCode::OutputsQueued, mask, levels)); }

bool Executor7::setOutPortState(uint32_t port, bool level, uint32_t pulseTime)
{
    const uint32_t bit = 1u << (port % kPortCount);
    if (pulseTime == 0)
        return setOutPortStateAll(bit, level ? bit : 0);
    return setGpoPar(pulseOf(port, level, pulseTime));
}

void Executor7::sendOutPortState(uint32_t port, bool level, uint32_t pulseTime)
{
    const uint32_t bit = 1u << (port % kPortCount);
    if (pulseTime == 0)
        queue(maskCmd(PortCode::OutputsQueued, bit, level ? bit : 0));
    else
        sendGpoPar(pulseOf(port, level, pulseTime));
}

// The output action: flags, port, delay (µs by time, galvo units by distance) and hold time in µs.
std::unique_ptr<OrvCmd> Executor7::gpoCmd(const param::GpoPar& gpo, bool now) const
{
    auto cmd = portCmd(now ? PortCode::GpoNow : PortCode::GpoQueued, 16, !now);
    const bool byTime = gpo.delayMode == param::GpoDelayMode::ByTime;
    cmd->setBit(0, 0, gpo.bEnable);
    cmd->setBit(0, 1, byTime);
    cmd->setBit(0, 2, gpo.bLevel);
    cmd->setByte(2, static_cast<uint8_t>(gpo.index));
    const uint32_t delay = byTime ? gpo.delayValue * 1000u
                                  : static_cast<uint32_t>(card::nearestf(static_cast<float>(gpo.delayValue) * galvoScale));
    cmd->setDWord(4, delay);
    cmd->setDWord(8, gpo.outTime * 1000u);
    return cmd;
}

bool Executor7::setGpoPar(param::GpoPar gpo)
{
    auto cmd = gpoCmd(gpo, true);
    std::vector<uint8_t> reply;
    return exchange(*cmd, reply);
}

void Executor7::sendGpoPar(param::GpoPar gpo) { queue(gpoCmd(gpo, false)); }

void Executor7::sendHardwareBlock(uint32_t input, bool on)
{
    const uint32_t bit = 1u << (input % kPortCount);
    queue(maskCmd(PortCode::HardwareBlock, bit, on ? bit : 0));
}

void Executor7::sendMarkInport(uint32_t first, uint32_t second, uint16_t third, bool flag)
{
    auto cmd = portCmd(PortCode::MarkInport, 16);
    cmd->setDWordLowFirst(0, first);
    cmd->setDWordLowFirst(4, second);
    cmd->setWord(8, third);
    cmd->setBit(10, 0, flag);
    queue(std::move(cmd));
}

bool Executor7::setSoftTiggerMark()
{
    OrvCmd cmd(static_cast<uint16_t>(PortCode::SoftTrigger), true);
    return exchangeAccepted(cmd);
}

bool Executor7::setGpiFilter(uint32_t input, uint32_t time)
{
    if (input >= kPortCount)
        return false;
    OrvCmd cmd(static_cast<uint16_t>(PortCode::InputFilter), true);
    cmd.setDWordLowFirst(0, 1u << input);
    cmd.setDWord(4, time);
    return exchangeAccepted(cmd);
}

} // namespace executor
