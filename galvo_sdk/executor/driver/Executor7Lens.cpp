#include "executor/driver/Executor7.h"

#include "driver/CardUnits.h"

#include <algorithm>
#include <cmath>

namespace executor {

namespace {

enum class LensCode : uint16_t {
    StartFlyMark = 0x0203,
    BoundaryLength = 0x0206,
    LenPara = 0x0221,
    Encoder = 0x0222,
    Trigger = 0x0223,
    GalvoBox = 0x0224,
    DistanceClear = 0x022A,
    DistanceWait = 0x022B,
    TimeClear = 0x022C,
    TimeWait = 0x022D,
    BitmapMode = 0x022E,
    BitmapLight = 0x022F,
    EquiScaleX = 0x02A0,
    EquiScaleY = 0x02A1,
    Delay = 0x0A00,
    WatchDog = 0xAA24,
};

enum class EquiRecord : uint8_t { Point = 0, Head = 1, Tail = 2 };

constexpr uint8_t kMaxBitmapLights = 80;
constexpr float kBoxUnit = 16384.0f;  // 1.0 in the card's box words

std::unique_ptr<OrvCmd> lensCmd(LensCode code, uint16_t totalLength)
{
    auto cmd = std::make_unique<OrvCmd>(static_cast<uint16_t>(code), false);
    cmd->setDataLength(static_cast<uint16_t>(totalLength - 4));
    return cmd;
}

std::unique_ptr<OrvCmd> lensFlagCmd(LensCode code, bool on)
{
    auto cmd = lensCmd(code, 6);
    cmd->setByte(0, on);
    return cmd;
}

bool isFlyMarkType(param::MarkType type) { return type >= 100 && type <= 199; }

uint16_t boxWord(float value) { return static_cast<uint16_t>(static_cast<int16_t>(value * kBoxUnit)); }

uint32_t roundedUnits(float value) { return static_cast<uint32_t>(card::nearestf(value)); }

struct EquiPoint {
    double s, a;
};

bool apart(double u, double v) { return std::fabs(u - v) > 0.001; }

// The points of one axis inside [-h, h], with the crossings of the field's edges added.
std::vector<EquiPoint> clippedPoints(const std::vector<double>& set, const std::vector<double>& actual, double h)
{
    std::vector<EquiPoint> kept;
    bool below = false;
    EquiPoint under{0, 0}, prev{0, 0};
    const size_t n = std::min(set.size(), actual.size());
    for (size_t i = 0; i < n; ++i) {
        const double s = set[i], a = actual[i];
        if (s < -h || a < -h) {
            below = true;
            under = {s, a};
        } else if (s > h || a > h) {
            if (apart(s, prev.s) && apart(a, prev.a)) {
                const double k = static_cast<float>((s - prev.s) / (a - prev.a));
                const double x = prev.s + (h - prev.a) * k;
                kept.push_back(x > h ? EquiPoint{h, prev.a + (h - prev.s) / k} : EquiPoint{x, h});
            }
            break;
        } else {
            if (below) {
                below = false;
                if (apart(s, under.s) && apart(a, under.a)) {
                    const double k = static_cast<float>((s - under.s) / (a - under.a));
                    const double x = s + (-h - a) * k;
                    kept.push_back(x < -h ? EquiPoint{-h, a + (-h - s) / k} : EquiPoint{x, -h});
                }
            }
            if (apart(s, prev.s) && apart(a, prev.a))
                kept.push_back({s, a});
        }
        prev = {s, a};
    }
    return kept;
}

uint32_t deviceCoordinate(double mm, const param::GalvoParam& g)
{
    const double v = std::trunc(double(static_cast<float>(mm)) * g.unitsPerMm + g.nCenter + 0.01);
    return static_cast<uint32_t>(std::clamp(v, 0.0, double(g.nResolution)));
}

} // namespace

void Executor7::sendLenPara(const param::LmcParam& lmc, bool, MarkType markType)
{
    const param::GalvoParam& g = lmc.galvoParam;
    auto x = static_cast<uint32_t>(g.nResolution);
    auto y = x;
    bool swap = g.bUseCorFile ? g.calPar.nXYFlip != 0 : g.bXYFlip;
    if (g.galvoSize > 0) {
        galvoScale = static_cast<float>(g.nResolution / g.galvoSize);
        if (isFlyMarkType(markType)) {
            x = static_cast<uint32_t>(std::min<int64_t>(g.nResolution, int64_t(std::ceil(galvoScale * g.workSize.x))));
            y = static_cast<uint32_t>(std::min<int64_t>(g.nResolution, int64_t(std::ceil(galvoScale * g.workSize.y))));
            swap = false;
        }
        if (g.corType != param::GalvoCorType::Lens)
            swap = false;
    }
    auto cmd = lensCmd(LensCode::LenPara, 12);
    cmd->setWord(0, static_cast<uint16_t>(x));
    cmd->setWord(2, static_cast<uint16_t>(y));
    cmd->setByte(4, swap);
    cmd->setByte(6, static_cast<uint8_t>(x >> 16));
    cmd->setByte(7, static_cast<uint8_t>(y >> 16));
    queue(std::move(cmd));
}

void Executor7::sendGalvoBoxParam(param::GalvoParam g)
{
    const param::GalvoBox& b = g.boxCorPar;
    auto cmd = lensCmd(LensCode::GalvoBox, 24);
    cmd->setWord(0, boxWord(float(b.trapeX) - 1.0f));
    cmd->setWord(2, boxWord(float(b.trapeY) - 1.0f));
    cmd->setWord(4, boxWord(float(b.bucketX) - 1.0f));
    cmd->setWord(6, boxWord(float(b.bucketY) - 1.0f));
    const float sx = float(b.scaleX) / 100.0f, sy = float(b.scaleY) / 100.0f;
    const float px = (float(b.prrlX) - 1.0f) * sy, py = (float(b.prrlY) - 1.0f) * sx;
    const float ix = g.bXInvert ? -1.0f : 1.0f, iy = g.bYInvert ? -1.0f : 1.0f;
    const float words[4] = {g.bXYFlip ? ix * px : ix * sx, g.bXYFlip ? ix * sy : ix * py, g.bXYFlip ? iy * sx : iy * px,
                            g.bXYFlip ? iy * py : iy * sy};
    for (uint16_t i = 0; i < 4; ++i)
        cmd->setWord(static_cast<uint16_t>(8 + 2 * i), boxWord(words[i]));
    queue(std::move(cmd));
}

void Executor7::sendEquiScaleList(uint16_t code, const std::vector<double>& set, const std::vector<double>& actual,
                                  const param::GalvoParam& g)
{
    const auto record = [code](EquiRecord kind) {
        auto cmd = std::make_unique<OrvCmd>(code, false);
        cmd->setDataLength(10);
        cmd->setByte(0, static_cast<uint8_t>(kind));
        return cmd;
    };
    queue(record(EquiRecord::Head));
    const size_t n = std::min(set.size(), actual.size());
    for (size_t i = 0; i < n; ++i) {
        auto cmd = record(EquiRecord::Point);
        cmd->setInt24(2, deviceCoordinate(set[i], g));
        cmd->setInt24(5, deviceCoordinate(actual[i], g));
        if (i > 0) {
            const auto slope = static_cast<float>((set[i] - set[i - 1]) / (actual[i] - actual[i - 1]));
            // Two equal actual values have no finite slope: that point is left out.
            if (!std::isfinite(slope))
                continue;
            cmd->setWord(8, static_cast<uint16_t>(static_cast<int32_t>(slope * 4096.0f)));
        }
        queue(std::move(cmd));
    }
    queue(record(EquiRecord::Tail));
}

void Executor7::sendGalvoEquiScaleParam(param::GalvoParam g)
{
    param::GalvoEquiScale& e = g.equiCorPar;
    if (!e.bEquiScaleCor)
        return;
    const auto negate = [](std::vector<double>& values) {
        for (double& v : values)
            v = -v;
    };
    if (g.bXInvert) {
        negate(e.setValX);
        negate(e.actualValX);
    }
    if (g.bYInvert) {
        negate(e.setValY);
        negate(e.actualValY);
    }
    const double h = g.galvoSize / 2.0;
    std::vector<double> sx, ax, sy, ay;
    for (const EquiPoint& p : clippedPoints(e.setValX, e.actualValX, h)) {
        sx.push_back(p.s);
        ax.push_back(p.a);
    }
    for (const EquiPoint& p : clippedPoints(e.setValY, e.actualValY, h)) {
        sy.push_back(p.s);
        ay.push_back(p.a);
    }
    const auto xCode = static_cast<uint16_t>(g.bXYFlip ? LensCode::EquiScaleY : LensCode::EquiScaleX);
    const auto yCode = static_cast<uint16_t>(g.bXYFlip ? LensCode::EquiScaleX : LensCode::EquiScaleY);
    sendEquiScaleList(xCode, sx, ax, g);
    sendEquiScaleList(yCode, sy, ay, g);
}

bool Executor7::setWatchDog(bool enable, uint16_t times)
{
    OrvCmd cmd(static_cast<uint16_t>(LensCode::WatchDog), true);
    cmd.setWord2(enable ? 0x0100 : 0);
    cmd.setWord3(times);
    std::vector<uint8_t> reply;
    return exchange(cmd, reply);
}

void Executor7::sendStartFlyMark(bool on) { queue(lensFlagCmd(LensCode::StartFlyMark, on)); }

void Executor7::sendBoundaryLength(uint32_t length)
{
    auto cmd = lensCmd(LensCode::BoundaryLength, 8);
    cmd->setInt24(0, length);
    queue(std::move(cmd));
}

void Executor7::sendEncoderParam(const param::FlyParam& f)
{
    const size_t e = (f.flyEncoderID == 1) ? 1 : 0;
    auto cmd = lensCmd(LensCode::Encoder, 16);
    cmd->setDWord(0, static_cast<uint32_t>(card::nearest(double(f.encodePusleLen[e]) / 1000.0 * galvoScale * 65536.0)));
    cmd->setByte(4, static_cast<uint8_t>(e + 1));
    cmd->setBit(6, 0, f.flowLineType != 0);
    cmd->setBit(6, 1, f.encodeRevert[e]);
    cmd->setBit(6, 2, f.encodeNoDirection[e]);
    cmd->setDWord(7, roundedUnits(f.flowFixSpeed * galvoScale * 32768.0f * 1000.0f / 120000000.0f));
    queue(std::move(cmd));
}

void Executor7::sendTriggerParam(const param::FlyParam& f)
{
    using param::FlyTriggerMode;
    const bool interval = f.triggerIntervalMode != FlyTriggerMode::None;
    const bool delayed = f.triggerDelayMode != FlyTriggerMode::None;
    auto cmd = lensCmd(LensCode::Trigger, 16);
    cmd->setBit(0, 0, interval);
    cmd->setBit(0, 1, f.triggerIntervalMode == FlyTriggerMode::ByTime);
    cmd->setBit(0, 2, delayed);
    cmd->setBit(0, 3, f.triggerDelayMode == FlyTriggerMode::ByTime);
    cmd->setBit(0, 4, f.continuousSignal);
    if (interval)
        cmd->setInt24(1, roundedUnits(f.triggerIntervalMode == FlyTriggerMode::ByTime ? f.triggerIntervalTime * 1000.0f
                                                                                 : galvoScale * f.triggerIntervalDistance));
    if (delayed)
        cmd->setDWord(4, roundedUnits(f.triggerDelayMode == FlyTriggerMode::ByTime ? f.triggerDelayTime * 1000.0f
                                                                             : galvoScale * f.triggerDelayDistance));
    cmd->setDWord(8, roundedUnits(galvoScale * f.continuousDelayDistance));
    queue(std::move(cmd));
}

void Executor7::sendDelayDistanceClear() { queue(lensCmd(LensCode::DistanceClear, 6)); }

void Executor7::sendDelayDistanceWait(float x, float y)
{
    auto cmd = lensCmd(LensCode::DistanceWait, 12);
    cmd->setDWord(0, roundedUnits(x * galvoScale));
    cmd->setDWord(4, roundedUnits(y * galvoScale));
    queue(std::move(cmd));
}

void Executor7::sendDelayTimeClear() { queue(lensCmd(LensCode::TimeClear, 6)); }

void Executor7::sendDelayTimeWait(uint32_t time)
{
    auto cmd = lensCmd(LensCode::TimeWait, 8);
    cmd->setDWord(0, time * 1000u);
    queue(std::move(cmd));
}

void Executor7::sendBitmapMode(bool on) { queue(lensFlagCmd(LensCode::BitmapMode, on)); }

void Executor7::sendBitmapLight(const uint8_t* values, uint8_t count)
{
    if (count > kMaxBitmapLights)
        return;
    auto cmd = lensCmd(LensCode::BitmapLight, 14);
    for (uint8_t i = 0; i < count; ++i)
        if (values[i] != 0)
            cmd->setBit(static_cast<uint16_t>(i / 8), static_cast<uint8_t>(i % 8), true);
    queue(std::move(cmd));
}

void Executor7::sendDelayTime(uint32_t time)
{
    if (time == 0)
        return;
    auto cmd = lensCmd(LensCode::Delay, 8);
    cmd->setDWord(0, time * 2u);
    queue(std::move(cmd));
}

} // namespace executor
