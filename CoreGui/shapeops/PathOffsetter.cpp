#include "shapeops/PathOffsetter.h"

#include "cutsettings/CutSetting.h"
#include "base/DebugLogFlag.h"
#include "base/ProgressReporter.h"
#include "shapes/GroupShape.h"
#include "geometry/OutputTolerance.h"
#include "shapes/path/PathShape.h"
#include "shapes/path/SubPathWalk.h"
#include "shapes/path/PathTree.h"
#include "shapes/text/TextShape.h"

#include <QCoreApplication>
#include <QDebug>

#include <cmath>
#include <limits>

namespace {

constexpr float fastTolerance = 0.125f;
constexpr float fineToleranceCap = 0.03125f;
constexpr double miterLimit = 10.0;
// Repeat mode steps inward by at least this much (mm).
constexpr float minRingStep = 1e-4f;

QList<Shape*> asShapes(const QList<PathShape*>& paths)
{
    return {paths.begin(), paths.end()};
}

// Moves every non-group descendant of group out of it, in list order.
void takeLeaves(GroupShape* group, QList<PathShape*>& out)
{
    while (MinNode* n = group->children.head) {
        auto* child = static_cast<Shape*>(n);
        group->RemoveChild(child, false);
        if (child->GetType() == ShapeKind::Group) {
            takeLeaves(static_cast<GroupShape*>(child), out);
            delete child;
        } else if (child->GetType() == ShapeKind::Path) {
            out.append(static_cast<PathShape*>(child));
        } else {
            delete child;
        }
    }
}

} // namespace

PathOffsetter::PathOffsetter() = default;

PathOffsetter::~PathOffsetter()
{
    clearPaths();
}

void PathOffsetter::clearPaths()
{
    qDeleteAll(flatPaths);
    flatPaths.clear();
    tree.reset();
}

float PathOffsetter::signedAreaSum(Shape* shape)
{
    if (!shape)
        return 0.0f;
    if (shape->GetType() == ShapeKind::Group) {
        float sum = 0.0f;
        for (MinNode* c = static_cast<GroupShape*>(shape)->children.head; c; c = c->next)
            sum += signedAreaSum(static_cast<Shape*>(c));
        return sum;
    }
    PathShape* p = shape->GetPath();
    return p ? p->SignedArea() : 0.0f;
}

// Outer outlines (even depth) end counter-clockwise, holes clockwise, so the
// engine moves holes against their containers.
void PathOffsetter::orientByContainment()
{
    const auto containment =
        createProgress({QCoreApplication::translate("CutBuilder", "Computing Inner/Outer shapes..."), false});
    containment->setRange(0, 1000);
    containment->report(0);
    tree = std::make_unique<PathTree>();
    tree->logTiming = false;
    tree->includeOpen = false;
    tree->build(asShapes(flatPaths), false, false, true, containment.get(), 0, 1000);
    for (PathShape* p : std::as_const(flatPaths)) {
        const PathTreeNode* n = tree->nodeOf(p);
        if (!n)
            continue;
        const float area = p->SignedArea();
        const bool odd = n->depth % 2 == 1;
        if ((odd && area >= 0.0f) || (!odd && area < 0.0f)) {
            p->Reverse();
            p->invalidate();
            referenceArea -= std::abs(area);
        } else {
            referenceArea += std::abs(area);
        }
    }
    containment->report(1000);
}

