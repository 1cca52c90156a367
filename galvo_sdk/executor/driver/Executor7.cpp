#include "executor/driver/Executor7.h"

#include "driver/ExecutorModule.h"

namespace executor {

namespace {

enum class StateCode : uint16_t {
    DevType = 0xF0F0,
    BoardMode = 0xFFF1,
    BootMode = 0xFFF2,
    AppMode = 0xFFF3,
    Heart = 0xAA01,
    BaseState = 0xAA05,
    ExtState = 0xAA07,
    RunControl = 0xAA10,
    ClearCache = 0xAA18,
    Pause = 0xAA2C,
    ResetCount = 0xAA34,
    Offline = 0xAAA6,
    Led = 0xAAC5,
    CountOnce = 0x0205,
};

enum RunWord : uint16_t { kRunReset = 1, kRunReady = 2, kRunStart = 3 };

constexpr uint8_t kAppModeBit = 0x04;  // byte 2 of the board-mode reply

OrvCmd fixedCmd(StateCode code) { return OrvCmd(static_cast<uint16_t>(code), true); }

uint32_t replyValue(const std::vector<uint8_t>& r, size_t at, size_t count)
{
    uint32_t value = 0;
    for (size_t i = 0; i < count; ++i)
        value = value << 8 | r[at + i];
    return value;
}

bool stateBit(uint8_t byte, int n) { return (byte >> n) & 1u; }

void decodeBaseState(const std::vector<uint8_t>& r, DevBaseState& s)
{
    s.nBoardStat = r[4];
    s.bOffline = stateBit(r[5], 0);
    s.bFlashBusy = stateBit(r[5], 1);
    s.bStateBit2 = stateBit(r[5], 2);
    s.bStateBit3 = stateBit(r[5], 3);
    s.bStateBit4 = stateBit(r[5], 4);
    s.bStateBit5 = stateBit(r[5], 5);
    s.bStateBit6 = stateBit(r[5], 6);
    s.stateByte = r[6];
    s.stateWord = static_cast<uint16_t>(replyValue(r, 8, 2));
    s.bFinished = stateBit(r[12], 0);
    s.bStateFlag = stateBit(r[12], 1);
    s.freeCacheKB = replyValue(r, 13, 3);
    s.inPortState = replyValue(r, 16, 4);
    s.outPortState = replyValue(r, 20, 4);
    s.auxWord1 = static_cast<uint16_t>(replyValue(r, 24, 2));
    s.auxWord2 = static_cast<uint16_t>(replyValue(r, 26, 2));
    s.markCount = replyValue(r, 28, 2);
    s.auxWord3 = static_cast<uint16_t>(replyValue(r, 30, 2));
}

void decodeExtState(const std::vector<uint8_t>& r, DevExtState& s)
{
    s.extValue0 = replyValue(r, 4, 4);
    s.extValue1 = replyValue(r, 8, 4);
    for (size_t axis = 0; axis < 3; ++axis)
        s.axisPosition[axis] = static_cast<int32_t>(replyValue(r, 12 + 4 * axis, 4));
    s.extValue3 = replyValue(r, 28, 4);
    s.extValue4 = replyValue(r, 32, 4);
    s.extValue5 = replyValue(r, 36, 4);
    s.axisState[0] = r[40] & 0x0F;
    s.axisState[1] = r[40] >> 4;
    s.axisState[2] = r[41] & 0x0F;
    s.laserState = r[42] & 0x3F;
    s.laserStateHigh = r[42] >> 6;
    s.extByte = r[43];
}

} // namespace

bool Executor7::getDevType(BOARD_TYPE& type, BOARD_TYPE_SUB&, DevSysInfo& info)
{
    OrvCmd cmd = fixedCmd(StateCode::DevType);
    std::vector<uint8_t> r;
    if (!exchangeAccepted(cmd, &r))
        return false;
    info.boardCodeHi = r[4];
    info.boardCodeLo = r[5];
    for (size_t i = 0; i < 4; ++i) {
        info.cardVersion[i] = r[38 + i];
        info.fpgaVersion[i] = r[42 + i];
    }
    info.infoWord1 = static_cast<uint16_t>(replyValue(r, 46, 2));
    info.infoWord2 = static_cast<uint16_t>(replyValue(r, 48, 2));
    info.infoByte1 = r[50];
    info.infoByte2 = r[51];
    type = BOARD_TYPE_7;
    return true;
}

BoardMode Executor7::getBoardMode()
{
    if (isVirtual())
        return BoardMode::Application;
    OrvCmd cmd = fixedCmd(StateCode::BoardMode);
    std::vector<uint8_t> r;
    if (!exchange(cmd, r))
        return BoardMode::NoAnswer;
    return (r[2] & kAppModeBit) ? BoardMode::Application : BoardMode::Boot;
}

bool Executor7::setBootMode()
{
    OrvCmd cmd = fixedCmd(StateCode::BootMode);
    return exchangeAccepted(cmd);
}

bool Executor7::setAppMode()
{
    OrvCmd cmd = fixedCmd(StateCode::AppMode);
    return exchangeAccepted(cmd);
}

bool Executor7::getDevHeartState(uint16_t& counter, bool& alive)
{
    OrvCmd cmd = fixedCmd(StateCode::Heart);
    const uint8_t lowFirst[2] = {uint8_t(counter), uint8_t(counter >> 8)};
    cmd.setValue(0, lowFirst, 2, true);
    std::vector<uint8_t> r;
    if (!exchangeAccepted(cmd, &r))
        return false;
    const auto value = static_cast<uint16_t>(r[4] | r[5] << 8);
    alive = int(value) == int(counter) + 1;
    counter = value;
    return true;
}

bool Executor7::getDevState(DevBaseState& state, bool refresh)
{
    if (isVirtual()) {
        std::lock_guard guard(stateLock);
        devState.bConnected = true;
        state = devState;
        return true;
    }
    bool ok = true;
    std::vector<uint8_t> r;
    const bool read = refresh && isEnable();
    if (read) {
        OrvCmd cmd = fixedCmd(StateCode::BaseState);
        ok = exchangeAccepted(cmd, &r);
    }
    std::lock_guard guard(stateLock);
    if (read && !ok)
        devState.bConnected = false;
    if (read && ok) {
        decodeBaseState(r, devState);
        devState.bConnected = true;
        // This board wires its output word the other way round.
        if (devInfo.sysInfo.boardCodeHi == 0x17 && devInfo.sysInfo.boardCodeLo == 0x00)
            devState.outPortState = __builtin_bswap32(devState.outPortState);
    }
    state = devState;
    return ok;
}

bool Executor7::getDevExtState(DevExtState& state, bool refresh)
{
    bool ok = true;
    std::vector<uint8_t> r;
    const bool read = refresh && isEnable();
    if (read) {
        OrvCmd cmd = fixedCmd(StateCode::ExtState);
        ok = exchangeAccepted(cmd, &r);
    }
    std::lock_guard guard(stateLock);
    if (read && ok)
        decodeExtState(r, devExtState);
    state = devExtState;
    return ok;
}

bool Executor7::getAxisStates(const std::vector<param::AxisSetting>& settings, std::vector<AxisState>& out, bool withPosition)
{
    DevExtState ext;
    if (!getDevExtState(ext, true))
        return false;
    std::vector<AxisState> kept;
    for (const param::AxisSetting& setting : settings) {
        if (setting.axisId < 0 || setting.axisId >= devInfo.sysInfo.axisCount || setting.axisId > 3)
            continue;
        const uint8_t s = ext.axisState[static_cast<size_t>(setting.axisId)];
        AxisState a;
        a.axisId = setting.axisId;
        a.bIdle = !stateBit(s, 0);
        a.bState1Clear = !stateBit(s, 1);
        a.bState2Clear = !stateBit(s, 2);
        a.bState3Clear = !stateBit(s, 3);
        if (withPosition)
            a.setRawPosition(ext.axisPosition[static_cast<size_t>(setting.axisId)], setting.bRevRot);
        kept.push_back(a);
    }
    std::lock_guard guard(stateLock);
    axisStates = kept;
    out = std::move(kept);
    return true;
}

void Executor7::setResetCount()
{
    OrvCmd cmd = fixedCmd(StateCode::ResetCount);
    if (exchangeAccepted(cmd)) {
        std::lock_guard guard(stateLock);
        devState.markCount = 0;
    } else {
        utils::Logger(utils::LogLevel::Warning, kDriverModule, "setResetCount not supported");
    }
}

void Executor7::sendCountOnce() { queue(std::make_unique<OrvCmd>(static_cast<uint16_t>(StateCode::CountOnce), false)); }

bool Executor7::setClearCache()
{
    if (offlineMode || reMarking)
        return true;
    OrvCmd cmd = fixedCmd(StateCode::ClearCache);
    std::vector<uint8_t> r;
    return exchange(cmd, r);
}

bool Executor7::runControl(uint16_t word1)
{
    OrvCmd cmd = fixedCmd(StateCode::RunControl);
    cmd.setWord1(word1);
    return exchangeAccepted(cmd);
}

bool Executor7::setReset()
{
    const bool ok = runControl(kRunReset);
    stopRun = true;
    return ok;
}

bool Executor7::setReady()
{
    const bool ok = runControl(kRunReady);
    stopRun = false;
    return ok;
}

bool Executor7::setRun()
{
    const bool ok = runControl(kRunStart);
    stopRun = false;
    return ok;
}

bool Executor7::setPauseMark()
{
    OrvCmd cmd = fixedCmd(StateCode::Pause);
    cmd.setWord1(0x0500);
    return exchangeAccepted(cmd);
}

bool Executor7::setResumeMark()
{
    OrvCmd cmd = fixedCmd(StateCode::Pause);
    return exchangeAccepted(cmd);
}

bool Executor7::setDevOffline()
{
    OrvCmd cmd = fixedCmd(StateCode::Offline);
    cmd.setWord1(0x0100);
    return exchangeAccepted(cmd);
}

bool Executor7::setDevOnline()
{
    OrvCmd cmd = fixedCmd(StateCode::Offline);
    return exchangeAccepted(cmd);
}

bool Executor7::setLedStatus(uint8_t status)
{
    OrvCmd cmd = fixedCmd(StateCode::Led);
    cmd.setByte(0, status);
    return exchangeAccepted(cmd);
}

} // namespace executor
