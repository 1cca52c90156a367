#include "laser/galvo/KqwJobWriter.h"

#include "base/ProgressReporter.h"
#include "cutsettings/CutSetting.h"
#include "cutsettings/CutType.h"
#include "job/CutBuilder.h"
#include "job/JobResumePoint.h"
#include "laser/galvo/GalvoLayerRefusal.h"
#include "laser/galvo/OrvLibrary.h"
#include "laser/galvo/Protocol_KQWFiber.h"
#include "shapes/path/PathShape.h"
#include "shapes/path/PathWalker.h"

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr int kGrayscaleDither = 9;
constexpr int kDotModeDither = 11;
constexpr int kProgressMaximum = 10000;
constexpr int kProgressIntervalMs = 250;

enum class LaserType : int { CO2 = 0, Fiber = 1, UV = 2 };

PathShape* outputPath(Shape* shape)
{
    return shape && shape->GetType() == ShapeKind::Path ? static_cast<PathShape*>(shape) : nullptr;
}

QString num(double v)
{
    return QString::number(v);
}

void trace(const QString& line)
{
    Protocol_KQWFiber::traceCall(line);
}

qint64 elapsedMs()
{
    static const QElapsedTimer monotonic = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return monotonic.elapsed();
}

bool markable(PathShape* path)
{
    return path && !path->prims.isEmpty() && !path->verts.isEmpty() && path->cutSetting;
}

} // namespace

KqwJobWriter::KqwJobWriter(Protocol_KQWFiber& driver, const Point2& fieldCentre) : kqw(driver), centre(fieldCentre)
{
}

KqwJobWriter::~KqwJobWriter() = default;

QString KqwJobWriter::refusal(CutBuilder& cuts)
{
    for (Shape* shape : cuts.output) {
        const PathShape* path = outputPath(shape);
        if (path && path->cutSetting) {
            const QString why = galvoLayerValueRefusal(*path->cutSetting, "protocol_kqwfiber");
            if (!why.isEmpty())
                return why;
        }
    }
    return {};
}

qint64 KqwJobWriter::countedTotal(CutBuilder& cuts, const JobSettings& job)
{
    const JobResumePoint resume(job);
    qint64 sum = 0;
    for (int j = resume.firstPath(); j < cuts.output.size(); ++j) {
        PathShape* path = outputPath(cuts.output.at(j));
        if (!markable(path))
            continue;
        const int passes = path->cutSetting->ConstParams().numPasses;
        for (int m = resume.firstPass(j); m < passes; ++m)
            sum += std::max(0, int(path->prims.size()) - resume.firstPrimitive(j, m));
    }
    return sum;
}

void KqwJobWriter::writePaths(CutBuilder& cuts, const JobSettings& job)
{
    total = countedTotal(cuts, job);
    progress = createProgress({QCoreApplication::translate("RuidaProtocol", "Building job..."), false});
    progress->setRange(0, kProgressMaximum);
    progress->report(0);
    lastReportMs = elapsedMs();
    const JobResumePoint resume(job);
    for (int j = resume.firstPath(); j < cuts.output.size(); ++j) {
        PathShape* path = outputPath(cuts.output.at(j));
        if (!path) {
            qDebug().noquote() << "hit a non-path shape during output";
            continue;
        }
        if (markable(path))
            writePath(*path, j, job);
    }
    progress->report(kProgressMaximum);
    progress.reset();
}