// Flattens and orients the input when the cache is stale, then hands the
// paths to the engine unless it already holds them with the same settings.
bool PathOffsetter::prepare()
{
    const float tolerance = fast ? fastTolerance : std::min(outputTolerance(), fineToleranceCap);
    referenceArea = 0.0f;
    const bool rebuild = flatPaths.isEmpty() || tolerance != flattenTolerance;
    if (rebuild) {
        slotCounts.clear();
        slotSettings.clear();
        clearPaths();
        for (Shape* s : std::as_const(inputShapes)) {
            if (s)
                s->CollectPaths(flatPaths, tolerance, XForm::identity);
        }
        if (!skipContainment)
            orientByContainment();
        flattenTolerance = tolerance;
    }
    if (referenceArea <= 0.01f)
        referenceArea = 0.01f;
    if (!rebuild && int(joinType) == cachedJoinType && outerOnly == cachedOuterOnly)
        return false;
    cachedJoinType = int(joinType);
    cachedOuterOnly = outerOnly;
    outOfRange = false;
    engine.Clear();
    slotCounts.clear();
    slotSettings.clear();
    for (PathShape* p : std::as_const(flatPaths)) {
        const PathTreeNode* n = tree ? tree->nodeOf(p) : nullptr;
        if (outerOnly && n && n->depth > 0)
            continue;
        addShape(p);
    }
    return true;
}

void PathOffsetter::addShape(Shape* shape)
{
    if (shape->GetType() == ShapeKind::Group) {
        for (MinNode* c = static_cast<GroupShape*>(shape)->children.head; c; c = c->next)
            addShape(static_cast<Shape*>(c));
        return;
    }
    PathShape* path = shape->GetPath();
    if (!path)
        return;
    if (CutSetting* setting = path->cutSetting) {
        const int slot = setting->layer ? std::max(0, setting->layer->index) : 0;
        while (slotCounts.size() <= slot) {
            slotCounts.append(0);
            slotSettings.append(nullptr);
        }
        ++slotCounts[slot];
        slotSettings[slot] = setting;
    }
    const ClipperLib::EndType end = path->IsClosed() ? ClipperLib::etClosedPolygon : openEndType;
    ClipperLib::Path poly;
    auto point = [&](int v) {
        const PathVert& pv = path->verts.at(v);
        if (!inEngineRange(pv.vx) || !inEngineRange(pv.vy)) {
            outOfRange = true;
            return ClipperLib::IntPoint();
        }
        return ClipperLib::IntPoint(ClipperLib::cInt(std::lround(double(pv.vx) * scale)),
                                    ClipperLib::cInt(std::lround(double(pv.vy) * scale)));
    };
    pathops::walkSubPaths(
        path->prims, pathops::SubPathPrims::Lines, [&](const PathPrim& prim) { poly.push_back(point(prim.p0)); },
        [&](const PathPrim& prim, bool) { poly.push_back(point(prim.p1)); },
        [&](bool) {
            if (!outOfRange)
                engine.AddPath(poly, joinType, end);
            poly.clear();
        });
}

bool PathOffsetter::inEngineRange(float mm) const
{
    // Written so that NaN fails: it rounds to no integer at all.
    return std::abs(double(mm) * scale) <= double(std::numeric_limits<qint32>::max());
}

// The setting of the palette slot used by most inputs (lower slot on a tie).
CutSetting* PathOffsetter::outputSetting() const
{
    int best = -1;
    for (int i = 0; i < slotCounts.size(); ++i) {
        if (best < 0 || slotCounts[i] > slotCounts[best])
            best = i;
    }
    if (best >= 0 && slotSettings[best])
        return slotSettings[best];
    for (CutSetting* s : slotSettings) {
        if (s)
            return s;
    }
    return nullptr;
}

Shape* PathOffsetter::buildResult(const ClipperLib::Paths& polygons)
{
    CutSetting* setting = outputSetting();
    QList<PathShape*> paths;
    for (const ClipperLib::Path& poly : polygons) {
        if (poly.empty())
            continue;
        auto* p = new PathShape;
        p->cutSetting = setting;
        QList<PathVert>& verts = p->verts.edit();
        QList<PathPrim>& prims = p->prims.edit();
        verts.reserve(qsizetype(poly.size()));
        for (const ClipperLib::IntPoint& ip : poly)
            verts.append(PathVert(Point2(float(double(ip.X) / scale), float(double(ip.Y) / scale))));
        const int n = int(verts.size());
        for (int i = 0; i + 1 < n; ++i)
            prims.append(PathPrim(PathPrim::Line, i, i + 1));
        if (!prims.isEmpty())
            prims.append(PathPrim(PathPrim::Line, n - 1, 0));
        p->invalidate();
        if (!fast && simplifyOutput)
            p->Simplify(outputTolerance() * 0.25f);
        paths.append(p);
    }
    if (paths.isEmpty())
        return nullptr;
    if (paths.size() == 1)
        return paths.first();
    auto* group = new GroupShape;
    group->cutSetting = setting;
    for (PathShape* p : std::as_const(paths))
        group->AddChild(p, false);
    return group;
}

