#include "job/FrameOutlines.h"

#include "job/CutOptimizer.h"
#include "job/SplitShapesByBand.h"

#include "base/ProgressReporter.h"
#include "cutsettings/CutSetting.h"
#include "cutsettings/CutType.h"
#include "shapeops/BitmapTracer.h"
#include "shapeops/ConvexHull.h"
#include "shapeops/CylinderWarp.h"
#include "shapes/ArrayShape.h"
#include "shapes/BitmapShape.h"
#include "shapes/GroupShape.h"
#include "shapes/path/PathShape.h"
#include "shapes/path/PathTree.h"

#include <QCoreApplication>
#include <QImage>

#include <memory>

namespace {

constexpr float pathTolerance = 0.25f; // mm, the flattening of curves
constexpr int contentThreshold = 224;  // brighter pixels count as background
constexpr int treeSteps = 1000;

// The vertices in the order the path runs them (its primitives' order, not
// the order the vertices are stored in); a closed path's end, which repeats
// its start, is left out, as every outline closes itself.
QList<Point2> vertices(const PathShape& path)
{
    QList<Point2> points;
    const auto& prims = path.prims.items();
    if (prims.isEmpty()) {
        for (const PathVert& v : path.verts.items())
            points.append(v.pos());
        return points;
    }
    points.append(path.verts.at(prims.first().p0).pos());
    for (const PathPrim& prim : prims)
        points.append(path.verts.at(prim.p1).pos());
    if (prims.last().p1 == prims.first().p0)
        points.removeLast();
    return points;
}

// Entered by a jump, traced to every further point, closed back to the first.
void appendClosed(FramePointList& list, const QList<Point2>& points)
{
    if (points.isEmpty())
        return;
    list.jumpTo(points.first());
    for (qsizetype i = 1; i < points.size(); ++i)
        list.traceTo(points.at(i));
    list.traceTo(points.first());
}

QList<Point2> corners(const Rect2& r)
{
    return {{r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}};
}

QList<Point2> hullOf(const QList<Point2>& points)
{
    ConvexHull hull;
    hull.points = points;
    hull.compute();
    // The hull repeats its first point at the end; the outline closes itself.
    if (hull.hull.size() > 1 && hull.hull.first() == hull.hull.last())
        hull.hull.removeLast();
    return hull.hull;
}

bool onToolLayer(const Shape& shape)
{
    return shape.cutSetting && shape.cutSetting->ConstParams().type == CutType_Tool;
}

Shape* topLevelOf(Shape* shape)
{
    while (shape->parent)
        shape = shape->parent;
    return shape;
}

} // namespace

FrameOutlines::~FrameOutlines()
{
    clear();
}

QList<FramePointList*> FrameOutlines::lists()
{
    return {&boundsAll, &boundsEach, &hullAll, &hullEach, &contourOutside, &contourAll, &toolContour};
}

void FrameOutlines::clear()
{
    qDeleteAll(paths);
    paths.clear();
    for (FramePointList* list : lists())
        list->clear();
}

void FrameOutlines::appendPath(PathShape* path)
{
    if (!path)
        return;
    if (!path->HasMultipleSubpaths()) {
        paths.append(path);
        return;
    }
    QList<Shape*> parts;
    path->SplitSubpaths(parts);
    delete path;
    for (Shape* part : parts)
        paths.append(static_cast<PathShape*>(part));
}

void FrameOutlines::collectBitmap(Shape* shape, bool imageBounds)
{
    hasBitmaps = true;
    auto* bitmap = static_cast<BitmapShape*>(shape);
    if (imageBounds) {
        const bool negative = bitmap->cutSetting && bitmap->cutSetting->negative;
        const QImage mask = bitmap->InkExtentMask(contentThreshold, negative);
        BitmapTracer tracer;
        tracer.setImage(mask);
        if (!mask.isNull() && tracer.trace() && !tracer.results.isEmpty()) {
            // Pixels to the bitmap's millimetres, its centre at the origin, then onto the bed.
            XForm place(bitmap->width / float(mask.width()), 0.0f, 0.0f, bitmap->height / float(mask.height()),
                        -bitmap->halfWidth, -bitmap->halfHeight);
            place = place * bitmap->GetWorldTransform();
            for (PathShape* traced : tracer.takeResults()) {
                std::unique_ptr<PathShape> owned(traced);
                appendPath(owned->ToFlattenedPath(pathTolerance, place));
            }
            return;
        }
    }
    appendPath(bitmap->ToFlattenedPath(pathTolerance, XForm::identity));
}

