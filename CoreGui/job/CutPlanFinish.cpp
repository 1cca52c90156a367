#include "job/CutPlanFinish.h"

#include "base/CriticalMessage.h"
#include "geometry/CubicBezier.h"
#include "cutsettings/CutSetting.h"
#include "shapeops/CylinderWarp.h"
#include "shapes/GroupShape.h"
#include "base/JsonValueHelpers.h"
#include "geometry/OutputTolerance.h"
#include "shapeops/OverlapRemover.h"
#include "shapeops/PathOffsetter.h"
#include "shapes/path/PathPrefetch.h"
#include "shapes/path/PathShape.h"
#include "laser/framework/Protocol.h"
#include "device/UserDevice.h"

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>

#include <cmath>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("CutBuilder", text);
}

constexpr float defaultTabPulse = 0.05f;
constexpr float dotOn = 0.05f;

PathShape* asPath(Shape* s)
{
    return s && s->GetType() == ShapeKind::Path ? static_cast<PathShape*>(s) : nullptr;
}

// The paths lie all over memory, in cut order: a pass asks for a path a
// few steps ahead, and for its flags once the path is in.
[[gnu::always_inline]] inline void prefetchPathAhead(const QList<Shape*>& shapes, qsizetype i)
{
    prefetchShapeAhead(shapes, i, shapes.size());
    if (i + 4 < shapes.size()) {
        if (const PathShape* p = asPath(shapes[i + 4]))
            __builtin_prefetch(&p->outputFlags);
    }
}

// Cut lines: not fill output, on a layer copy that cuts along the shape.
PathShape* qualifying(Shape* s)
{
    PathShape* p = asPath(s);
    if (!p || !p->cutSetting || (p->outputFlags & PathShape::ScanOutput))
        return nullptr;
    const int type = p->cutSetting->ConstParams().type;
    return type == CutType_Image || type == CutType_Scan || type == CutType_Offset ? nullptr : p;
}

// Dashes of a dot-mode layer: short marks at the dot spacing.
std::pair<float, float> dotDashes(float spacing)
{
    if (spacing > dotOn)
        return {dotOn, spacing - dotOn};
    return {spacing / 2.0f, spacing / 2.0f};
}

struct NearestPoint {
    int prim = -1;
    float t = 0.0f;
    Point2 point;
};

// The nearest point to p on the path's segments (primitives taken straight)
// closer than maxDistance.
NearestPoint nearestPointOnPath(const Point2& p, const PathShape& path, float maxDistance)
{
    NearestPoint best;
    for (int i = 0; i < path.prims.size(); ++i) {
        const PathPrim& prim = path.prims.at(i);
        const Point2 a = path.verts.at(prim.p0).pos();
        const Point2 b = path.verts.at(prim.p1).pos();
        float t = 0.0f;
        const float d = p.lineDistance(a, b, t);
        if (d < maxDistance && t >= 0.0f && t <= 1.0f) {
            maxDistance = d;
            best = {i, t, a + (b - a) * t};
        }
    }
    return best;
}

// Splits primitive m at the point and makes the path start there.
void startAt(PathShape& path, const NearestPoint& at)
{
    PathGeometry g = path.geometry();
    const PathPrim prim = g.prims.at(at.prim);
    PathVert mid = g.verts.at(prim.p0);
    mid.vx = at.point.x;
    mid.vy = at.point.y;
    PathPrim second(prim.type, 0, prim.p1);
    if (prim.isBezier()) {
        const PathVert& s = g.verts.at(prim.p0);
        const PathVert& e = g.verts.at(prim.p1);
        const CubicBezier::Split parts = CubicBezier{s.pos(), s.c0(), e.c1(), e.pos()}.splitAt(at.t);
        g.verts[prim.p0].c0x = parts[1].x, g.verts[prim.p0].c0y = parts[1].y;
        mid = PathVert(parts[3], parts[4], parts[2]);
        g.verts[prim.p1].c1x = parts[5].x, g.verts[prim.p1].c1y = parts[5].y;
    }
    g.verts.append(mid);
    const int v = int(g.verts.size()) - 1;
    g.prims[at.prim].p1 = v;
    second.p0 = v;
    g.prims.insert(at.prim + 1, second);
    path.setGeometry(std::move(g), true);
    path.RotatePrims(at.prim + 1);
    path.CompactVertices();
    path.invalidate();
}