void PathOffsetter::reportProgress(int pass, double lastArea)
{
    if (!progress || (progressTimer.isValid() && progressTimer.elapsed() <= 200))
        return;
    int value = progressMin + pass % 4;
    if (progressMax > progressMin) {
        const double r = progressMax - progressMin;
        value = progressMin + int(r - r * std::sqrt(std::max(0.0, lastArea / referenceArea)));
    }
    progress->report(value);
    progressTimer.restart();
}

// How many rings repeat mode may make: enough to cross the widest input
// twice over, never more than maxRings.
int PathOffsetter::ringLimit() const
{
    float extent = 0.0f;
    for (PathShape* p : flatPaths) {
        const Rect2& b = p->Bounds();
        extent = std::max({extent, b.w, b.h});
    }
    const double rings = std::ceil(double(extent) / std::abs(double(distance))) + 2.0;
    return int(std::min(rings, double(maxRings)));
}

bool PathOffsetter::compute(bool fastFlag, bool simplify)
{
    fast = fastFlag;
    simplifyOutput = simplify;
    static const ClipperLib::JoinType joins[3] = {ClipperLib::jtRound, ClipperLib::jtSquare, ClipperLib::jtMiter};
    static const ClipperLib::EndType ends[3] = {ClipperLib::etOpenRound, ClipperLib::etOpenSquare,
                                                ClipperLib::etOpenButt};
    const int style = std::clamp(cornerStyle, 0, 2);
    joinType = joins[style];
    openEndType = ends[style];
    QElapsedTimer prepTimer;
    prepTimer.start();
    prepare();
    const qint64 prepMs = prepTimer.elapsed();
    qint64 computeNs = 0;
    buildNs = 0;
    result = nullptr;
    if (outOfRange)
        return false;

    if (repeatUntilEmpty && !(distance < -minRingStep)) {
        // Rings need an inward step; anything else would never run empty.
        qWarning() << "Offset rings need a negative distance, got" << distance;
        return true;
    }

    engine.MiterLimit = miterLimit;
    const double chosenArc = arcToleranceOverride != 0.0 ? arcToleranceOverride : (distance < 0.2f ? 0.8 : 2.0);
    int n = repeatUntilEmpty ? 0 : 1;
    const int limit = repeatUntilEmpty ? ringLimit() : 1;
    double lastArea = referenceArea;
    QList<Shape*> rings;
    progressTimer.invalidate();
    while (true) {
        reportProgress(n, lastArea);
        const float delta = float(n) * distance * float(scale);
        engine.ArcTolerance = std::min(chosenArc, 0.05 * std::abs(double(delta)));
        ClipperLib::Paths polygons;
        QElapsedTimer t;
        t.start();
        engine.Execute(polygons, double(delta));
        computeNs += t.nsecsElapsed();
        t.restart();
        result = buildResult(polygons);
        buildNs += t.nsecsElapsed();
        if (!repeatUntilEmpty || !result)
            break;
        lastArea = signedAreaSum(result);
        rings.append(std::exchange(result, nullptr));
        ++n;
        if ((progress && progress->cancelled()) || rings.size() >= limit)
            break;
    }
    if (repeatUntilEmpty && !rings.isEmpty()) {
        auto* group = new GroupShape;
        group->cutSetting = outputSetting();
        for (qsizetype i = rings.size() - 1; i >= 0; --i)
            group->AddChild(rings[i], false);
        postSort(group);
        if (reverseRings) {
            QList<Shape*> children;
            for (MinNode* c = group->children.head; c; c = c->next)
                children.append(static_cast<Shape*>(c));
            for (qsizetype i = children.size() - 2; i >= 0; --i) {
                group->RemoveChild(children[i], false);
                group->AddChild(children[i], false);
            }
        }
        result = group;
    }
    if (debugLogFlag())
        qDebug() << "Offset prep:" << prepMs << "compute:" << computeNs / 1000000 << "build:" << buildNs / 1000000;
    return true;
}

