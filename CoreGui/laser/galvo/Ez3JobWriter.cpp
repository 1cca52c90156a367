#include "laser/galvo/Ez3JobWriter.h"

#include "cutsettings/CutSetting.h"
#include "job/CutBuilder.h"
#include "job/JobResumePoint.h"
#include "laser/galvo/Ez3CommandList.h"
#include "laser/galvo/GalvoDeviceSettings.h"
#include "laser/galvo/GalvoLayerRefusal.h"
#include "laser/galvo/GalvoOutputPaths.h"
#include "shapes/path/PathShape.h"
#include "shapes/path/PathWalker.h"

#include <QCoreApplication>

#include <cmath>
#include <numbers>

namespace {

constexpr int kEz3DotModeDither = 11;
constexpr int kEz3QSwitchedFibre = 2;

QString ez3Refusal(const char* text)
{
    return QCoreApplication::translate("ezc3_fiber_thread", text);
}

bool isEz3DotImage(const CutSetting& setting)
{
    return setting.IsImage() && setting.ditherMode == kEz3DotModeDither;
}

// The sources whose board set-up is not built yet, by "Laser_Type".
const char* unbuiltSource(int laserType)
{
    switch (laserType) {
    case 0:
        return "CO2";
    case 3:
        return "SPI";
    case 6:
        return "UV";
    default:
        return nullptr;
    }
}

QString ez3LayerRefusal(const CutSetting& setting, int laserType)
{
    const SubLayer& p = setting.ConstParams();
    if (isEz3DotImage(setting))
        return ez3Refusal("Layer %1 is a dot image, which this board cannot mark yet. The job was not started.")
            .arg(setting.name);
    if (p.dotMode && setting.HasLine())
        return ez3Refusal("Layer %1 is a line layer in dot mode, which this board cannot mark yet. The job was not "
                          "started.")
            .arg(setting.name);
    return galvoLayerValueRefusal(setting, "ezc3_fiber_thread", {laserType == kEz3QSwitchedFibre, false});
}

float rampPower(const SubLayer& layer, float factor)
{
    return std::clamp((layer.maxPower - layer.minPower) * factor + layer.minPower, 0.0f, 100.0f);
}

} // namespace

void ez3MoveTo(Ez3CommandList& list, const XForm& field, float openMODelay, bool& moOn, bool mark,
               const Point2& point)
{
    const Point2 g = field.map(point);
    const int openUnits = int(std::lround(openMODelay / 10.0f));
    auto openMO = [&] {
        list.AddCommand(Ez3ListOp::SetMO, 1);
        if ((openUnits & 0xFFFF) != 0)
            list.AddCommand(Ez3ListOp::Delay, openUnits);
    };
    if (mark) {
        if (!moOn) {
            openMO();
            moOn = true;
        }
        list.AddXY(Ez3ListOp::MarkTo, g.x, g.y, true);
        return;
    }
    if (!moOn) {
        list.AddJump(g.x, g.y);
        return;
    }
    list.AddCommand(Ez3ListOp::SetMO, 0);
    list.AddJump(g.x, g.y);
    openMO();
}

Ez3JobWriter::Ez3JobWriter(Ez3CommandList& commands, const GalvoDeviceSettings& settings, const XForm& transform,
                           Point2 fieldOrigin, bool& moFlag)
    : list(commands), galvo(settings), field(transform), origin(fieldOrigin), moOn(moFlag)
{
}

QString Ez3JobWriter::refusal(CutBuilder& cuts, const GalvoDeviceSettings& settings)
{
    if (const char* source = unbuiltSource(settings.laserType))
        return ez3Refusal("This board cannot mark with a %1 source yet (Laser_Type %2). The job was not started.")
            .arg(QLatin1StringView(source))
            .arg(settings.laserType);
    for (Shape* shape : cuts.output) {
        const PathShape* path = galvoOutputPath(shape);
        if (path && path->cutSetting) {
            const QString why = ez3LayerRefusal(*path->cutSetting, settings.laserType);
            if (!why.isEmpty())
                return why;
        }
    }
    return {};
}

