#include "laser/galvo/JczJobWriter.h"

#include "cutsettings/CutSetting.h"
#include "job/CutBuilder.h"
#include "job/JobResumePoint.h"
#include "laser/galvo/GalvoDeviceSettings.h"
#include "laser/galvo/GalvoFieldTransform.h"
#include "laser/galvo/GalvoOutputPaths.h"
#include "laser/galvo/GalvoLayerRefusal.h"
#include "laser/galvo/JczCommandList.h"
#include "laser/galvo/JczLayerLimits.h"
#include "shapes/path/PathShape.h"
#include "shapes/path/PathWalker.h"

#include <QCoreApplication>

#include <cmath>
#include <numbers>

namespace {

constexpr int kJczGrayscaleDither = 9;
constexpr int kJczDotModeDither = 11;
constexpr int kVariableRun = 10;
constexpr int kPulseWidthSettleUs = 100000;

bool isDotImage(const CutSetting& setting)
{
    return setting.IsImage() && setting.ditherMode == kJczDotModeDither;
}

QString refusalText(const char* text)
{
    return QCoreApplication::translate("jcz_fiber_thread", text);
}

// Whether the path's vertices carry different power factors (a NaN differs).
bool powerVaries(const PathShape& path)
{
    const float s0 = path.verts.at(0).c0x;
    return std::any_of(path.verts.begin(), path.verts.end(), [s0](const PathVert& v) { return !(v.c0x == s0); });
}

// The refusal of one layer's path; empty when the board can mark it.
QString layerRefusal(const CutSetting& setting, const GalvoDeviceSettings& galvo, bool variesPower)
{
    const SubLayer& p = setting.ConstParams();
    if (p.dotMode && setting.HasLine() && !isDotImage(setting))
        return refusalText("Layer %1 is a line layer in dot mode, which this board cannot mark: dot mode needs an image "
                  "layer. The job was not started.")
            .arg(setting.name);
    const QString value = galvoLayerValueRefusal(setting, "jcz_fiber_thread");
    return value.isEmpty() ? jczLayerWordRefusal(setting, galvo, variesPower) : value;
}

} // namespace

JczJobWriter::JczJobWriter(JczCommandList& commands, const GalvoDeviceSettings& settings, const XForm& transform,
                           Point2 fieldOrigin, float& persistentPower)
    : list(commands), galvo(settings), field(transform), origin(fieldOrigin),
      speedFactor(galvoSpeedFactor(settings)), segmentPower(persistentPower)
{
}

QString JczJobWriter::refusal(CutBuilder& cuts, const GalvoDeviceSettings& settings)
{
    for (Shape* shape : cuts.output) {
        const PathShape* path = galvoOutputPath(shape);
        if (path && path->cutSetting) {
            const QString why = layerRefusal(*path->cutSetting, settings, !path->verts.isEmpty() && powerVaries(*path));
            if (!why.isEmpty())
                return why;
        }
    }
    return {};
}

Point2 JczJobWriter::galvoPoint(float x, float y) const
{
    return field.map({x - origin.x, y - origin.y});
}

int JczJobWriter::boardSpeed(float mmPerSecond) const
{
    return int(std::lround(mmPerSecond * speedFactor));
}

void JczJobWriter::jumpSpeed(float mmPerSecond)
{
    list.addCached(JczCache::JumpSpeed, JczListOp::JumpSpeed, boardSpeed(mmPerSecond));
}

// A path without power factors (-1) is marked at the layer's maximum.
float JczJobWriter::layerPower(float factor) const
{
    return factor < 0.0f ? layer.maxPower : layer.maxPower * factor;
}

void JczJobWriter::write(CutBuilder& cuts, const JobSettings& job)
{
    moOpen = !galvo.oscillatorOnDemand;
    forEachGalvoOutputPath(cuts, job, [&](PathShape& path, int i) { writePath(path, i, job); });
    endJob(cuts, job);
}