void FrameOutlines::collectPaths(Shape* shape, bool imageBounds)
{
    switch (shape->GetType()) {
    case ShapeKind::Bitmap:
        collectBitmap(shape, imageBounds);
        return;
    case ShapeKind::Group:
        for (MinNode* c = static_cast<GroupShape*>(shape)->children.head; c; c = c->next)
            collectPaths(static_cast<Shape*>(c), imageBounds);
        return;
    case ShapeKind::VirtualArray:
        for (const std::unique_ptr<Shape>& copy : static_cast<ArrayShape*>(shape)->MakeCopiesVector()) {
            copy->invalidate();
            collectPaths(copy.get(), imageBounds);
        }
        return;
    default:
        appendPath(shape->ToFlattenedPath(pathTolerance, XForm::identity));
    }
}

void FrameOutlines::orderPaths()
{
    CutOptimizer optimizer;
    optimizer.addOrderKey(CutOptimizer::ByScore);
    optimizer.improveTour = false;
    for (PathShape* path : paths)
        optimizer.items.append(path);
    optimizer.run();
    paths.clear();
    for (Shape* item : optimizer.items)
        paths.append(static_cast<PathShape*>(item));
}

void FrameOutlines::warp(const Input& input)
{
    QList<Shape*> shapes(paths.begin(), paths.end());
    float low = 0.0f;
    float high = 0.0f;
    if (!input.cylinderWarp->checkShapes(shapes, low, high) && input.cylinderWarp->isUsable()) {
        // Only the part of the design the lens sees on the cylinder is framed.
        QList<Shape*> inside;
        splitShapesByBand(shapes, low, high, input.cylinderAxis == 0, inside);
        qDeleteAll(paths);
        paths.clear();
        for (Shape* part : inside)
            paths.append(static_cast<PathShape*>(part));
    }
    input.cylinderWarp->warpPaths(paths);
}

void FrameOutlines::build(const QList<Shape*>& shapes, const Input& input)
{
    if (shapes.isEmpty())
        return;
    clear();
    hasBitmaps = false;
    QList<Shape*> ancestors;
    for (Shape* shape : shapes) {
        collectPaths(shape, input.imageBounds);
        if (input.generatedCopies.contains(shape))
            continue;
        Shape* top = topLevelOf(shape);
        if (!ancestors.contains(top))
            ancestors.append(top);
    }
    orderPaths();
    if (input.cylinderWarp)
        warp(input);
    movableShapes = ancestors;

    PathTree tree;
    {
        const std::unique_ptr<ProgressReporter> progress = createProgress(
            {QCoreApplication::translate("FrameAdvanced", "Computing Inner/Outer shapes..."), false});
        progress->setRange(0, treeSteps);
        QList<Shape*> treeShapes(paths.begin(), paths.end());
        tree.build(treeShapes, false, false, true, progress.get(), 0, treeSteps);
    }
    outlineBounds = Rect2();
    // A tree node knows its depth; walk them in the path order.
    QList<Point2> jobHullPoints;
    bool first = true;
    for (PathTreeNode* node : tree.nodes) {
        auto* path = static_cast<PathShape*>(node->shape);
        const QList<Point2> points = vertices(*path);
        if (points.isEmpty())
            continue;
        if (first)
            outlineBounds = path->Bounds();
        else
            outlineBounds.unite(path->Bounds());
        first = false;
        if (node->depth == 0) {
            jobHullPoints += points;
            appendClosed(boundsEach, corners(path->Bounds()));
            appendClosed(hullEach, hullOf(points));
            appendClosed(contourOutside, points);
        }
        appendClosed(contourAll, points);
        if (onToolLayer(*path))
            appendClosed(toolContour, points);
    }
    for (const Point2& corner : corners(outlineBounds))
        boundsAll.traceTo(corner);
    for (const Point2& p : hullOf(jobHullPoints))
        hullAll.traceTo(p);
    for (FramePointList* list : lists())
        list->shift(-input.storedRelativeTo);
}

const FramePointList* FrameOutlines::select(Mode mode, bool individually, bool outsideOnly, bool toolsOnly) const
{
    if (toolsOnly && !toolContour.isEmpty())
        return &toolContour;
    switch (mode) {
    case Mode::Hull:
        return individually ? &hullEach : &hullAll;
    case Mode::Contour:
        return outsideOnly ? &contourOutside : &contourAll;
    case Mode::Bounds:
        break;
    }
    return individually ? &boundsEach : &boundsAll;
}