void rotateToNearest(PathShape& path, const Point2& p)
{
    const int k = path.NearestPrimStart(p);
    if (k > 0)
        path.RotatePrims(k);
}

// The converted offset result takes the place of the path's geometry; each
// piece is rotated to start nearest to where the path started.
void takeOffsetResult(PathShape& path, Shape* converted, const Point2& start)
{
    QList<PathShape*> pieces;
    if (converted->GetType() == ShapeKind::Group) {
        for (MinNode* c = static_cast<GroupShape*>(converted)->children.head; c; c = c->next) {
            if (PathShape* p = asPath(static_cast<Shape*>(c)))
                pieces.append(p);
        }
    } else if (PathShape* p = asPath(converted)) {
        pieces.append(p);
    }
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (i == 0) {
            PathGeometry g = pieces[i]->geometry();
            g.startV = path.StartV;
            path.setGeometry(std::move(g), true);
        } else {
            path.AppendPath(*pieces[i]);
        }
        rotateToNearest(path, start);
    }
}

} // namespace

void CutPlanFinish::applyKerf(PathShape* path, const SubLayer& params)
{
    const float kerf = params.kerf;
    if (!(std::abs(kerf) > 0.0f) || !path->IsClosed() || path->prims.isEmpty())
        return;
    const bool hadStart = path->StartV >= 0 && path->StartV < path->verts.size();
    const Point2 userStart = hadStart ? path->verts.at(path->StartV).pos() : Point2();
    const float areaBefore = path->SignedArea();
    PathOffsetter offsetter;
    offsetter.inputShapes = {path};
    offsetter.distance = (path->outputFlags & PathShape::ReverseSide) ? -kerf : kerf;
    offsetter.skipContainment = true;
    offsetter.compute(false, true);
    if (!offsetter.result)
        return;
    const Point2 oldStart = path->verts.at(path->prims.at(0).p0).pos();
    Shape* converted = makePathCopy(offsetter.result, outputTolerance() * 0.5f);
    delete offsetter.result;
    if (converted)
        takeOffsetResult(*path, converted, oldStart);
    delete converted;
    path->invalidate();

    if (hadStart) {
        const float reach = 1.1f * std::abs(kerf);
        const bool kept = path->StartV < path->verts.size()
            && (path->verts.at(path->StartV).pos() - userStart).length() <= reach;
        if (!kept) {
            const NearestPoint at = nearestPointOnPath(userStart, *path, reach);
            if (at.prim >= 0)
                startAt(*path, at);
            path->StartV = -1;
        }
    }
    const float areaAfter = path->SignedArea();
    if ((areaBefore < 0.0f) != (areaAfter < 0.0f)) {
        path->Reverse();
        path->invalidate();
    }
}

void CutPlanFinish::removeOverlaps()
{
    int count = 0;
    for (Shape* s : std::as_const(plan.output)) {
        const PathShape* p = asPath(s);
        if (p && !(p->outputFlags & (PathShape::ScanOutput | PathShape::OffsetOutput)))
            ++count;
    }
    if (plan.progress) {
        plan.progress->setLabel(tr("Removing overlapping lines..."));
        plan.progress->setRange(0, std::max(count, 1));
        plan.progress->report(0);
    }
    QElapsedTimer timer;
    timer.start();
    QSet<const CutSetting*> handled;
    int done = 0;
    for (qsizetype i = 0; i < plan.output.size(); ++i) {
        PathShape* p = asPath(plan.output[i]);
        if (!p || handled.contains(p->cutSetting))
            continue;
        OverlapRemover remover;
        for (qsizetype j = i; j < plan.output.size(); ++j) {
            const PathShape* q = asPath(plan.output[j]);
            if (q && q->cutSetting == p->cutSetting && !(q->outputFlags & (PathShape::ScanOutput | PathShape::OffsetOutput)))
                remover.shapes.append(plan.output[j]);
        }
        remover.run(plan.overlapDistance, plan.progress.get(), done, done + int(remover.shapes.size()));
        handled.insert(p->cutSetting);
        done += int(remover.shapes.size());
    }
    qDebug() << "Overlap removal:" << timer.elapsed();
    int removed = 0;
    for (qsizetype i = plan.output.size() - 1; i >= 0; --i) {
        const PathShape* p = asPath(plan.output[i]);
        if (p && p->verts.size() < 2) {
            Shape* gone = plan.output.takeAt(i);
            plan.forgetShape(gone);
            delete gone;
            ++removed;
        }
    }
    qDebug() << "Removed" << removed << "whole shapes";
}

