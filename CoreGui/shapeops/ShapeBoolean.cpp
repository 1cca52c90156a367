#include "shapeops/ShapeBoolean.h"

#include "base/ProgressReporter.h"
#include "shapes/GroupShape.h"
#include "cutsettings/LayerRecord.h"
#include "shapes/path/PathShape.h"
#include "shapes/path/PathTree.h"

#include <cmath>
#include <memory>

namespace {

constexpr float fineTolerance = 0.025f;
constexpr float coarseTolerance = 0.15f;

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

ClipperLib::cInt ShapeBoolean::toClipper(float mm)
{
    return ClipperLib::cInt(std::llround(double(mm) * Scale));
}

void ShapeBoolean::prepareOperands()
{
    clearPaths();
    clipper->Clear();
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
        return ClipperLib::IntPoint(toClipper(p.x), toClipper(p.y));
    };
    ClipperLib::Path chain;
    int lastEnd = -1;
    for (const PathPrim& prim : path->prims) {
        if (prim.isBezier())
            continue;
        if (prim.p0 != lastEnd) {
            emitChain(chain, operand);
            chain.clear();
            chain.push_back(point(prim.p0));
        }
        chain.push_back(point(prim.p1));
        lastEnd = prim.p1;
    }
    emitChain(chain, operand);
}

// Always closed: an open chain counts as joined by a straight line.
void ShapeBoolean::emitChain(const ClipperLib::Path& chain, int operand)
{
    if (!chain.empty())
        clipper->AddPath(chain, operand == 0 ? ClipperLib::ptSubject : ClipperLib::ptClip, true);
}
