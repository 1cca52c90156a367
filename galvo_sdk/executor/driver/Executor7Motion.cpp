#include "executor/driver/Executor7.h"

#include "driver/ExecutorModule.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace executor {

namespace {

enum class MotionCode : uint16_t {
    MoveAbs = 0x0241,
    MoveRel = 0x0242,
    LineAbs = 0x0245,
    LineRel = 0x0246,
    AxisSetPar = 0x0300,
    AxisJoinMove = 0x0301,
    AxisAloneMove = 0x0302,
    AxisRcvFlag = 0x0310,
    AxisJoinEnergy = 0x0313,
    AxisRunFlag = 0x0340,
    AxisPulse = 0x03A0,
    AxisStatesEx = 0xAA08,
    DataTransmit = 0xAAC0,
};

constexpr uint16_t kMaxTransmit = 251;
constexpr int kTransmitReplyCapacity = 1464;
constexpr int kAxesPerPulseCommand = 2;

std::unique_ptr<OrvCmd> motionCmd(MotionCode code, uint16_t totalLength)
{
    auto cmd = std::make_unique<OrvCmd>(static_cast<uint16_t>(code), false);
    cmd->setDataLength(static_cast<uint16_t>(totalLength - 4));
    return cmd;
}

float pulsesPerMm(const param::AxisSetting& s) { return static_cast<float>(s.pitchPulse) / s.screwPitch; }


// The fields of one axis in the two-axis pulse command.
struct AxisPulseFields {
    bool direction = false, toZero = false, signalLevel = false;
    uint32_t pulses = 0;
    uint16_t startRate = 0, runRate = 0, rampDistance = 0;
    uint8_t rampTime = 0;
};

uint16_t rateOf(float value) { return static_cast<uint16_t>(std::min(value, 65535.0f)); }

bool pulseFieldsOf(const param::ExtAxisPar& p, float pulses, bool wanted, int axis, AxisPulseFields& f)
{
    const param::AxisSetting& s = p.setting;
    f.toZero = p.moveType == param::AxisMoveType::Home;
    if (f.toZero && !s.zeroEnable) {
        utils::Logger(utils::LogLevel::Error, kDriverModule, "%d no zeroEnable, unable to zero", axis);
        return false;
    }
    f.direction = (f.toZero ? s.zeroRevert : wanted) != s.bRevRot;
    const float ppm = pulsesPerMm(s);
    f.pulses = f.toZero ? static_cast<uint32_t>(float(s.zeroTimeout) * s.zeroRunSpeed * ppm)
                        : static_cast<uint32_t>(std::lround(pulses));
    const float start = f.toZero ? s.zeroStartSpeed : p.runData.startSpeed;
    const float run = f.toZero ? s.zeroRunSpeed : p.runData.runSpeed;
    const float acc = f.toZero ? s.zeroAcc : p.runData.accSpeed;
    const float runUsed = std::min(std::max(start, run), s.maxRunSpeed);
    const float t = (runUsed - start) / acc;
    f.rampTime = t > 0.255f ? 255 : static_cast<uint8_t>(t * 1000.0f);
    f.rampDistance = rateOf((run + start) * t * 0.5f * ppm);
    f.startRate = rateOf(start * ppm);
    f.runRate = rateOf(runUsed * ppm);
    f.signalLevel = s.signalValidType == 1;
    return true;
}

void fillAxisPulse(OrvCmd& cmd, int a, const AxisPulseFields& f)
{
    const auto axis = static_cast<uint8_t>(a);
    cmd.setBit(0, axis, f.direction);
    cmd.setBit(0, static_cast<uint8_t>(2 + axis), f.toZero);
    cmd.setBit(1, axis, f.signalLevel);
    cmd.setDWord(static_cast<uint16_t>(2 + 4 * a), f.pulses);
    const auto base = static_cast<uint16_t>(10 + 5 * a);
    cmd.setWord(base, f.startRate);
    cmd.setWord(static_cast<uint16_t>(base + 2), f.runRate);
    cmd.setByte(static_cast<uint16_t>(base + 4), f.rampTime);
    cmd.setWord(static_cast<uint16_t>(20 + 2 * a), f.rampDistance);
}

bool isPreciseHoming(const param::ExtAxisPar& p)
{
    return p.moveType == param::AxisMoveType::Home && p.runData.bPreciseZero;
}

// A pair of plain axes for the two-axis command (neither returns by time-out).
void defaultPair(param::ExtAxisPar pair[2])
{
    for (int i = 0; i < kAxesPerPulseCommand; ++i) {
        pair[i] = param::ExtAxisPar{};
        pair[i].setting.zeroTimeout = 0;
    }
}

} // namespace