CutPlanFinish::TabOutput CutPlanFinish::tabOutput(Protocol* driver) const
{
    TabOutput out;
    out.galvo = driver && driver->IsGalvo();
    out.pulse = defaultTabPulse;
    if (UserDevice* device = driver ? driver->attachedDevice() : nullptr)
        readJsonFloat(device->Settings, QLatin1StringView("TabPulseWidth"), out.pulse);
    return out;
}

bool CutPlanFinish::applyTabsAndDots(Protocol* driver)
{
    const TabOutput out = tabOutput(driver);
    for (Shape* s : std::as_const(plan.output)) {
        if (!applyTabsAndDots(s, out))
            return false;
    }
    return true;
}

// False when the build was cancelled.
bool CutPlanFinish::applyTabsAndDots(Shape* s, const TabOutput& out)
{
    PathShape* p = qualifying(s);
    if (!p)
        return true;
    const SubLayer& params = p->cutSetting->ConstParams();
    const TabParams& tabs = p->cutSetting->tabs;
    const bool perforate = params.perforate && params.perfLen > 0.0f && params.perfSkip > 0.0f;
    const bool dots = params.dotMode && params.dotSpacing > 0.0f;
    float on = 0.0f;
    float off = 0.0f;
    if (perforate)
        on = params.perfLen, off = params.perfSkip;
    else if (dots)
        std::tie(on, off) = dotDashes(params.dotSpacing);
    const bool useTabs = (!plan.simpleMode.value_or(false) || out.galvo) && !p->CurrentTabs(false, false).isEmpty();
    PathShape* result = nullptr;
    if (useTabs) {
        result = perforate || dots ? p->WithTabGapsDashed(tabs.tabSize, tabs.tabCutPower, out.pulse, on, off, on)
                                   : p->WithTabGaps(tabs.tabSize, tabs.tabCutPower, out.pulse);
        if (!result->verts.items().isEmpty() && !result->prims.items().isEmpty())
            p->setGeometry(result->geometry(), true);
    } else if (perforate || dots) {
        result = p->Dashed(on, off, on);
        p->setGeometry(result->geometry(), true);
    }
    if (result) {
        delete result;
        p->invalidate();
    }
    return !plan.progressCanceled();
}

// Bends the plan onto the cylinder the device marks; a design wider than the
// visible arc keeps only what lies on it. False stops the build: settings the
// warp cannot use would run the job flat.
bool CutPlanFinish::applyCylinderCorrection(Protocol* driver, int blockCount)
{
    bool enabled = false;
    int axis = 0;
    float diameter = 50.0f;
    float focus = 100.0f;
    bool convex = true;
    driver->LoadCylinderCorrection(&enabled, &axis, &diameter, &focus, &convex);
    if (!enabled)
        return true;
    plan.setProgress(blockCount * 5000 - 500, tr("Calculating cylinder correction warp..."));
    const bool galvo = driver->IsGalvo();
    const UserDevice* device = driver->attachedDevice();
    const float field = galvo && device ? std::max(device->Width, device->Height) : 0.0f;
    CylinderWarp warp(galvo, axis, diameter, convex, focus, field);
    if (!warp.isUsable()) {
        showCriticalMessage(tr("Cylinder correction"), warp.settingsError());
        return false;
    }
    float low = 0.0f;
    float high = 0.0f;
    if (!warp.checkShapes(plan.output, low, high)) {
        QList<Shape*> clipped;
        plan.splitByBand(low, high, axis == 0, clipped);
        for (Shape* s : std::as_const(plan.output)) {
            plan.forgetShape(s);
            delete s;
        }
        plan.output = clipped;
        // Later scan passes reach beyond the band: the clipped first passes repeat instead.
        qDeleteAll(plan.scanPassSets);
        plan.scanPassSets.clear();
    }
    QList<PathShape*> paths;
    for (Shape* s : std::as_const(plan.output)) {
        if (PathShape* p = asPath(s))
            paths.append(p);
    }
    // Later scan passes are output in place of their first: they bend alike.
    QList<PathShape*> laterPasses;
    for (const ScanPassSet* set : std::as_const(plan.scanPassSets))
        laterPasses += set->laterPasses;
    warp.warpPaths(paths, laterPasses);
    return true;
}