bool PathOffsetter::computeEach(bool fastFlag, bool simplify)
{
    const QList<Shape*> all = inputShapes;
    QList<PathShape*> collected;
    bool accepted = true;
    for (Shape* s : all) {
        inputShapes = {s};
        clearPaths();
        if (!compute(fastFlag, simplify)) {
            accepted = false;
            break;
        }
        if (result && result->GetType() == ShapeKind::Group)
            takeLeaves(static_cast<GroupShape*>(result), collected);
        if (result && result->GetType() == ShapeKind::Path)
            collected.append(static_cast<PathShape*>(std::exchange(result, nullptr)));
        delete result;
        result = nullptr;
    }
    inputShapes = all;
    clearPaths();
    if (!accepted)
        qDeleteAll(collected);
    if (!accepted || collected.isEmpty())
        return accepted;
    auto* group = new GroupShape;
    for (PathShape* p : std::as_const(collected))
        group->AddChild(p, false);
    result = group;
    return true;
}

// Concentric rings in cutting order, inside out: the deepest ring first,
// then its containers while they enclose nothing else, each ring entered
// where the jump from the previous end is shortest and straightest.
void PathOffsetter::postSort(GroupShape* group)
{
    QElapsedTimer timer;
    timer.start();
    QList<PathShape*> paths;
    takeLeaves(group, paths);
    PathTree rings;
    rings.logTiming = true;
    rings.includeOpen = true;
    rings.vertexOnlyTest = true;
    rings.build(asShapes(paths), false, false, true, progress, progressMin, progressMin + 3);

    bool haveReference = false;
    Point2 lastEnd;
    Point2 lastDir;
    auto place = [&](PathTreeNode* node) {
        PathShape* p = node->path;
        rings.removeNode(node);
        if (!p || p->prims.isEmpty()) {
            delete p;
            return;
        }
        if (haveReference) {
            int best = 0;
            float bestCost = 0.0f;
            for (int i = 0; i < p->prims.size(); ++i) {
                const Point2 v = p->verts.at(p->prims.at(i).p0).pos() - lastEnd;
                const float len = v.length();
                const float cost = len > 0.00001f ? len * (1.025f - (v.x * lastDir.x + v.y * lastDir.y) / len) : len;
                if (i == 0 || cost < bestCost) {
                    best = i;
                    bestCost = cost;
                }
            }
            if (best != 0)
                p->RotatePrims(best);
        }
        const PathPrim& last = p->prims.items().constLast();
        lastEnd = p->verts.at(last.p1).pos();
        const Point2 d = lastEnd - p->verts.at(last.p0).pos();
        const float len = d.length();
        lastDir = len > 0.0f ? Point2(d.x / len, d.y / len) : Point2();
        haveReference = true;
        group->AddChild(p, false);
    };
    while (!rings.nodes.isEmpty()) {
        PathTreeNode* deepest = rings.nodes.first();
        for (PathTreeNode* n : std::as_const(rings.nodes)) {
            if (n->depth > deepest->depth)
                deepest = n;
        }
        PathTreeNode* node = deepest;
        while (node) {
            PathTreeNode* parent = node->parent;
            place(node);
            if (!parent || !parent->children.isEmpty())
                break;
            node = parent;
        }
    }
    if (debugLogFlag())
        qDebug() << "Offset post-sort took:" << timer.elapsed();
}

std::unique_ptr<Shape> weldTextOutline(PathShape& outline)
{
    PathOffsetter offsetter;
    offsetter.distance = 0.0f;
    offsetter.inputShapes = {&outline};
    offsetter.compute(false, true);
    return std::unique_ptr<Shape>(offsetter.result);
}

void installTextWeld()
{
    setTextWeldRoutine(weldTextOutline);
}