uint32_t Executor7::sendGalvoMove(uint16_t code, PointI point, uint16_t duration, uint16_t delay)
{
    auto cmd = std::make_unique<OrvCmd>(code, false);
    cmd->setDataLength(14);
    cmd->setWord(0, duration);
    cmd->setWord(2, delay);
    cmd->setInt24(4, static_cast<uint32_t>(point.x));
    cmd->setInt24(7, static_cast<uint32_t>(point.y));
    queue(std::move(cmd));
    return uint32_t(duration) + delay;
}

uint32_t Executor7::sendMoveToAbs(PointI point, uint16_t duration, uint16_t delay)
{
    return sendGalvoMove(uint16_t(MotionCode::MoveAbs), point, std::max<uint16_t>(duration, 1), delay);
}

uint32_t Executor7::sendLineToAbs(PointI point, uint16_t duration, uint16_t delay)
{
    return sendGalvoMove(uint16_t(MotionCode::LineAbs), point, std::max<uint16_t>(duration, 1), delay);
}

namespace {
// A zero step with no duration is a pure wait of its delay.
uint16_t relativeDuration(Executor::PointI step, uint16_t duration)
{
    return (duration == 0 && (step.x != 0 || step.y != 0)) ? 1 : duration;
}
} // namespace

uint32_t Executor7::sendMoveToRel(PointI step, uint16_t duration, uint16_t delay)
{
    return sendGalvoMove(uint16_t(MotionCode::MoveRel), step, relativeDuration(step, duration), delay);
}

uint32_t Executor7::sendLineToRel(PointI step, uint16_t duration, uint16_t delay)
{
    return sendGalvoMove(uint16_t(MotionCode::LineRel), step, relativeDuration(step, duration), delay);
}

void Executor7::sendMotionAxisSetPar(const param::AxisSetting& s)
{
    auto cmd = motionCmd(MotionCode::AxisSetPar, 20);
    const float ppm = pulsesPerMm(s);
    cmd->setByte(0, static_cast<uint8_t>(1u << (s.axisId + 2)));
    cmd->setByte(1, s.signalValidType == 1 ? 1 : 0);
    cmd->setInt24(6, static_cast<uint32_t>(static_cast<int32_t>(ppm * s.maxStartSpeed)));
    cmd->setInt24(9, static_cast<uint32_t>(static_cast<int32_t>(ppm * s.maxRunSpeed)));
    cmd->setInt24(12, static_cast<uint32_t>(static_cast<int32_t>(ppm * s.maxAccSpeed)));
    queue(std::move(cmd));
}

void Executor7::sendMotionAxisMove(uint16_t code, const param::AxisSetting& s, int distance, unsigned m1, unsigned m2,
                                   unsigned m3, unsigned m4, bool reverse)
{
    int64_t dist = reverse ? -int64_t(distance) : distance;
    if (s.bRevRot)
        dist = -dist;
    auto cmd = std::make_unique<OrvCmd>(code, false);
    cmd->setDataLength(16);
    cmd->setByte(0, static_cast<uint8_t>((1u << (s.axisId + 2)) | (dist < 0 ? 0x80u : 0u)));
    cmd->setInt24(1, static_cast<uint32_t>(std::llabs(dist)));
    cmd->setInt24(4, m1);
    cmd->setInt24(7, m2);
    cmd->setInt24(10, m4);
    cmd->setInt24(13, m3);
    queue(std::move(cmd));
}

void Executor7::sendMotionAxisJoinMove(const param::AxisSetting& s, int distance, unsigned m1, unsigned m2, unsigned m3,
                                       unsigned m4, bool reverse)
{
    sendMotionAxisMove(uint16_t(MotionCode::AxisJoinMove), s, distance, m1, m2, m3, m4, reverse);
}