// Galvo jobs ordered by layer run each layer's paths globalRepeat times in a
// row; scan layers repeat with their later-pass scans.
void CutPlanFinish::repeatGalvoLayers()
{
    for (qsizetype i = 0; i < plan.output.size();) {
        const ::LayerRecord* record = plan.output[i]->LayerRecord();
        qsizetype end = i + 1;
        while (end < plan.output.size() && plan.output[end]->LayerRecord() == record)
            ++end;
        const CutSetting* copy = plan.output[i]->cutSetting;
        const int repeats = copy ? copy->globalRepeat : 1;
        QList<Shape*> copies;
        for (int k = 1; k < repeats; ++k) {
            for (qsizetype j = i; j < end; ++j) {
                Shape* s = plan.output[j];
                const ScanPassSet* set = nullptr;
                if (s->GetType() == ShapeKind::Path && s->cutSetting && s->cutSetting->ConstParams().type == CutType_Scan)
                    set = plan.scanPassSets.value(static_cast<PathShape*>(s));
                // A pass the set does not hold repeats the first one.
                const Shape* from = set && k <= set->laterPasses.size() ? set->laterPasses[k - 1] : s;
                Shape* c = from->Clone();
                if (const PathShape* fp = asPath(const_cast<Shape*>(from)))
                    static_cast<PathShape*>(c)->outputFlags = fp->outputFlags;
                c->cutSetting = s->cutSetting;
                copies.append(c);
            }
        }
        for (qsizetype c = 0; c < copies.size(); ++c)
            plan.output.insert(end + c, copies[c]);
        i = end + copies.size();
    }
}

void CutPlanFinish::subdividePauses()
{
    for (Shape* s : std::as_const(plan.output)) {
        PathShape* p = asPath(s);
        if (!p || !p->cutSetting)
            continue;
        // A layer without speed has no time to split by.
        const float length = p->cutSetting->ConstParams().speed * plan.pauseSegmentTime;
        if (length > 0.0f && std::isfinite(length)) {
            p->SplitLongPrims(length);
            p->invalidate();
        }
    }
}

void CutPlanFinish::applyKerfAndLeads(Shape* s)
{
    PathShape* p = qualifying(s);
    if (!p)
        return;
    const SubLayer& params = p->cutSetting->ConstParams();
    applyKerf(p, params);
    if ((params.leadIn || params.leadOut) && params.leadLength > 0.0f) {
        const float angle = (p->outputFlags & PathShape::ReverseSide) ? -params.leadAngle : params.leadAngle;
        p->AddLeads(params.leadIn, params.leadOut, params.leadLength, angle, params.leadStyle);
    }
}

void CutPlanFinish::finishPaths(Protocol* driver, int blockCount)
{
    if (plan.hasOption(CutPlan::RemoveOverlaps)) {
        // The removal compares every path as its kerf and leads left it.
        for (Shape* s : std::as_const(plan.output))
            applyKerfAndLeads(s);
        removeOverlaps();
        if (!applyTabsAndDots(driver))
            return plan.stop();
    } else {
        // Each path's steps touch that path alone: one visit does them all,
        // where a pass per step would read the paths, all over memory, twice.
        const TabOutput out = tabOutput(driver);
        const QList<Shape*>& output = plan.output;
        for (qsizetype i = 0; i < output.size(); ++i) {
            prefetchPathAhead(output, i);
            Shape* s = output[i];
            applyKerfAndLeads(s);
            if (!applyTabsAndDots(s, out))
                return plan.stop();
        }
    }
    if (driver && !applyCylinderCorrection(driver, blockCount))
        return plan.stop();
    if (driver && driver->IsGalvo() && plan.orderSettings.byLayer != -1 && !plan.output.isEmpty())
        repeatGalvoLayers();
    if (plan.pauseSegmentTime > 0.0f)
        subdividePauses();
}