void KqwJobWriter::writePath(PathShape& path, int index, const JobSettings& job)
{
    const float first = path.verts.at(0).c0x;
    const bool varying = std::any_of(path.verts.begin(), path.verts.end(),
                                     [first](const PathVert& v) { return !(v.c0x == first); });
    const CutSetting& setting = *path.cutSetting;
    const bool grayscale = varying && setting.IsImage() && setting.ditherMode == kGrayscaleDither;
    if (&setting != previous) {
        const bool imageLayer = setting.ConstParams().type == CutType_Image && setting.ditherMode == kDotModeDither;
        dotMode = (setting.ConstParams().dotMode && setting.HasLine()) || imageLayer;
        imageDots = imageLayer;
        layerBlock(setting);
        previous = &setting;
    }
    lastIndex = -1;
    lastFactor = -1.0f;
    dotPeriod = std::max(1, int(std::lround(layer.dotTime * 100.0f)));
    const JobResumePoint resume(job);
    for (int m = resume.firstPass(index); m < layer.numPasses; ++m) {
        const int s0 = resume.firstPrimitive(index, m);
        if (layer.startDelay > 0.0f)
            longDelay(layer.startDelay);
        if (dotMode && imageDots)
            imageDotPass(path);
        else if (dotMode)
            lineDotPass(path, s0);
        else if (layer.wobbleEnable)
            wobblePass(path);
        else if (varying)
            varyingPass(path, s0, grayscale);
        else
            plainPass(path, s0);
        if (layer.endDelay > 0.0f)
            longDelay(layer.endDelay);
    }
}

// --- Layer block ---

void KqwJobWriter::layerBlock(const CutSetting& setting)
{
    layer = setting.ConstParams();
    const GalvoDeviceSettings& g = kqw.galvo;
    const GalvoMotionDefaults& d = g.motion;
    const bool over = layer.OverrideGalvoTimings;
    const double jump = over ? layer.JumpSpeed : d.jumpSpeed;
    orvCall(&OrvEntryPoints::set_jump_speed, jump);
    trace(QStringLiteral("orv_set_jump_speed(%1);").arg(num(jump)));
    const int minJump = over ? layer.MinJumpDelay : d.minJumpDelay;
    const int maxJump = over ? layer.MaxJumpDelay : d.maxJumpDelay;
    const double limit = over ? layer.JumpDistLimit : d.maxJumpDistance;
    orvCall(&OrvEntryPoints::set_delay_mode, true, int32_t(minJump), int32_t(maxJump), limit);
    trace(QStringLiteral("orv_set_delay_mode(true,%1,%2,%3);").arg(minJump).arg(maxJump).arg(num(limit)));
    const int end = over ? layer.End_TC : d.endDelay;
    const int polygon = over ? layer.Polygon_TC : d.polygonDelay;
    orvCall(&OrvEntryPoints::set_scanner_delays, int32_t(end), int32_t(polygon));
    trace(QStringLiteral("orv_set_scanner_delays(%1,%2);").arg(end).arg(polygon));
    const int on = over ? layer.LaserOn_TC : d.laserOnDelay;
    const int off = over ? layer.LaserOff_TC : d.laserOffDelay;
    orvCall(&OrvEntryPoints::set_laser_delays, int32_t(on), int32_t(off));
    trace(QStringLiteral("orv_set_laser_delays(%1,%2);").arg(on).arg(off));
    const double speed = std::min(layer.speed, d.maxSpeed);
    orvCall(&OrvEntryPoints::set_mark_speed, speed);
    trace(QStringLiteral("orv_set_mark_speed(%1);").arg(num(speed)));
    layerPowerAndPulses();
    secondSource();
}

// Fibre sources take the power and the pulses with the Q-pulse width; CO2
// sources the power, then what a segment's power sends; UV sources only that.
void KqwJobWriter::layerPowerAndPulses()
{
    const int type = kqw.galvo.laserType;
    if (type == int(LaserType::Fiber) || type == int(LaserType::CO2)) {
        orvCall(&OrvEntryPoints::set_laser_power, int32_t(layer.maxPower));
        trace(QStringLiteral("orv_set_laser_power(%1);").arg(int(layer.maxPower)));
    }
    if (type != int(LaserType::Fiber)) {
        applyPower(layer.maxPower);
        return;
    }
    const double period = 1000000.0 / layer.frequency;
    const double width = layer.maxPower * period / 100.0;
    const auto q = uint16_t(int(layer.QPulseWidth));
    orvCall(&OrvEntryPoints::set_laser_pulses, period, width, q);
    trace(QStringLiteral("orv_set_laser_pulses(%1,%2,%3);").arg(num(period), num(width)).arg(q));
}