void Executor7::sendMotionAxisAloneMove(const param::AxisSetting& s, int distance, unsigned m1, unsigned m2, unsigned m3,
                                        unsigned m4, bool reverse)
{
    sendMotionAxisMove(uint16_t(MotionCode::AxisAloneMove), s, distance, m1, m2, m3, m4, reverse);
}

void Executor7::sendMotionAxisRcvFlag(bool flag)
{
    auto cmd = motionCmd(MotionCode::AxisRcvFlag, 6);
    cmd->setBit(0, 0, flag);
    queue(std::move(cmd));
}

void Executor7::sendMotionAxisJoinEnergy(unsigned e1, unsigned e2, unsigned e3, uint8_t e4, unsigned e5)
{
    auto cmd = motionCmd(MotionCode::AxisJoinEnergy, 18);
    cmd->setInt24(0, e1);
    cmd->setInt24(3, e2);
    cmd->setInt24(6, e3);
    cmd->setByte(9, e4);
    cmd->setInt24(10, e5);
    queue(std::move(cmd));
}

void Executor7::sendMotionAxisRunFlag(bool r1, bool r2, uint8_t r3)
{
    auto cmd = motionCmd(MotionCode::AxisRunFlag, 6);
    cmd->setByte(0, static_cast<uint8_t>((r1 ? 1u : 0u) | (r2 ? 2u : 0u) | (r3 & 0x1Fu) << 2));
    queue(std::move(cmd));
}

bool Executor7::getAxisStatesEx(const std::vector<param::AxisSetting>& settings, std::vector<AxisState>& out, bool withPosition)
{
    if (!isEnable())
        return false;
    OrvCmd cmd(uint16_t(MotionCode::AxisStatesEx), true);
    std::vector<uint8_t> r;
    if (!exchangeAccepted(cmd, &r))
        return false;
    out.clear();
    for (const param::AxisSetting& setting : settings) {
        const int a = setting.axisId;
        if (a < 0 || a >= 8)
            continue;
        const uint8_t s = r[static_cast<size_t>(4 + 5 * a)];
        AxisState state;
        state.axisId = a;
        state.bIdle = !(s & 0x01);
        state.bState1Clear = !(s & 0x02);
        state.bReserved = s & 0x20;
        state.bState2Clear = !(s & 0x04);
        state.bState3Clear = !(s & 0x08);
        state.bValid = !(s & 0x10);
        state.bState7 = s & 0x80;
        if (withPosition) {
            const size_t at = static_cast<size_t>(5 + 5 * a);
            const auto raw = static_cast<int32_t>(uint32_t(r[at]) << 24 | uint32_t(r[at + 1]) << 16 | uint32_t(r[at + 2]) << 8 | r[at + 3]);
            state.setRawPosition(raw, setting.bRevRot);
        }
        out.push_back(state);
    }
    return true;
}

bool Executor7::sendAxis_03A0(param::ExtAxisPar pair[2], const float pulses[2], const bool directions[2])
{
    auto cmd = motionCmd(MotionCode::AxisPulse, 28);
    for (int a = 0; a < kAxesPerPulseCommand; ++a) {
        AxisPulseFields fields;
        if (!pulseFieldsOf(pair[a], pulses[a], directions[a], a, fields))
            return false;
        fillAxisPulse(*cmd, a, fields);
    }
    queue(std::move(cmd));
    return true;
}

// The slow passes of a precise return to zero, on the homing axes of the pair (or only axis).
bool Executor7::sendPrecisePasses(param::ExtAxisPar pair[2], const float pulses[2], const bool directions[2], int axis)
{
    const auto each = [&](auto change) {
        for (int a = 0; a < kAxesPerPulseCommand; ++a)
            if ((axis < 0 || a == axis) && pair[a].moveType == param::AxisMoveType::Home)
                change(pair[a].setting);
        return sendAxis_03A0(pair, pulses, directions);
    };
    return each([](param::AxisSetting& s) {
               s.zeroRunSpeed = s.zeroPreciseRunSpeed;
               s.zeroRevert = !s.zeroRevert;
           }) &&
           each([](param::AxisSetting& s) { s.revertZeroLevel(); }) && each([](param::AxisSetting& s) {
               s.revertZeroLevel();
               s.zeroRevert = !s.zeroRevert;
               s.zeroRunSpeed = s.zeroPreciseRunSpeed / 2.0f;
           });
}

