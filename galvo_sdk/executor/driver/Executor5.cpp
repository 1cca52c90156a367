#include "executor/driver/Executor5.h"

#include "driver/FixedRecord.h"

namespace executor {

namespace {

using param::LaserType;

enum class ListCode5 : uint16_t {
    RedSignal = 0x0171,
    HardwareBlock = 0x0202,
    CountOnce = 0x0205,
    LightOnDelay = 0x0208,
    LenKind = 0x0211,
    LenResolution = 0x0212,
    PortPara = 0x0213,
    MoveAbs = 0x0241,
    MoveRel = 0x0242,
    LineAbs = 0x0243,
    LineRel = 0x0244,
    ReMarkStart = 0x2F90,  // also marking on an input
    ReMarkEnd = 0x2F92,
};

constexpr uint32_t kDelayUnits5 = 65535;  // the longest wait one zero jump carries
constexpr int kReplyBytes5 = 256;

std::unique_ptr<OrvCmd> listCmd5(ListCode5 code) { return fixed::make(static_cast<uint16_t>(code)); }

uint8_t laserKindCode5(LaserType type)
{
    switch (type) {
    case LaserType::CO2:
    case LaserType::QCW: return 0x22;
    case LaserType::YAG: return 0x33;
    case LaserType::MOPA: return 0x11;
    case LaserType::UV: return 0x44;
    case LaserType::SPI: return 0x55;
    default: return 0x00;
    }
}

int32_t masterOnTime5(const param::LaserParam& laser)
{
    switch (laser.laserType) {
    case LaserType::YAG: return laser.yagPar.moOnTime;
    case LaserType::UV: return laser.uvPar.moOnTime;
    case LaserType::Fiber: return laser.fiberPar.moOnTime;
    case LaserType::MOPA: return laser.mopaPar.moOnTime;
    default: return 0;
    }
}

bool pulseInverted5(const param::LaserParam& laser)
{
    if (laser.laserType == LaserType::YAG)
        return laser.yagPar.pwmPulseInverse;
    if (laser.laserType == LaserType::UV)
        return laser.uvPar.pwmPulseInverse;
    return false;
}

bool exchangesXY5(const param::GalvoParam& galvo, param::MarkType markType)
{
    const bool flyMark = markType >= 100 && markType <= 199;
    const bool flip = galvo.bUseCorFile ? galvo.calPar.nXYFlip != 0 : galvo.bXYFlip;
    return galvo.corType == param::GalvoCorType::Lens && !flyMark && flip;
}

} // namespace

bool Executor5::exchangeNow(OrvCmd& cmd, std::vector<uint8_t>* replyOut, bool checkCmd, int* received)
{
    std::vector<uint8_t> reply;
    const bool ok = exchange(cmd, reply, checkCmd, kReplyBytes5, received);
    if (replyOut)
        *replyOut = std::move(reply);
    return ok;
}

bool Executor5::exchangeCode(uint16_t code)
{
    OrvCmd cmd(code, true);
    return exchangeNow(cmd);
}

bool Executor5::setRedSignal(bool on)
{
    OrvCmd cmd(static_cast<uint16_t>(ListCode5::RedSignal), true);
    fixed::word(cmd, 2, on ? 1 : 0);
    return exchangeNow(cmd);
}

void Executor5::sendLenPara(const param::LmcParam& lmc, bool redLight, MarkType markType)
{
    const param::LaserParam& laser = lmc.laserParam;
    auto kind = listCmd5(ListCode5::LenKind);
    fixed::byte(*kind, 2, laserKindCode5(laser.laserType));
    fixed::byte(*kind, 3, redLight ? 0x22 : markType == 100 ? 0x11 : 0);
    fixed::bit(*kind, 4, 0, true);
    fixed::bit(*kind, 4, 1, pulseInverted5(laser));
    fixed::bit(*kind, 4, 3, exchangesXY5(lmc.galvoParam, markType));
    fixed::word(*kind, 6, static_cast<uint32_t>(masterOnTime5(laser)));
    queue(std::move(kind));

    const auto resolution = static_cast<uint32_t>(lmc.galvoParam.nResolution);
    auto range = listCmd5(ListCode5::LenResolution);
    fixed::word(*range, 6, resolution);
    fixed::word(*range, 8, resolution);
    fixed::byte(*range, 10, resolution >> 16);
    fixed::byte(*range, 11, resolution >> 16);
    queue(std::move(range));
}

void Executor5::sendPortPara(const param::IOParam& io)
{
    auto cmd = listCmd5(ListCode5::PortPara);
    fixed::byte(*cmd, 7, static_cast<uint32_t>(io.triggerMarkGpi.index));
    queue(std::move(cmd));
}

void Executor5::sendLightOnDelay(const param::PenParam& pen)
{
    auto cmd = listCmd5(ListCode5::LightOnDelay);
    fixed::word(*cmd, 2, static_cast<uint32_t>(pen.openBehind));
    fixed::word(*cmd, 4, static_cast<uint32_t>(pen.openDelay));
    queue(std::move(cmd));
}

void Executor5::sendDelayTime(uint32_t time)
{
    const auto wait = [this](uint32_t word5) {
        auto cmd = listCmd5(ListCode5::MoveRel);
        fixed::word(*cmd, 2, 1);
        fixed::word(*cmd, 10, word5);
        queue(std::move(cmd));
    };
    for (uint32_t i = 0; i < time / kDelayUnits5; ++i)
        wait(kDelayUnits5 - 1);
    if (const uint32_t rest = time % kDelayUnits5; rest != 0)
        wait(rest - 1);
}

// Word 1 is at least 1 unless a relative jump goes nowhere; only the low 24 bits of x and y go.
uint32_t Executor5::sendGalvo(uint16_t code, PointI point, uint16_t a, uint16_t b, bool relative)
{
    uint16_t first = a;
    if (a == 0 && (!relative || point.x != 0 || point.y != 0))
        first = 1;
    auto cmd = fixed::make(code);
    const auto x = static_cast<uint32_t>(point.x), y = static_cast<uint32_t>(point.y);
    fixed::word(*cmd, 2, first);
    fixed::word(*cmd, 4, x);
    fixed::word(*cmd, 6, y);
    fixed::byte(*cmd, 8, x >> 16);
    fixed::byte(*cmd, 9, y >> 16);
    fixed::word(*cmd, 10, b);
    queue(std::move(cmd));
    return uint32_t(first) + b;
}

uint32_t Executor5::sendMoveToAbs(PointI point, uint16_t a, uint16_t b)
{
    return sendGalvo(static_cast<uint16_t>(ListCode5::MoveAbs), point, a, b, false);
}

uint32_t Executor5::sendMoveToRel(PointI step, uint16_t a, uint16_t b)
{
    return sendGalvo(static_cast<uint16_t>(ListCode5::MoveRel), step, a, b, true);
}

uint32_t Executor5::sendLineToAbs(PointI point, uint16_t a, uint16_t b)
{
    return sendGalvo(static_cast<uint16_t>(ListCode5::LineAbs), point, a, b, false);
}

uint32_t Executor5::sendLineToRel(PointI step, uint16_t a, uint16_t b)
{
    return sendGalvo(static_cast<uint16_t>(ListCode5::LineRel), step, a, b, true);
}

void Executor5::sendCountOnce() { queue(listCmd5(ListCode5::CountOnce)); }

// A re-mark bracket exists only on boards that support it; elsewhere nothing is sent.
bool Executor5::bracket(uint16_t code, bool open)
{
    if (!devInfo.sysInfo.reMarkSupported)
        return true;
    queue(fixed::make(code));
    exeCurCmd(true);
    reMarking = open;
    return true;
}

bool Executor5::sendReMarkStart() { return bracket(static_cast<uint16_t>(ListCode5::ReMarkStart), true); }

bool Executor5::sendReMarkEnd() { return bracket(static_cast<uint16_t>(ListCode5::ReMarkEnd), false); }

void Executor5::sendMarkInport(uint32_t a, uint32_t b, uint16_t c, bool d)
{
    auto cmd = listCmd5(ListCode5::ReMarkStart);
    fixed::word(*cmd, 2, a);
    fixed::word(*cmd, 4, b);
    fixed::word(*cmd, 6, c);
    fixed::byte(*cmd, 8, d ? 1 : 0);
    queue(std::move(cmd));
}

void Executor5::sendHardwareBlock(uint32_t, bool) { queue(listCmd5(ListCode5::HardwareBlock)); }

} // namespace executor
