#include "laser/dsp/XorDspJobWalk.h"

#include "cutsettings/CutSetting.h"
#include "device/UserDevice.h"
#include "job/CutBuilder.h"
#include "job/JobResumePoint.h"
#include "shapes/path/PathShape.h"

#include <QDebug>

#include <algorithm>
#include <cmath>

namespace {

constexpr qint32 kRelativeCutLimitUm = 8000;
constexpr double kNoEnd = -1e20;

} // namespace

XorDspJobOrigin xorDspJobOrigin(const JobSettings& job, const UserDevice* device)
{
    XorDspJobOrigin origin{job.originX, job.originY};
    if (device && device->EnableProcessOffset) {
        origin.x -= device->ProcessOffsetX;
        origin.y -= device->ProcessOffsetY;
    }
    return origin;
}

XorDspJobBounds xorDspJobBounds(CutBuilder& cuts, const XorDspJobOrigin& origin)
{
    if (cuts.output.isEmpty())
        return {};
    const Rect2 bounds = cuts.bounds();
    return {ruida::micrometres(bounds.x - origin.x), ruida::micrometres(bounds.y - origin.y),
            ruida::micrometres(bounds.w), ruida::micrometres(bounds.h)};
}

XorDspJobWalk::XorDspJobWalk(QByteArray& buffer, float originX, float originY, bool signedAbsoluteValues)
    : out(buffer), signedAbsolute(signedAbsoluteValues), originUmX(ruida::micrometres(originX)),
      originUmY(ruida::micrometres(originY))
{
}

void XorDspJobWalk::walk(CutBuilder& builder, const JobSettings& job)
{
    for (int i = JobResumePoint(job).firstPath(); i < builder.output.size(); ++i) {
        Shape* shape = builder.output.at(i);
        if (!shape || shape->GetType() != ShapeKind::Path) {
            qDebug() << "hit a non-path shape during output";
            continue;
        }
        auto& path = static_cast<PathShape&>(*shape);
        if (path.cutSetting && !path.prims.isEmpty())
            writePath(path, i, job, builder);
    }
}

void XorDspJobWalk::writePath(PathShape& path, int index, const JobSettings& job, CutBuilder& builder)
{
    const CutSetting& setting = *path.cutSetting;
    secondary = setting.subLayerIndex > 0;
    scanLine = (path.outputFlags & PathShape::ScanOutput) != 0;
    if (&setting != previousSetting || secondary != previousSecondary || path.scanAngle != previousAngle
        || scanLine != previousScanLine) {
        const int layerIndex = int(builder.layerCopies.indexOf(const_cast<CutSetting*>(&setting)));
        layerStart(previousSetting != nullptr, setting, layerIndex, path);
        previousSetting = &setting;
        previousSecondary = secondary;
        previousAngle = path.scanAngle;
        previousScanLine = scanLine;
    }
    const SubLayer& p = setting.ConstParams();
    varying = std::any_of(path.verts.begin(), path.verts.end(), [](const PathVert& v) { return v.c0x != 1.0f; });
    lastVertexPower = -1;
    cutInPath = false;
    double endX = kNoEnd, endY = kNoEnd;
    const int primCount = int(path.prims.size());
    const JobResumePoint resume(job);
    for (int pass = resume.firstPass(index); pass < p.numPasses; ++pass) {
        for (int k = resume.firstPrimitive(index, pass); k < primCount; ++k) {
            const PathVert& a = path.verts.at(path.prims.at(k).p0);
            const PathVert& b = path.verts.at(path.prims.at(k).p1);
            const double ax = double(a.vx) * 1000.0, ay = double(a.vy) * 1000.0;
            const double bx = double(b.vx) * 1000.0, by = double(b.vy) * 1000.0;
            if (ax != endX || ay != endY)
                travel(ax, ay, b.c0x, pass == 0 && k == 0, false);
            if (varying && scanLine && (bx != ax || by != ay))
                segmentPower(b.c0x);
            writeMove(true, bx, by);
            endX = bx;
            endY = by;
            cutInPath = true;
        }
        if (pass == p.numPasses - 1 && p.overcut > 0.0f && path.IsClosed())
            writeOvercut(path, p.overcut, endX, endY);
    }
    pathEnd();
}

// Cuts on around the closed path for the overcut length, from primitive 0
// again when it is longer than the path. A round that covers no length (all
// points coincide) ends the walk, which would otherwise never finish.
void XorDspJobWalk::writeOvercut(PathShape& path, float overcut, double& endX, double& endY)
{
    double rest = double(overcut) * 1000.0;
    double roundLength = 0.0;
    const int primCount = int(path.prims.size());
    for (int k = 0; rest > 0.0;) {
        const PathVert& a = path.verts.at(path.prims.at(k).p0);
        const PathVert& b = path.verts.at(path.prims.at(k).p1);
        const double ax = double(a.vx) * 1000.0, ay = double(a.vy) * 1000.0;
        double bx = double(b.vx) * 1000.0, by = double(b.vy) * 1000.0;
        if (ax != endX || ay != endY)
            travel(ax, ay, b.c0x, false, true);
        const double length = std::hypot(bx - ax, by - ay);
        if (length > rest) {
            bx = ax + (bx - ax) * rest / length;
            by = ay + (by - ay) * rest / length;
            rest = 0.0;
        } else {
            rest -= length;
        }
        roundLength += length;
        writeMove(true, bx, by);
        endX = bx;
        endY = by;
        if (++k == primCount) {
            k = 0;
            if (roundLength <= 0.0)
                break;
            roundLength = 0.0;
        }
    }
}

void XorDspJobWalk::moveTo(double x, double y)
{
    const qint32 ux = qint32(std::llround(x)) - originUmX;
    const qint32 uy = qint32(std::llround(y)) - originUmY;
    if (ux == lastX && uy == lastY)
        return;
    out.put({0x80});
    absolute(ux, uy);
    lastX = ux;
    lastY = uy;
}

void XorDspJobWalk::writeMove(bool cut, double x, double y)
{
    const qint32 ux = qint32(std::llround(x)) - originUmX;
    const qint32 uy = qint32(std::llround(y)) - originUmY;
    const qint32 dx = ux - lastX, dy = uy - lastY;
    if (dx == 0 && dy == 0)
        return;
    if (cut && std::abs(dx) < kRelativeCutLimitUm && std::abs(dy) < kRelativeCutLimitUm) {
        if (dx != 0 && dy != 0) {
            out.put({0xA1});
            appendPacked14Pair(out.buffer(), dx, dy);
        } else if (dx != 0) {
            out.put({0xA2}).packed14(dx);
        } else {
            out.put({0xA3}).packed14(dy);
        }
        cuts += 2;
    } else {
        out.put({quint8(cut ? 0xA0 : 0x80)});
        absolute(ux, uy);
        if (cut)
            cuts += 1;
    }
    lastX = ux;
    lastY = uy;
}

void XorDspJobWalk::absolute(qint32 x, qint32 y)
{
    if (signedAbsolute)
        out.signed32(x).signed32(y);
    else
        out.xy(x, y);
}
