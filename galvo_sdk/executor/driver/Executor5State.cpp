#include "executor/driver/Executor5.h"

#include "driver/ExecutorModule.h"
#include "driver/FixedRecord.h"

#include <optional>

namespace executor {

namespace {

enum class StateCode5 : uint16_t {
    BaseState = 0x0101,
    ExtState = 0x0103,
    Run = 0x0104,
    Reset = 0x0105,
    ClearCache = 0x0106,
    Ready = 0x0107,
    ResetCount = 0x010D,
    FpgaVersion = 0x0110,
    Offline = 0x0118,
    SoftTrigger = 0x0120,
    Pause = 0x0125,
    BoardMode = 0x0140,
    ModeSwitch = 0x0141,
};

constexpr uint16_t kBootAnswer5 = 0x55AA;
constexpr uint16_t kAppAnswer5 = 0xAA55;
constexpr uint16_t kUnknownCommand5 = 0xFFFF;
constexpr uint8_t kPauseOn5 = 0x55;

bool replyBit5(uint8_t byte, int n) { return (byte >> n) & 1u; }

uint16_t replyWord5(const std::vector<uint8_t>& r, size_t at) { return static_cast<uint16_t>(r[at] << 8 | r[at + 1]); }

uint32_t replyDword5(const std::vector<uint8_t>& r, size_t at)
{
    return uint32_t(r[at]) << 24 | uint32_t(r[at + 1]) << 16 | uint32_t(r[at + 2]) << 8 | r[at + 3];
}

// A board kind as its FPGA version A.B.C.D tells it: the sub-type (none: kept) and the features
// it adds.
struct BoardKind5 {
    std::optional<int> subType;
    bool reMark = false, ext = false, large = false;
};

BoardKind5 fiveFiveKind5(int c, int d)
{
    if (d == 1)
        return c >= 90 && c <= 100 ? BoardKind5{13, true} : BoardKind5{2};
    if (d == 12) {
        if (c < 70)
            return {4, false, c >= 33};
        return {3, false, c >= 73};
    }
    if (d == 13)
        return c > 118 ? BoardKind5{5, false, false, true} : BoardKind5{4, false, true, true};
    return {2};
}

BoardKind5 fiveKind5(int b, int c, int d)
{
    switch (b) {
    case 0: return {c > 19 ? 1 : 0};
    case 2: return {1};
    case 5: return fiveFiveKind5(c, d);
    case 6: return d == 14 ? BoardKind5{6, false, true, true} : BoardKind5{6};
    case 7: return c >= 1 && c <= 99 ? BoardKind5{14, true} : BoardKind5{};
    case 8:
        if (d == 16)
            return {7, false, true};
        return d == 17 ? BoardKind5{8, false, true, true} : BoardKind5{};
    case 9: return d == 19 ? BoardKind5{16} : BoardKind5{12, true};
    case 10: return d == 1 ? BoardKind5{17} : BoardKind5{};
    case 11: return d == 1 ? BoardKind5{9, false, true, true} : BoardKind5{};
    case 16: return {12, true, false, true};
    case 17: return {10};
    case 18: return {13, true, false, true};
    default: return {0};
    }
}

BoardKind5 kindOf5(int a, int b, int c, int d)
{
    if (a == 7)
        return b == 5 && c <= 9 ? BoardKind5{11} : BoardKind5{};
    if (a == 8)
        return {18};
    if (a == 5)
        return fiveKind5(b, c, d);
    return {};
}

} // namespace

bool Executor5::getDevType(BOARD_TYPE& type, BOARD_TYPE_SUB& subType, DevSysInfo& info)
{
    OrvCmd cmd(static_cast<uint16_t>(StateCode5::FpgaVersion), true);
    std::vector<uint8_t> r;
    if (!exchangeNow(cmd, &r))
        return false;
    info.boardCodeHi = info.boardCodeLo = 0;
    for (size_t i = 0; i < 4; ++i)
        info.fpgaVersion[i] = r[2 + i];
    utils::Logger(utils::LogLevel::Info, kDriverModule, "GetSSVersion FPGA:%d.%d.%d.%d", r[2], r[3], r[4], r[5]);
    type = BOARD_TYPE_5;
    const BoardKind5 kind = kindOf5(r[2], r[3], r[4], r[5]);
    if (kind.subType)
        subType = *kind.subType;
    // Features are only ever added.
    info.reMarkSupported = info.reMarkSupported || kind.reMark;
    info.extFeature = info.extFeature || kind.ext;
    info.largeCommands = info.largeCommands || kind.large;
    return true;
}

BoardMode Executor5::getBoardMode()
{
    if (isVirtual())
        return BoardMode::Application;
    OrvCmd cmd(static_cast<uint16_t>(StateCode5::BoardMode), true);
    fixed::word(cmd, 10, 1);
    std::vector<uint8_t> r;
    if (!exchangeNow(cmd, &r))
        return BoardMode::NoAnswer;
    const uint16_t answer = replyWord5(r, 10);
    if (answer == kBootAnswer5)
        return BoardMode::Boot;
    if (answer == kAppAnswer5)
        return BoardMode::Application;
    return replyBit5(r[2], 0) ? BoardMode::Application : BoardMode::Boot;
}

// One record switches between boot and application mode.
bool Executor5::setBootMode()
{
    OrvCmd cmd(static_cast<uint16_t>(StateCode5::ModeSwitch), true);
    fixed::byte(cmd, 2, 0x55);
    fixed::byte(cmd, 3, 0xD5);
    return exchangeNow(cmd);
}

bool Executor5::setAppMode() { return setBootMode(); }

bool Executor5::getDevHeartState(uint16_t&, bool& alive)
{
    DevBaseState state;
    const bool ok = getDevState(state, true);
    alive = state.bConnected;
    return ok;
}

bool Executor5::getDevState(DevBaseState& state, bool refresh)
{
    const bool virtualCard = isVirtual();
    const bool read = refresh && !virtualCard;
    std::vector<uint8_t> r;
    bool ok = true;
    if (read) {
        OrvCmd cmd(static_cast<uint16_t>(StateCode5::BaseState), true);
        ok = exchangeNow(cmd, &r);
    }
    std::lock_guard guard(stateLock);
    if (virtualCard)
        devState.bConnected = true;
    if (read)
        devState.bConnected = ok;
    if (read && ok) {
        const uint8_t s = r[2];
        devState.nBoardStat = !replyBit5(s, 3) && !replyBit5(s, 4) ? 0 : replyBit5(s, 5) ? 1 : 3;
        devState.bFinished = replyBit5(s, 5);
        devState.bOffline = replyBit5(s, 7);
        devState.bFlashBusy = replyBit5(s, 6);
        devState.bStateBit2 = replyBit5(s, 1);
        devState.freeCacheKB = uint32_t(r[6]) * 4;
        devState.inPortState = r[5];
        devState.auxWord1 = r[7];
        devState.markCount = replyWord5(r, 9);
        devExtState.axisState[0] = static_cast<uint8_t>((r[8] >> 1) & 3u);
        devExtState.axisState[1] = static_cast<uint8_t>((r[8] & 1u) | ((r[8] >> 2) & 2u));
    }
    state = devState;
    return ok;
}

bool Executor5::getDevExtState(DevExtState& state, bool refresh)
{
    bool ok = true;
    std::vector<uint8_t> r;
    const bool read = refresh && isEnable();
    if (read) {
        OrvCmd cmd(static_cast<uint16_t>(StateCode5::ExtState), true);
        ok = exchangeNow(cmd, &r);
    }
    std::lock_guard guard(stateLock);
    if (read && ok) {
        devExtState.laserState = r[2] & 0x0F;
        devExtState.extValue3 = replyDword5(r, 4);
        devExtState.extValue5 = replyDword5(r, 8);
    }
    state = devExtState;
    return ok;
}

void Executor5::setResetCount()
{
    OrvCmd cmd(static_cast<uint16_t>(StateCode5::ResetCount), true);
    std::vector<uint8_t> r;
    if (exchangeNow(cmd, &r) && replyWord5(r, 2) != kUnknownCommand5) {
        std::lock_guard guard(stateLock);
        devState.markCount = 0;
        return;
    }
    utils::Logger(utils::LogLevel::Warning, kDriverModule, "setResetCount not supported");
}

bool Executor5::setClearCache()
{
    if (offlineMode || reMarking)
        return true;
    return exchangeCode(static_cast<uint16_t>(StateCode5::ClearCache));
}

bool Executor5::setReset()
{
    const bool ok = exchangeCode(static_cast<uint16_t>(StateCode5::Reset));
    if (ok)
        stopRun = true;
    return ok;
}

bool Executor5::setReady()
{
    const bool ok = exchangeCode(static_cast<uint16_t>(StateCode5::Ready));
    if (ok)
        stopRun = false;
    return ok;
}

bool Executor5::setRun()
{
    const bool ok = exchangeCode(static_cast<uint16_t>(StateCode5::Run));
    if (ok)
        stopRun = false;
    return ok;
}

bool Executor5::stateCommand(uint16_t code, int byte2)
{
    OrvCmd cmd(code, true);
    fixed::byte(cmd, 2, static_cast<uint32_t>(byte2));
    return exchangeNow(cmd);
}

bool Executor5::setPauseMark() { return stateCommand(static_cast<uint16_t>(StateCode5::Pause), kPauseOn5); }

bool Executor5::setResumeMark() { return stateCommand(static_cast<uint16_t>(StateCode5::Pause), 0); }

bool Executor5::setDevOffline() { return stateCommand(static_cast<uint16_t>(StateCode5::Offline), 1); }

bool Executor5::setDevOnline() { return stateCommand(static_cast<uint16_t>(StateCode5::Offline), 0); }

bool Executor5::setSoftTiggerMark()
{
    OrvCmd cmd(static_cast<uint16_t>(StateCode5::SoftTrigger), true);
    std::vector<uint8_t> r;
    return exchangeNow(cmd, &r) && r[2] == 0;
}

// The board reports no single axis's end: the wait is for the whole job.
bool Executor5::waitForMoveFinish(unsigned char) { return waitForFinish(); }

} // namespace executor
