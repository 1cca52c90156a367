#include "shapeops/ShapeBoolean.h"

#include "base/ProgressReporter.h"
#include "cutsettings/LayerRecord.h"
#include "cutsettings/LayerTables.h"
#include "geometry/OutputTolerance.h"
#include "shapes/GroupShape.h"
#include "shapes/path/PathShape.h"
#include "shapes/path/SubPathWalk.h"
#include "shapes/path/PathTree.h"

#include <cmath>
#include <memory>
#include <utility>

namespace {

constexpr float fineTolerance = 0.025f;
constexpr float coarseTolerance = 0.15f;
// Result points closer than this on both axes become one vertex.
constexpr double mergeDistance = 0.0125;
constexpr double unitMm = 1.0 / ShapeBoolean::Scale;
// The engine's largest coordinate magnitude: its AddPath throws beyond it.
constexpr double clipperReach = double(0x3FFFFFFFFFFFFFFFLL);

Point2 fromClipper(const ClipperLib::IntPoint& p)
{
    return {float(double(p.X) * unitMm), float(double(p.Y) * unitMm)};
}

bool near(const Point2& a, const Point2& b)
{
    return std::abs(double(a.x) - double(b.x)) < mergeDistance && std::abs(double(a.y) - double(b.y)) < mergeDistance;
}

// The polygon's corners, each run of points within mergeDistance of the run's
// first point kept as one vertex at the midpoint of the run's ends, so the
// vertex stays among the points it stands for.
QList<Point2> mergedCorners(const ClipperLib::Path& polygon)
{
    QList<Point2> corners;
    Point2 runFirst;
    for (const ClipperLib::IntPoint& ip : polygon) {
        const Point2 p = fromClipper(ip);
        if (!corners.isEmpty() && near(runFirst, p)) {
            corners.last() = (runFirst + p) * 0.5f;
            continue;
        }
        corners.append(p);
        runFirst = p;
    }
    // The closing edge: a last run that ends back at vertex 0 joins it.
    while (corners.size() > 1 && near(corners.last(), corners.first()))
        corners.removeLast();
    return corners;
}

// A closed path of corner vertices, or none for a polygon that collapsed to a point.
PathShape* pathFromPolygon(const ClipperLib::Path& polygon, CutSetting* layer)
{
    const QList<Point2> corners = mergedCorners(polygon);
    if (corners.size() < 2)
        return nullptr;
    PathGeometry g;
    for (const Point2& p : corners)
        g.verts.append(PathVert(p));
    const int n = int(corners.size());
    for (int i = 0; i < n; ++i)
        g.prims.append(PathPrim(PathPrim::Line, i, (i + 1) % n));
    auto* path = new PathShape;
    path->cutSetting = layer;
    path->setGeometry(std::move(g), true);
    path->invalidate();
    return path;
}

QList<Shape*> asShapes(const QList<PathShape*>& paths)
{
    return {paths.begin(), paths.end()};
}

} // namespace

ShapeBoolean::~ShapeBoolean()
{
    clearPaths();
}

void ShapeBoolean::clearPaths()
{
    qDeleteAll(subjectPaths);
    qDeleteAll(clipPaths);
    subjectPaths.clear();
    clipPaths.clear();
}

ClipperLib::ClipType ShapeBoolean::clipTypeFor(int op)
{
    switch (BooleanOp(op)) {
    case BooleanOp::Intersection:
        return ClipperLib::ctIntersection;
    case BooleanOp::Union:
        return ClipperLib::ctUnion;
    case BooleanOp::ExclusiveOr:
        return ClipperLib::ctXor;
    case BooleanOp::Difference:
        break;
    }
    return ClipperLib::ctDifference;
}

bool ShapeBoolean::execute(int op)
{
    simplify = true;
    result = nullptr;
    prepareOperands();
    if (outOfRange) {
        clipper->Clear();
        return false;
    }
    ClipperLib::Paths solution;
    // A failed run leaves the solution empty: nothing is left, as the caller expects.
    clipper->Execute(clipTypeFor(op), solution, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);

    CutSetting* layer = layerSettingAt(resultLayerIndex(), false);
    const float simplifyTolerance = outputTolerance() / 4.0f;
    QList<PathShape*> paths;
    for (const ClipperLib::Path& polygon : solution) {
        PathShape* path = pathFromPolygon(polygon, layer);
        if (!path)
            continue;
        if (simplify)
            path->Simplify(simplifyTolerance);
        paths.append(path);
    }
    if (paths.size() == 1) {
        result = paths.first();
    } else if (paths.size() > 1) {
        auto* group = new GroupShape;
        for (PathShape* p : std::as_const(paths))
            group->AddChild(p, true);
        result = group;
    }
    return true;
}