void KqwJobWriter::secondSource()
{
    const GalvoDeviceSettings& g = kqw.galvo;
    if (g.chooseLaser2.bit == -1)
        return;
    if (g.laserType != int(LaserType::CO2) && g.laser2AnalogEnabled) {
        const int v = layer.useAltSource ? int(std::lround(layer.maxPower)) : 0;
        orvCall(&OrvEntryPoints::write_da_x_list, int32_t(1), int32_t(v));
        trace(QStringLiteral("orv_write_da_x_list( 1, %1);").arg(v));
    }
    kqw.setOutputBitInList(layer.useAltSource, g.chooseLaser2);
}

void KqwJobWriter::secondSourceOff()
{
    const GalvoDeviceSettings& g = kqw.galvo;
    if (g.laserType == int(LaserType::CO2)) {
        if (g.analogEnabled) {
            orvCall(&OrvEntryPoints::write_da_x_list, int32_t(1), int32_t(0));
            trace(QStringLiteral("orv_write_da_x_list( 1, 0);"));
        }
        kqw.setOutputBitInList(false, g.chooseLaser2);
    } else if (g.chooseLaser2.bit != -1) {
        kqw.setOutputBitInList(false, g.chooseLaser2);
    }
}

void KqwJobWriter::applyPower(float percent)
{
    const GalvoDeviceSettings& g = kqw.galvo;
    const double period = 1000000.0 / layer.frequency;
    switch (LaserType(g.laserType)) {
    case LaserType::Fiber:
        orvCall(&OrvEntryPoints::set_laser_power, int32_t(percent));
        trace(QStringLiteral("orv_set_laser_power(%1);").arg(int(percent)));
        break;
    case LaserType::CO2: {
        if (g.analogEnabled) {
            const int v = int(std::lround(percent));
            orvCall(&OrvEntryPoints::write_da_x_list, int32_t(1), int32_t(v));
            trace(QStringLiteral("orv_write_da_x_list( 1 ,%1);").arg(v));
        }
        const double width = percent * period / 100.0;
        orvCall(&OrvEntryPoints::set_laser_pulses, period, width, uint16_t(0));
        trace(QStringLiteral("orv_set_laser_pulses(%1,%2, 0);").arg(num(period), num(width)));
        break;
    }
    case LaserType::UV:
        orvCall(&OrvEntryPoints::set_laser_pulses, period, double(layer.QPulseWidth), uint16_t(0));
        trace(QStringLiteral("orv_set_laser_pulses(%1,%2, 0);").arg(num(period), num(layer.QPulseWidth)));
        break;
    }
}

// --- Passes ---

void KqwJobWriter::jumpTo(float x, float y)
{
    const double cx = double(x) - centre.x, cy = double(y) - centre.y;
    orvCall(&OrvEntryPoints::jump_abs, cx, cy);
    trace(QStringLiteral("orv_jump_abs(%1,%2);").arg(num(cx), num(cy)));
}

void KqwJobWriter::markTo(float x, float y)
{
    const double cx = double(x) - centre.x, cy = double(y) - centre.y;
    orvCall(&OrvEntryPoints::mark_abs, cx, cy);
    trace(QStringLiteral("orv_mark_abs(%1,%2);").arg(num(cx), num(cy)));
}

void KqwJobWriter::longDelay(float ms)
{
    const auto us = int32_t(double(ms) * 1000.0);
    orvCall(&OrvEntryPoints::long_delay, us);
    trace(QStringLiteral("orv_long_delay(%1);").arg(us));
}

void KqwJobWriter::laserOnList(int time)
{
    orvCall(&OrvEntryPoints::laser_on_list, int32_t(time));
    trace(QStringLiteral("orv_laser_on_list(%1);").arg(time));
}