void Ez3JobWriter::moveTo(bool mark, const Point2& point)
{
    ez3MoveTo(list, field, galvo.openMODelay, moOn, mark, point);
}

// A path without power factors (-1) is marked at its layer's maximum.
float Ez3JobWriter::scaledPower(float factor) const
{
    return factor < 0.0f ? layer.maxPower : layer.maxPower * factor;
}

void Ez3JobWriter::write(CutBuilder& cuts, const JobSettings& job)
{
    forEachGalvoOutputPath(cuts, job, [&](PathShape& path, int i) { writePath(path, i, job); });
    endJob(cuts, job);
}

void Ez3JobWriter::writePath(PathShape& path, int index, const JobSettings& job)
{
    const float a = path.verts.at(0).c0x;
    const bool varies =
        std::any_of(path.verts.begin(), path.verts.end(), [a](const PathVert& v) { return !(v.c0x == a); });
    const CutSetting& setting = *path.cutSetting;
    if (&setting != previous) {
        layerBlock(setting, a);
        previous = &setting;
    }
    if (!varies && a != -1.0f) {
        currentFactor = a;
        list.SetPower(layer.maxPower * a);
    }
    const JobResumePoint resume(job);
    lastEnd = -1;
    for (int pass = resume.firstPass(index); pass < layer.numPasses; ++pass) {
        lastMarkEnd = {-1000000.0f, -1000000.0f};
        const int first = resume.firstPrimitive(index, pass);
        if (layer.wobbleEnable)
            wobblePass(path);
        else if (varies)
            varyingPass(path, first);
        else
            constantPass(path, first);
        dwell();
    }
}

void Ez3JobWriter::layerBlock(const CutSetting& setting, float a)
{
    layer = setting.ConstParams();
    const GalvoMotionDefaults& d = galvo.motion;
    timing = layer.OverrideGalvoTimings
               ? Timing{layer.LaserOn_TC,   layer.LaserOff_TC,  layer.End_TC,    layer.Polygon_TC,
                        layer.MinJumpDelay, layer.MaxJumpDelay, layer.JumpSpeed, layer.JumpDistLimit}
               : Timing{d.laserOnDelay, d.laserOffDelay, d.endDelay,  d.polygonDelay,
                        d.minJumpDelay, d.maxJumpDelay,  d.jumpSpeed, d.maxJumpDistance};
    list.SetJumpSpeed(timing.jumpSpeed);
    list.SetMarkSpeed(std::min(layer.speed, d.maxSpeed));
    list.SetLaserDelays(timing.laserOff, timing.laserOn);
    jumpDelays();
    if (galvo.laserType == kEz3QSwitchedFibre) {
        list.SetQPeriod(double(layer.frequency));
        list.AddCommand(Ez3ListOp::Op8016, 0);
        const int width = int(std::lround(layer.QPulseWidth));
        if (galvo.qPulseWidthEnabled && width != lastPulseWidth) {
            list.AddCommand(Ez3ListOp::SetPulseWidth, 0xA501, width, 0, 0, 1);
            lastPulseWidth = width;
            const int settle = int(std::lround(galvo.changePulseWidthDelay));
            if (settle > 0)
                list.AddDelay(settle);
        }
    }
    list.SetPower(scaledPower(a));
}

void Ez3JobWriter::jumpDelays()
{
    const int end = timing.end + timing.laserOff;
    list.SetJumpDelays(timing.minJump, timing.maxJump, timing.jumpLimit, end < 1 ? 0 : end, timing.polygon);
}

