#include "executor/driver/Executor5.h"

#include "driver/CardUnits.h"
#include "driver/ExecutorModule.h"
#include "driver/FixedRecord.h"

#include <algorithm>
#include <cmath>

namespace executor {

namespace {

enum class AxisCode5 : uint16_t {
    Pulse01 = 0x0230,
    Speed01 = 0x0231,
    Ramp = 0x0232,
    Start = 0x0233,
    Pulse23 = 0x0234,
    Speed23 = 0x0235,
    PairSelect = 0x0236,
    RotMove = 0x03B2,
    RotPower = 0x03B3,
    State01 = 0x1667,
    State23 = 0x1668,
};

constexpr int kAxisCount5 = 4;
constexpr float kLongestRamp5 = 0.255f;  // seconds; the ramp byte counts milliseconds

uint16_t axisCode5(AxisCode5 c) { return static_cast<uint16_t>(c); }

bool homing5(const param::ExtAxisPar& axis) { return axis.moveType == param::AxisMoveType::Home; }

float pulsesPerUnit5(const param::AxisSetting& s) { return float(s.pitchPulse) / s.screwPitch; }

// A count truncated into its field; nothing for a value that is not a number.
uint32_t clampedTrunc5(double v, double most)
{
    return std::isfinite(v) ? static_cast<uint32_t>(std::clamp(std::trunc(v), 0.0, most)) : 0u;
}

uint32_t low16_5(double v) { return std::isfinite(v) ? static_cast<uint32_t>(static_cast<int64_t>(std::trunc(v)) & 0xFFFF) : 0u; }

float distanceCount5(const param::ExtAxisPar& axis, int distance)
{
    float count = float(distance);
    if (axis.setting.bRotAxis && axis.setting.gearRatio > 0)
        count *= axis.setting.gearRatio;
    return std::max(1.0f, count);
}

bool validAxis5(int id)
{
    if (id >= 0 && id < kAxisCount5)
        return true;
    logDriverError("axisId must < 4");
    return false;
}

bool zeroAllowed5(const param::ExtAxisPar& axis)
{
    if (!homing5(axis) || axis.setting.zeroEnable)
        return true;
    logDriverError("no zeroEnable, unable to zero");
    return false;
}

} // namespace

void Executor5::sendPulse(uint16_t pulseCode, const AxisPair& pair, bool zero)
{
    auto cmd = fixed::make(pulseCode);
    for (unsigned i = 0; i < 2; ++i) {
        const param::ExtAxisPar& axis = pair.slot[i];
        const param::AxisSetting& s = axis.setting;
        if (zero) {
            if (homing5(axis))
                fixed::dword(*cmd, 2 + 4 * i,
                             clampedTrunc5(double(s.zeroTimeout) * s.zeroRunSpeed * pulsesPerUnit5(s), 4294967295.0));
            fixed::bit(*cmd, 10, i, s.bRevRot != s.zeroRevert);
            fixed::bit(*cmd, 11, i, homing5(axis));
            fixed::bit(*cmd, 11, 2 + i, s.signalValidType == 1);
        } else {
            fixed::dword(*cmd, 2 + 4 * i, static_cast<uint32_t>(card::nearestf(pair.count[i])));
            fixed::bit(*cmd, 10, i, pair.direction[i] != s.bRevRot);
        }
    }
    queue(std::move(cmd));
}

void Executor5::sendSpeed(uint16_t speedCode, const AxisPair& pair, bool zero)
{
    auto cmd = fixed::make(speedCode);
    for (unsigned i = 0; i < 2; ++i) {
        const param::AxisSetting& s = pair.slot[i].setting;
        const param::AxisRunData& run = pair.slot[i].runData;
        const float start = zero ? s.zeroStartSpeed : run.startSpeed;
        const float speed = std::min(s.maxRunSpeed, std::max(start, zero ? s.zeroRunSpeed : run.runSpeed));
        const float acc = zero ? s.zeroAcc : run.accSpeed;
        const float ramp = (speed - start) / acc;
        const float ppu = pulsesPerUnit5(s);
        const unsigned at = 2 + 5 * i;
        fixed::word(*cmd, at, clampedTrunc5(double(ppu * start), 65535.0));
        fixed::word(*cmd, at + 2, clampedTrunc5(double(ppu * speed), 65535.0));
        fixed::byte(*cmd, at + 4, ramp > kLongestRamp5 ? 255u : clampedTrunc5(double(ramp) * 1000.0, 255.0));
    }
    queue(std::move(cmd));
}

void Executor5::sendAxisPulse01(const AxisPair& pair, bool zero) { sendPulse(axisCode5(AxisCode5::Pulse01), pair, zero); }

void Executor5::sendAxisPulse23(const AxisPair& pair, bool zero) { sendPulse(axisCode5(AxisCode5::Pulse23), pair, zero); }

void Executor5::sendAxisSpeed01(const AxisPair& pair, bool zero) { sendSpeed(axisCode5(AxisCode5::Speed01), pair, zero); }

void Executor5::sendAxisSpeed23(const AxisPair& pair, bool zero) { sendSpeed(axisCode5(AxisCode5::Speed23), pair, zero); }

// The distance each axis needs to reach its run speed; none while zeroing.
void Executor5::sendAxisRamp(const AxisPair& pair, bool zero)
{
    auto cmd = fixed::make(axisCode5(AxisCode5::Ramp));
    for (unsigned i = 0; i < 2 && !zero; ++i) {
        const param::AxisRunData& run = pair.slot[i].runData;
        const float d = pulsesPerUnit5(pair.slot[i].setting) *
                        ((run.startSpeed + run.runSpeed) / 2.0f * (run.runSpeed - run.startSpeed) / run.accSpeed);
        fixed::word(*cmd, 2 + 2 * i, low16_5(double(d)));
    }
    queue(std::move(cmd));
}

void Executor5::sendAxisStart() { queue(fixed::make(axisCode5(AxisCode5::Start))); }

void Executor5::sendAxisPairSelect(bool second)
{
    auto cmd = fixed::make(axisCode5(AxisCode5::PairSelect));
    fixed::byte(*cmd, 2, second ? 1 : 0);
    queue(std::move(cmd));
}

// Pulse, ramp and speed of one pair, then the start.
void Executor5::sendPairMove(AxisPair& pair, bool second)
{
    if (second) {
        sendAxisPairSelect(true);
        sendAxisPulse23(pair, pair.zero);
    } else {
        sendAxisPulse01(pair, pair.zero);
    }
    sendAxisRamp(pair, pair.zero);
    second ? sendAxisSpeed23(pair, pair.zero) : sendAxisSpeed01(pair, pair.zero);
    sendAxisStart();
}

// After the switch is found: back off at the precise speed, approach again with the signal level
// turned round, then the first direction at half the precise speed (without a ramp record).
void Executor5::sendPrecisePasses(AxisPair& pair, bool second, int onlySlot)
{
    const AxisPair original = pair;
    const auto change = [&](auto edit) {
        for (int i = 0; i < 2; ++i)
            if (onlySlot < 0 || i == onlySlot)
                edit(pair.slot[i].setting, original.slot[i].setting);
    };
    const auto pass = [&](bool withRamp) {
        second ? sendAxisPulse23(pair, true) : sendAxisPulse01(pair, true);
        if (withRamp)
            sendAxisRamp(pair, true);
        second ? sendAxisSpeed23(pair, true) : sendAxisSpeed01(pair, true);
        sendAxisStart();
    };
    change([](param::AxisSetting& s, const param::AxisSetting&) {
        s.zeroRunSpeed = s.zeroPreciseRunSpeed;
        s.zeroRevert = !s.zeroRevert;
    });
    pass(true);
    change([](param::AxisSetting& s, const param::AxisSetting&) { s.revertZeroLevel(); });
    pass(true);
    change([](param::AxisSetting& s, const param::AxisSetting& o) {
        s.signalValidType = o.signalValidType;
        s.zeroRevert = o.zeroRevert;
        s.zeroRunSpeed = s.zeroPreciseRunSpeed / 2.0f;
    });
    pass(false);
}

bool Executor5::sendAxisMovePulse(const param::ExtAxisPar& axis, int distance, bool direction)
{
    if (!zeroAllowed5(axis))
        return false;
    const int id = axis.setting.axisId;
    if (!validAxis5(id))
        return false;
    AxisPair pair;
    const int slot = id % 2;
    pair.slot[slot] = axis;
    pair.count[slot] = distanceCount5(axis, distance);
    pair.direction[slot] = direction;
    pair.zero = homing5(axis);
    const bool second = id >= 2;
    sendPairMove(pair, second);
    if (pair.zero && axis.runData.bPreciseZero)
        sendPrecisePasses(pair, second, second ? -1 : slot);
    return true;
}

bool Executor5::sendAxisMovePulse(const param::ExtAxisParArray& axes, std::vector<int> distances, std::vector<bool> directions)
{
    if (axes.size() != distances.size() || axes.size() != directions.size() || axes.size() > size_t(kAxisCount5))
        return false;
    AxisPair pairs[2];
    for (size_t i = 0; i < axes.size(); ++i) {
        const param::ExtAxisPar& axis = axes[i];
        if (!zeroAllowed5(axis))
            return false;
        const int id = axis.setting.axisId;
        if (!validAxis5(id))
            continue;
        AxisPair& pair = pairs[id / 2];
        const int slot = id % 2;
        pair.slot[slot] = axis;
        pair.count[slot] = distanceCount5(axis, distances[i]);
        pair.direction[slot] = directions[i];
        pair.used = true;
        pair.zero = homing5(axis);
        if (pair.zero)
            pair.precise = axis.runData.bPreciseZero;
    }
    for (int p = 0; p < 2; ++p) {
        if (!pairs[p].used)
            continue;
        sendPairMove(pairs[p], p == 1);
        if (pairs[p].zero && pairs[p].precise)
            sendPrecisePasses(pairs[p], p == 1, -1);
    }
    return true;
}

void Executor5::sendMovePulse(AxisID axis, bool a, bool b, unsigned pulses, bool c, float startSpeed, float runSpeed,
                              uint16_t rampTime)
{
    auto pulse = fixed::make(axisCode5(AxisCode5::Pulse01));
    auto speed = fixed::make(axisCode5(AxisCode5::Speed01));
    auto ramp = fixed::make(axisCode5(AxisCode5::Ramp));
    if (axis == 0 || axis == 1) {
        const auto i = static_cast<unsigned>(axis);
        fixed::dword(*pulse, 2 + 4 * i, pulses);
        fixed::bit(*pulse, 10, i, c);
        fixed::bit(*pulse, 11, i, a);
        fixed::bit(*pulse, 11, 2 + i, a && b);
        fixed::word(*speed, 2 + 5 * i, low16_5(double(startSpeed)));
        fixed::word(*speed, 4 + 5 * i, low16_5(double(runSpeed)));
        fixed::byte(*speed, 6 + 5 * i, std::min<uint16_t>(rampTime, 255));
        fixed::word(*ramp, 2 + 2 * i, low16_5(double((startSpeed + runSpeed) * float(rampTime) / 1000.0f * 0.5f)));
    }
    queue(std::move(pulse));
    queue(std::move(speed));
    queue(std::move(ramp));
    sendAxisStart();
}

void Executor5::sendRotMoveMark(AxisID axis, unsigned pulses, bool a, bool useX, bool laserOn, PointI point, unsigned value,
                                uint16_t word, bool sendPower, float scale, const param::PenParam& pen,
                                const param::LaserParam& laser)
{
    auto move = fixed::make(axisCode5(AxisCode5::RotMove));
    auto power = fixed::make(axisCode5(AxisCode5::RotPower));
    fixed::int24(*move, 2, value);
    fixed::word(*move, 5, word);
    fixed::bit(*move, 7, 0, !useX);
    fixed::bit(*move, 7, 2, true);
    if (sendPower && laserOn) {
        const RotPower next = rotaryPower(pen, laser, scale);
        const auto wire = static_cast<uint16_t>(next.value);
        if (wire != lastRotPower) {
            lastRotPower = wire;
            fixed::bit(*move, 7, 4, true);
            fixed::bit(*move, 7, 5, next.kind == RotPowerKind::Analogue);
            fixed::bit(*move, 7, 6, next.kind == RotPowerKind::PulseTime);
            fixed::word(*power, 6, wire);
        }
    }
    fixed::bit(*move, 7, 7, laserOn);
    fixed::byte(*move, 8, static_cast<uint32_t>(axis * 16 + (a ? 1 : 0)));
    fixed::int24(*move, 9, static_cast<uint32_t>(useX ? point.x : point.y));
    fixed::dword(*power, 2, pulses);
    queue(std::move(move));
    queue(std::move(power));
}

bool Executor5::queryAxisPair(uint16_t queryCode, int first, const std::vector<param::AxisSetting>& settings, bool withPosition)
{
    OrvCmd cmd(queryCode, true);
    std::vector<uint8_t> r;
    if (!exchangeNow(cmd, &r) || r[2] != 0)
        return false;
    const uint8_t f = r[3];
    const auto flag = [f](int n) { return ((f >> n) & 1u) != 0; };
    std::lock_guard guard(stateLock);
    for (const param::AxisSetting& setting : settings) {
        if (setting.axisId != first && setting.axisId != first + 1)
            continue;
        const bool secondAxis = setting.axisId == first + 1;
        const int bits[4] = {secondAxis ? 1 : 0, secondAxis ? 3 : 2, secondAxis ? 6 : 4, secondAxis ? 7 : 5};
        const bool reversed = setting.bRevRot;
        AxisState state;
        state.axisId = setting.axisId;
        state.bIdle = !flag(bits[0]);
        state.bState1Clear = !flag(bits[1]);
        state.bState2Clear = !flag(reversed ? bits[3] : bits[2]);
        state.bState3Clear = !flag(reversed ? bits[2] : bits[3]);
        if (withPosition) {
            const size_t at = secondAxis ? 8 : 4;
            const auto raw = static_cast<int32_t>(uint32_t(r[at]) << 24 | uint32_t(r[at + 1]) << 16 | uint32_t(r[at + 2]) << 8 |
                                                  r[at + 3]);
            state.rawPosition = raw;
            state.position = reversed ? int32_t(uint32_t(raw) - uint32_t(kAxisOrigin))
                                      : int32_t(uint32_t(kAxisOrigin) - uint32_t(raw));
        }
        axisStates.push_back(state);
    }
    return true;
}

bool Executor5::getAxisStates(const std::vector<param::AxisSetting>& settings, std::vector<AxisState>& out, bool withPosition)
{
    {
        std::lock_guard guard(stateLock);
        axisStates.clear();
    }
    const int count = devInfo.sysInfo.axisCount;
    const auto wanted = [&](int from, int to) {
        return std::any_of(settings.begin(), settings.end(),
                           [&](const param::AxisSetting& s) { return s.axisId >= from && s.axisId < to && s.axisId < count; });
    };
    bool result = false;
    if (wanted(0, 2))
        result = queryAxisPair(axisCode5(AxisCode5::State01), 0, settings, withPosition) || result;
    if (wanted(2, kAxisCount5))
        result = queryAxisPair(axisCode5(AxisCode5::State23), 2, settings, withPosition) || result;
    std::lock_guard guard(stateLock);
    out = axisStates;
    return result;
}

} // namespace executor