std::unique_ptr<Shape> ShapeBoolean::takeResult()
{
    return std::unique_ptr<Shape>(std::exchange(result, nullptr));
}

// The layer holding the most operand paths; the lower index wins a tie.
int ShapeBoolean::resultLayerIndex() const
{
    int best = 0;
    for (int i = 1; i < layerUse.size(); ++i)
        if (layerUse[i] > layerUse[best])
            best = i;
    return best;
}

bool ShapeBoolean::inClipperRange(const Point2& p)
{
    // Written so that NaN fails: it would round to no number at all.
    return std::abs(double(p.x) * Scale) < clipperReach && std::abs(double(p.y) * Scale) < clipperReach;
}

ClipperLib::cInt ShapeBoolean::toClipper(float mm)
{
    return ClipperLib::cInt(std::llround(double(mm) * Scale));
}

void ShapeBoolean::prepareOperands()
{
    clearPaths();
    clipper->Clear();
    outOfRange = false;
    const float tolerance = coarse ? coarseTolerance : fineTolerance;
    if (subject)
        subject->CollectPaths(subjectPaths, tolerance, XForm::identity);
    if (clip)
        clip->CollectPaths(clipPaths, tolerance, XForm::identity);
    const int nA = int(subjectPaths.size());
    const int nTotal = nA + int(clipPaths.size());

    if (!silent) {
        const auto progress = createProgress({QString(), false});
        progress->setRange(0, nTotal);
        progress->report(0);
        orientByNesting(subjectPaths, progress.get(), 0, nA);
        orientByNesting(clipPaths, progress.get(), nA, nTotal);
    }
    for (PathShape* p : std::as_const(subjectPaths))
        addPaths(p, 0);
    for (PathShape* p : std::as_const(clipPaths))
        addPaths(p, 1);
}

// Outer contours (even depth) end with a non-negative area, holes (odd depth)
// with a negative one.
void ShapeBoolean::orientByNesting(const QList<PathShape*>& paths, ProgressReporter* progress, int from, int to)
{
    PathTree tree;
    tree.logTiming = false;
    tree.build(asShapes(paths), false, false, true, progress, from, to);
    for (PathShape* p : paths) {
        const PathTreeNode* node = tree.nodeOf(p);
        if (!node)
            continue;
        const bool odd = node->depth % 2 == 1;
        if ((p->SignedArea() >= 0.0f) == odd)
            p->Reverse();
    }
    if (progress)
        progress->report(to);
}

void ShapeBoolean::addPaths(Shape* shape, int operand)
{
    if (shape->GetType() == ShapeKind::Group) {
        for (MinNode* c = static_cast<GroupShape*>(shape)->children.head; c; c = c->next)
            addPaths(static_cast<Shape*>(c), operand);
        return;
    }
    const PathShape* path = shape->GetPath();
    if (!path)
        return;
    if (const LayerRecord* layer = shape->LayerRecord(); layer && layer->index >= 0) {
        if (layerUse.size() <= layer->index)
            layerUse.resize(layer->index + 1, 0);
        ++layerUse[layer->index];
    }
    // Curves were flattened when the copies were made; only lines count.
    const XForm m = shape->GetWorldTransform();
    auto point = [&](int vertex) {
        const Point2 p = m.map(path->verts[vertex].pos());
        if (!inClipperRange(p)) {
            outOfRange = true;
            return ClipperLib::IntPoint();
        }
        return ClipperLib::IntPoint(toClipper(p.x), toClipper(p.y));
    };
    ClipperLib::Path chain;
    pathops::walkSubPaths(
        path->prims, pathops::SubPathPrims::Lines, [&](const PathPrim& prim) { chain.push_back(point(prim.p0)); },
        [&](const PathPrim& prim, bool) { chain.push_back(point(prim.p1)); },
        [&](bool) {
            emitChain(chain, operand);
            chain.clear();
        });
}

// Always closed: an open chain counts as joined by a straight line.
void ShapeBoolean::emitChain(const ClipperLib::Path& chain, int operand)
{
    if (!chain.empty() && !outOfRange)
        clipper->AddPath(chain, operand == 0 ? ClipperLib::ptSubject : ClipperLib::ptClip, true);
}