void JczJobWriter::writePath(PathShape& path, int index, const JobSettings& job)
{
    const float s0 = path.verts.at(0).c0x;
    const bool varies = powerVaries(path);
    const CutSetting& setting = *path.cutSetting;
    if (&setting != previous) {
        changeLayer(setting, s0);
        previous = &setting;
    }
    grayscale = varies && setting.IsImage() && setting.ditherMode == kJczGrayscaleDither;
    if (!varies && galvo.laserType != 2) {
        list.addPower(layerPower(s0), false);
        currentScale = s0;
    } else {
        currentScale = -1.0f;
    }
    const JobResumePoint resume(job);
    lastEnd = -1;
    for (int pass = resume.firstPass(index); pass < layer.numPasses; ++pass) {
        if (layer.startDelay > 0.0f)
            list.addDelay(int(layer.startDelay * 1000.0f));
        const int first = resume.firstPrimitive(index, pass);
        if (layer.wobbleEnable)
            wobblePass(path);
        else if (dotOutput)
            dotPass(path);
        else if (varies && galvo.laserType != 2)
            varyingPass(path, first);
        else
            uniformPass(path, first);
        if (layer.endDelay > 0.0f)
            list.addDelay(int(layer.endDelay * 1000.0f));
    }
}

void JczJobWriter::changeLayer(const CutSetting& setting, float s0)
{
    layer = setting.ConstParams();
    dotOutput = (layer.dotMode && setting.HasLine()) || isDotImage(setting);
    const GalvoMotionDefaults& d = galvo.motion;
    timing = layer.OverrideGalvoTimings
               ? Timing{layer.LaserOn_TC,   layer.LaserOff_TC,  layer.End_TC,    layer.Polygon_TC,
                        layer.MinJumpDelay, layer.MaxJumpDelay, layer.JumpSpeed, layer.JumpDistLimit}
               : Timing{d.laserOnDelay, d.laserOffDelay, d.endDelay,  d.polygonDelay,
                        d.minJumpDelay, d.maxJumpDelay,  d.jumpSpeed, d.maxJumpDistance};
    const bool mopa = galvo.fiberType == 1 || galvo.fiberType == 3;
    if (mopa && galvo.qPulseWidthEnabled) {
        const int width = int(std::lround(layer.QPulseWidth));
        if (width != lastPulseWidth) {
            list.addCommand(JczListOp::MasterOscillator, 0);
            list.addCommand(JczListOp::FiberPulseWidth, 0, width);
            list.addDelay(kPulseWidthSettleUs);
            list.addCommand(JczListOp::MasterOscillator, 1);
            lastPulseWidth = width;
            list.addDelay(int(galvo.openMODelay));
            moOpen = moDelayDone = true;
        }
    }
    applyFrequency();
    if (galvo.laserType == 2)
        list.addPower(layer.QPulseWidth, false);
    else
        list.addPower(dotOutput ? layer.maxPower : layerPower(s0), false);
    jumpSpeed(timing.jumpSpeed);
    list.addCached(JczCache::MarkSpeed, JczListOp::MarkSpeed, boardSpeed(std::min(layer.speed, galvo.motion.maxSpeed)));
    list.addLaserDelay(JczCache::LaserOnDelay, JczListOp::LaserOnDelay, timing.laserOn);
    list.addLaserDelay(JczCache::LaserOffDelay, JczListOp::LaserOffDelay, timing.laserOff);
    list.addCached(JczCache::PolygonDelay, JczListOp::PolygonDelay, timing.polygon / 10);
    list.setJumpDelays(timing.minJump, timing.maxJump, timing.jumpLimit);
    if (galvo.chooseLaser2.bit == 16)
        list.addCommand(JczListOp::SelectSource, layer.useAltSource ? 1 : 0);
}