void Ez3JobWriter::wobblePass(PathShape& path)
{
    const double r = double(layer.wobbleSize) * 0.5;
    int c = 4;
    if (r > 0.025)
        c = std::max(4, int(std::ceil(2.0 * std::numbers::pi / (2.0 * std::acos((r - 0.025) / r)))));
    const int n = (c / 4) * 4 + 4;
    PathWalker walker;
    walker.setPath(&path);
    do {
        Point2 p;
        walker.GetPoint(p);
        for (int l = 0; l <= n; ++l) {
            const double angle = l * 2.0 * std::numbers::pi / n;
            const Point2 q{float(std::sin(angle) * r) + p.x - origin.x, float(std::cos(angle) * r) + p.y - origin.y};
            moveTo(!(l == 0 && walker.jumped), q);
        }
    } while (walker.Step(layer.wobbleStep));
}

bool Ez3JobWriter::needsJump(const PathShape& path, int k) const
{
    const PathPrim& prim = path.prims.at(k);
    if (prim.p0 == lastEnd)
        return false;
    const PathVert& v = path.verts.at(prim.p0);
    const Point2 at = fieldPoint(v.vx, v.vy);
    return !(at.x == lastMarkEnd.x && at.y == lastMarkEnd.y);
}

void Ez3JobWriter::varyingPass(PathShape& path, int firstPrim)
{
    for (int k = firstPrim; k < path.prims.size(); ++k) {
        const PathPrim& prim = path.prims.at(k);
        const PathVert& a = path.verts.at(prim.p0);
        const PathVert& b = path.verts.at(prim.p1);
        if (needsJump(path, k)) {
            if (k != firstPrim) {
                list.SetLaserDelays(timing.laserOff, timing.laserOn);
                jumpDelays();
                list.SetJumpSpeed(layer.JumpSpeed);
                list.SetPower(0.0f);
                currentFactor = 0.0f;
            }
            moveTo(false, fieldPoint(a.vx, a.vy));
            list.SetJumpSpeed(layer.speed);
        }
        if (!(a.c0x == currentFactor)) {
            currentFactor = a.c0x;
            list.SetPower(rampPower(layer, a.c0x));
        }
        lastMarkEnd = fieldPoint(b.vx, b.vy);
        moveTo(true, lastMarkEnd);
        lastEnd = prim.p1;
    }
    list.SetLaserDelays(timing.laserOff, timing.laserOn);
    jumpDelays();
}

void Ez3JobWriter::constantPass(PathShape& path, int firstPrim)
{
    for (int k = firstPrim; k < path.prims.size(); ++k) {
        const PathPrim& prim = path.prims.at(k);
        if (needsJump(path, k)) {
            if (k != firstPrim)
                jumpDelays();
            const PathVert& a = path.verts.at(prim.p0);
            moveTo(false, fieldPoint(a.vx, a.vy));
        }
        const PathVert& b = path.verts.at(prim.p1);
        lastMarkEnd = fieldPoint(b.vx, b.vy);
        moveTo(true, lastMarkEnd);
        lastEnd = prim.p1;
    }
    jumpDelays();
}

void Ez3JobWriter::dwell()
{
    if (!(layer.endDelay > 0.0f))
        return;
    const int units = int(std::trunc(double(layer.endDelay) * 1000.0)) / 10;
    list.AddDelay(units * 10);
}

// The master oscillator is closed at the end of every job, whatever the
// source: no list leaves it open.
void Ez3JobWriter::endJob(CutBuilder& cuts, const JobSettings& job)
{
    if (moOn) {
        list.AddCommand(Ez3ListOp::SetMO, 0);
        moOn = false;
    }
    if (!job.rotaryEnabled) {
        if (cuts.output.isEmpty()) {
            const GalvoMotionDefaults& d = galvo.motion;
            list.SetJumpSpeed(d.jumpSpeed);
            list.SetJumpDelays(d.minJumpDelay, d.maxJumpDelay, d.maxJumpDistance, d.endDelay + d.laserOffDelay,
                               d.polygonDelay);
        }
        moveTo(false, {0.0f, 0.0f});
    }
    list.AddCommand(Ez3ListOp::Op80D7);
    list.AddCommand(Ez3ListOp::EndOfList);
    list.FlushList(true);
}