void Executor7::sendMovePulse(AxisID axis, bool toZero, bool signalLevel, unsigned pulses, bool direction, float startSpeed,
                              float runSpeed, uint16_t rampTime)
{
    auto cmd = motionCmd(MotionCode::AxisPulse, 28);
    if (axis == 0 || axis == 1) {
        AxisPulseFields fields;
        fields.direction = direction;
        fields.toZero = toZero;
        fields.signalLevel = signalLevel;
        fields.pulses = pulses;
        fields.startRate = static_cast<uint16_t>(static_cast<uint32_t>(startSpeed));
        fields.runRate = static_cast<uint16_t>(static_cast<uint32_t>(runSpeed));
        fields.rampTime = static_cast<uint8_t>(std::min<uint16_t>(rampTime, 255));
        fields.rampDistance = static_cast<uint16_t>(
            static_cast<uint32_t>(float(rampTime) / 1000.0f * (startSpeed + runSpeed) * 0.5f));
        fillAxisPulse(*cmd, axis, fields);
    }
    queue(std::move(cmd));
}

bool Executor7::sendAxisMovePulse(const param::ExtAxisPar& axis, int pulses, bool direction)
{
    float value = static_cast<float>(pulses);
    if (axis.setting.bRotAxis && axis.setting.gearRatio > 0)
        value *= axis.setting.gearRatio;
    const int id = axis.setting.axisId;
    if (id < 0 || id > 1) {
        logDriverError("axisId must < 2");
        return false;
    }
    param::ExtAxisPar pair[2];
    defaultPair(pair);
    pair[id] = axis;
    float counts[2] = {0, 0};
    bool directions[2] = {false, false};
    counts[id] = std::max(1.0f, value);
    directions[id] = direction;
    if (!sendAxis_03A0(pair, counts, directions))
        return false;
    return !isPreciseHoming(axis) || sendPrecisePasses(pair, counts, directions, id);
}

bool Executor7::sendAxisMovePulse(const param::ExtAxisParArray& axes, std::vector<int> pulses, std::vector<bool> directions)
{
    if (axes.size() != pulses.size() || axes.size() != directions.size() || axes.size() > 2)
        return false;
    param::ExtAxisPar pair[2];
    defaultPair(pair);
    float counts[2] = {0, 0};
    bool wanted[2] = {false, false};
    bool any = false, precise = false;
    for (size_t i = 0; i < axes.size(); ++i) {
        const param::ExtAxisPar& axis = axes[i];
        const int id = axis.setting.axisId;
        if (id < 0 || id > 1) {
            logDriverError("axisId must < 2");
            continue;
        }
        float value = static_cast<float>(pulses[i]);
        if (axis.setting.bRotAxis && axis.setting.gearRatio > 0)
            value *= axis.setting.gearRatio;
        pair[id] = axis;
        counts[id] = std::max(1.0f, value);
        wanted[id] = directions[i];
        any = true;
        if (axis.moveType == param::AxisMoveType::Home)
            precise = axis.runData.bPreciseZero;  // the last homing axis decides
    }
    if (!any)
        return true;
    if (!sendAxis_03A0(pair, counts, wanted))
        return false;
    return !precise || sendPrecisePasses(pair, counts, wanted, -1);
}

int Executor7::setDataTransmit(const uint8_t* data, uint16_t length, uint8_t channel, uint8_t* out, uint16_t outCapacity)
{
    if (length > kMaxTransmit || outCapacity > kMaxTransmit || !transfer)
        return -1;
    OrvCmd cmd(uint16_t(MotionCode::DataTransmit), false);
    cmd.setChannel(channel);
    cmd.setDataLength(length);
    if (length > 0)
        cmd.setValue(0, data, length, true);
    std::vector<uint8_t> reply(kTransmitReplyCapacity, 0);
    int replyLen = kTransmitReplyCapacity;
    if (!transfer->writeAndReadCmd(cmd.data(), cmd.length(), reply.data(), replyLen, true) || replyLen < 4)
        return -1;
    const int n = reply[2];
    if (n > replyLen - 4)
        return -1;
    if (out)
        std::memcpy(out, reply.data() + 4, std::min<size_t>(size_t(n), outCapacity));
    return n;
}

} // namespace executor