// A job of nothing counted shows no progress instead of dividing by 0.
void KqwJobWriter::countUnit()
{
    running += kProgressMaximum;
    const qint64 now = elapsedMs();
    if (now - lastReportMs <= kProgressIntervalMs || total <= 0)
        return;
    progress->report(int(std::min<qint64>(running / total, kProgressMaximum)));
    lastReportMs = now;
}

void KqwJobWriter::imageDotPass(PathShape& path)
{
    const double t0 = double(layer.startDelay) * 1000.0;
    const double t1 = double(layer.endDelay) * 1000.0;
    for (const PathVert& v : path.verts) {
        jumpTo(v.vx, v.vy);
        const float f = v.c0x;
        if (!(f == lastFactor)) {
            lastFactor = f;
            if (kqw.galvo.laserType != int(LaserType::UV))
                applyPower(std::clamp(layer.minPower + (layer.maxPower - layer.minPower) * f, 0.0f, 100.0f));
        }
        laserOnList(int(t0 + (t1 - t0) * double(f)));
        countUnit();
    }
}

void KqwJobWriter::lineDotPass(PathShape& path, int first)
{
    for (int k = first; k < path.prims.size(); ++k) {
        const PathPrim& prim = path.prims.at(k);
        if (prim.p0 != lastIndex) {
            const PathVert& a = path.verts.at(prim.p0);
            jumpTo(a.vx, a.vy);
        }
        laserOnList(dotPeriod);
        lastIndex = prim.p0;
        countUnit();
    }
}

void KqwJobWriter::wobblePass(PathShape& path)
{
    const double r = layer.wobbleSize / 2.0;
    int segments = 4;
    if (r > 0.025)
        segments = std::max(4, int(std::ceil(2.0 * std::numbers::pi / (2.0 * std::acos((r - 0.025) / r)))));
    const int n = 4 * (segments / 4) + 4;
    PathWalker walker;
    walker.setPath(&path);
    do {
        Point2 p;
        walker.GetPoint(p);
        for (int i = 0; i <= n; ++i) {
            const double a = 2.0 * std::numbers::pi * i / n;
            const auto x = float(std::sin(a) * r + p.x), y = float(std::cos(a) * r + p.y);
            if (i == 0 && walker.jumped)
                jumpTo(x, y);
            else
                markTo(x, y);
        }
    } while (walker.Step(layer.wobbleStep));
}

void KqwJobWriter::varyingPass(PathShape& path, int first, bool grayscale)
{
    for (int k = first; k < path.prims.size(); ++k) {
        const PathPrim& prim = path.prims.at(k);
        const PathVert& a = path.verts.at(prim.p0);
        if (prim.p0 != lastIndex)
            jumpTo(a.vx, a.vy);
        const float f = a.c0x;
        if (!(f == lastFactor)) {
            currentPower = std::clamp(layer.minPower + (layer.maxPower - layer.minPower) * f, 0.0f, 100.0f);
            if (!grayscale)
                applyPower(currentPower);
            lastFactor = f;
        }
        const PathVert& b = path.verts.at(prim.p1);
        if (grayscale) {
            const float dx = b.vx - a.vx, dy = b.vy - a.vy;
            const int q = int(std::lround(std::hypot(dx, dy) / layer.interval));
            for (int i = 1; i < q; ++i) {
                applyPower(currentPower);
                markTo(a.vx + dx * float(i) / float(q), a.vy + dy * float(i) / float(q));
            }
            applyPower(currentPower);
        }
        markTo(b.vx, b.vy);
        lastIndex = prim.p1;
        countUnit();
    }
}

void KqwJobWriter::plainPass(PathShape& path, int first)
{
    for (int k = first; k < path.prims.size(); ++k) {
        const PathPrim& prim = path.prims.at(k);
        if (prim.p0 != lastIndex) {
            const PathVert& a = path.verts.at(prim.p0);
            jumpTo(a.vx, a.vy);
        }
        const PathVert& b = path.verts.at(prim.p1);
        markTo(b.vx, b.vy);
        lastIndex = prim.p1;
        countUnit();
    }
}