void JczJobWriter::applyFrequency()
{
    const double f = layer.frequency;
    const int period = int(std::lround(1e9 / f));
    switch (galvo.laserType) {
    case 1: {
        if (!moOpen) {
            list.addCommand(JczListOp::MasterOscillator, 1);
            moOpen = true;
        }
        if (!moDelayDone) {
            list.addDelay(int(galvo.openMODelay));
            moDelayDone = true;
        }
        const int code = int(std::lround(2e7 / f));
        if (list.takeCache(JczCache::FrequencyCode, code)) {
            list.takeCache(JczCache::Period, period);
            list.addCommand(JczListOp::SetFiberPeriod, code);
        }
        break;
    }
    case 0:
    case 2:
    case 3: {
        const int code = int(std::lround(1e7 / f));
        if (list.takeCache(JczCache::FrequencyCode, code)) {
            list.takeCache(JczCache::Period, period);
            list.addCommand(JczListOp::SetPeriod, code);
            if (galvo.laserType == 3)
                list.addCommand(JczListOp::PulseOnTime, code);
        }
        if (galvo.laserType != 3) {
            auto fpk = [period](float percent) {
                return int(std::min(std::lround(period * percent / 100.0 / 50.0), 0xFFFFL));
            };
            list.addCommand(JczListOp::FirstPulseKiller, fpk(galvo.co2FpkStart), fpk(galvo.co2FpkIncrement), 0,
                            galvo.co2FpkEnable ? 1 : 0);
        }
        break;
    }
    default:
        break;
    }
}

bool JczJobWriter::needsJump(const PathShape& path, int k, bool hasLastPoint, const Point2& lastPoint) const
{
    const PathPrim& prim = path.prims.at(k);
    if (prim.p0 == lastEnd)
        return false;
    const PathVert& v = path.verts.at(prim.p0);
    return !hasLastPoint || v.vx != lastPoint.x || v.vy != lastPoint.y;
}

void JczJobWriter::uniformPass(PathShape& path, int firstPrim)
{
    bool hasLast = false;
    Point2 lastPoint;
    for (int k = firstPrim; k < path.prims.size(); ++k) {
        const PathPrim& prim = path.prims.at(k);
        if (needsJump(path, k, hasLast, lastPoint)) {
            if (k != firstPrim)
                list.addDelay(timing.end);
            const PathVert& a = path.verts.at(prim.p0);
            const Point2 target = galvoPoint(a.vx, a.vy);
            list.addJumpTo(target.x, target.y, true);
        }
        const PathVert& b = path.verts.at(prim.p1);
        const Point2 target = galvoPoint(b.vx, b.vy);
        list.addMarkTo(target.x, target.y);
        lastPoint = {b.vx, b.vy};
        hasLast = true;
        lastEnd = prim.p1;
    }
    list.addDelay(timing.end);
}

void JczJobWriter::varyingPass(PathShape& path, int firstPrim)
{
    bool hasLast = false;
    Point2 lastPoint;
    for (int k = firstPrim; k < path.prims.size(); ++k) {
        const PathPrim& prim = path.prims.at(k);
        const PathVert& a = path.verts.at(prim.p0);
        const PathVert& b = path.verts.at(prim.p1);
        if (needsJump(path, k, hasLast, lastPoint)) {
            if (k != firstPrim) {
                list.addDelay(timing.laserOff);
                list.addCommand(JczListOp::VariablePower, 0);
                list.addDelay(timing.end);
                jumpSpeed(layer.JumpSpeed);
                list.addPower(0.0f, false);
                currentScale = 0.0f;
            }
            const Point2 target = galvoPoint(a.vx, a.vy);
            list.addJumpTo(target.x, target.y, true);
            jumpSpeed(layer.speed);
            list.addCommand(JczListOp::VariablePower, kVariableRun);
        }
        if (!(a.c0x == currentScale)) {
            currentScale = a.c0x;
            segmentPower = std::clamp((layer.maxPower - layer.minPower) * a.c0x + layer.minPower, 0.0f, 100.0f);
            if (!grayscale)
                list.addPower(segmentPower, false);
        }
        if (grayscale) {
            const float length = std::hypot(b.vx - a.vx, b.vy - a.vy);
            const int n = int(std::lround(length / layer.interval));
            for (int m = 1; m < n; ++m) {
                list.addPower(segmentPower, true);
                const float t = float(m) / float(n);
                const Point2 step = galvoPoint(a.vx + (b.vx - a.vx) * t, a.vy + (b.vy - a.vy) * t);
                list.addMarkTo(step.x, step.y);
            }
            list.addPower(segmentPower, true);
        }
        const Point2 target = galvoPoint(b.vx, b.vy);
        list.addMarkTo(target.x, target.y);
        lastPoint = {b.vx, b.vy};
        hasLast = true;
        lastEnd = prim.p1;
    }
    list.addDelay(timing.laserOff);
    list.addCommand(JczListOp::VariablePower, 0);
    list.addDelay(timing.end);
}

void JczJobWriter::dotPass(PathShape& path)
{
    if (!isDotImage(*path.cutSetting))
        return; // refused before the job starts
    const float t0 = layer.startDelay * 1000.0f;
    const float t1 = layer.endDelay * 1000.0f;
    for (int j = 0; j < path.verts.size(); ++j) {
        const PathVert& v = path.verts.at(j);
        if (v.sm) {
            if (j != 0) {
                list.addCommand(JczListOp::VariablePower, 0);
                jumpSpeed(layer.JumpSpeed);
            }
            list.addCommand(JczListOp::VariablePower, kVariableRun);
            list.addPower(0.0f, false);
            currentScale = 0.0f;
            jumpSpeed(layer.speed);
        }
        const Point2 target = galvoPoint(v.vx, v.vy);
        list.addJumpTo(target.x, target.y, true);
        if (!(v.c0x == currentScale)) {
            currentScale = v.c0x;
            const float power = std::clamp((layer.maxPower - layer.minPower) * v.c0x + layer.minPower, 0.0f, 100.0f);
            if (galvo.laserType != 2)
                list.addPower(power, false);
        }
        const int onTime = std::clamp(int((t1 - t0) * v.c0x + t0) / 10, 0, 0x7FFF);
        list.addCommand(JczListOp::LaserOnTime, onTime);
    }
    list.addCommand(JczListOp::VariablePower, 0);
    jumpSpeed(layer.JumpSpeed);
}

void JczJobWriter::wobblePass(PathShape& path)
{
    const float r = layer.wobbleSize / 2.0f;
    int n = 4;
    if (r > 0.025f)
        n = std::max(4, int(std::ceil(2.0 * std::numbers::pi / (2.0 * std::acos((r - 0.025) / r)))));
    const int perCircle = 4 * (n / 4) + 4;
    const double step = 2.0 * std::numbers::pi / perCircle;
    PathWalker walker;
    walker.setPath(&path);
    do {
        Point2 p;
        walker.GetPoint(p);
        for (int k = 0; k <= perCircle; ++k) {
            const Point2 q = galvoPoint(p.x + r * float(std::sin(k * step)), p.y + r * float(std::cos(k * step)));
            if (k == 0 && walker.jumped)
                list.addJumpTo(q.x, q.y, true);
            else
                list.addMarkTo(q.x, q.y);
        }
    } while (walker.Step(layer.wobbleStep));
}

void JczJobWriter::endJob(CutBuilder& cuts, const JobSettings& job)
{
    if (galvo.laserType != 1 && moOpen && galvo.oscillatorOnDemand)
        list.addCommand(JczListOp::MasterOscillator, 0);
    if (!job.rotaryEnabled) {
        if (cuts.output.isEmpty()) {
            jumpSpeed(galvo.motion.jumpSpeed);
            list.addCached(JczCache::JumpDelay, JczListOp::JumpDelay, galvo.motion.maxJumpDelay / 10);
        }
        const Point2 home = field.map({0.0f, 0.0f});
        list.addJumpTo(home.x, home.y, true);
    }
    list.endJob();
}
