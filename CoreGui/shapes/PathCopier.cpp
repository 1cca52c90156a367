#include "shapes/PathCopier.h"

#include "shapes/Shape.h"
#include "shapes/ShapeDuplicator.h"
#include "shapes/ShapeLinkTarget.h"
#include "shapes/path/PathShape.h"
#include "shapes/path/PathWalker.h"

#include "geometry/CubicBezier.h"
#include "geometry/Rect2.h"
#include "geometry/XForm.h"

#include <algorithm>
#include <cmath>

namespace {

Point2 centreOfBounds(Shape* s)
{
    const Rect2 b = s->Bounds();
    return {b.x + b.w * 0.5f, b.y + b.h * 0.5f};
}

// The direction's angle as the copies turn by it (x first: measured from +y).
float headingOf(const Point2& direction)
{
    return std::atan2(direction.x, direction.y);
}

} // namespace

PathCopier::PathCopier(Shape* source, Shape* pathShape) : source(source)
{
    path = pathShape ? pathShape->GetPath() : nullptr;
    if (!path || path->prims.isEmpty() || !source) {
        path = nullptr;
        return;
    }
    closed = path->IsClosedLoop();
    findStart();
    startOffset = startOffsetOnPrim();
    startDistance = closed ? 0.0f : lengthBeforeStart();
}

PathCopier::~PathCopier()
{
    clearCopies();
}

void PathCopier::clearCopies()
{
    for (Shape* copy : std::as_const(copies)) {
        if (document)
            document->unlinkShapeTree(copy);
        delete copy;
    }
    copies.clear();
}

// The primitive and parameter nearest the source's centre; ties keep the
// earlier primitive, and a primitive whose box (grown by the best distance so
// far) misses the centre is not measured.
void PathCopier::findStart()
{
    const Point2 centre = centreOfBounds(source);
    const XForm world = path->GetWorldTransform();
    float best = 1e26f;
    for (int i = 0; i < int(path->prims.size()); ++i) {
        const PathPrim& prim = path->prims[i];
        const PathVert& a = path->verts[prim.p0];
        const PathVert& b = path->verts[prim.p1];
        const Point2 p0 = world.map(a.pos());
        const Point2 p1 = world.map(b.pos());
        Rect2 box(p0, p1);
        if (prim.isBezier()) {
            box.include(world.map(a.c0()));
            box.include(world.map(b.c1()));
        }
        if (!box.contains(centre, best))
            continue;
        float t = 0.0f;
        const float distance = prim.isBezier()
                                   ? distanceToBezier(centre, p0, world.map(a.c0()), world.map(b.c1()), p1, t)
                                   : centre.lineDistance(p0, p1, t);
        if (t >= 0.0f && t <= 1.0f && distance < best) {
            startPrim = i;
            startParam = t;
            best = distance;
        }
    }
    // At the end of an open path the copies run back toward its beginning.
    if (!closed && startPrim == int(path->prims.size()) - 1 && startParam > 0.9f) {
        reversedPath.reset(static_cast<PathShape*>(path->Clone()));
        reversedPath->Reverse();
        path = reversedPath.get();
        startPrim = 0;
        startParam = 1.0f - startParam;
    }
}

float PathCopier::startOffsetOnPrim() const
{
    const XForm world = path->GetWorldTransform();
    const PathPrim& prim = path->prims[startPrim];
    const PathVert& a = path->verts[prim.p0];
    const PathVert& b = path->verts[prim.p1];
    const Point2 p0 = world.map(a.pos());
    const Point2 p1 = world.map(b.pos());
    if (!prim.isBezier())
        return (p1 - p0).length() * startParam;
    const CubicBezier curve{p0, world.map(a.c0()), world.map(b.c1()), p1};
    const CubicBezier::Split split = curve.splitAt(startParam);
    return bezierLength(split[0], split[1], split[2], split[3]);
}

float PathCopier::lengthBeforeStart()
{
    PathWalker walker;
    walker.setPath(path);
    float length = 0.0f;
    for (int i = 0; i < startPrim; ++i) {
        length += walker.PrimLength();
        walker.NextPrim();
    }
    return length + startOffset;
}

void PathCopier::place(const Options& options)
{
    clearCopies();
    if (!path)
        return;
    remaining = float(path->PathLength()) - startDistance;
    const double rest = remaining;
    const float endScale = options.endScale;
    const bool scaling = options.scale && endScale != 1.0f;

    int count = 0; // no count when spacing
    int intervals = 0;
    float spacing = options.spacing;
    if (options.spread == Spread::Count) {
        count = options.count;
        intervals = closed ? count : count - 1;
        if (intervals <= 0)
            return;
        spacing = float(rest / intervals);
        shownSpacing = spacing;
    } else {
        shownCount = spacing == 0.0f ? 1 : int(std::clamp(std::floor(rest / spacing) + 1.0, 1.0, double(MaxCopies)));
    }
    // Growing copies take growing steps, stretched so that the last still
    // ends on the path's end.
    double stretch = 1.0;
    if (count > 0 && scaling) {
        double sum = 0.0;
        for (int j = 0; j < intervals; ++j)
            sum += spacing * (1.0 + (endScale - 1.0) * std::min(1.0, double(j) / count));
        stretch = rest / sum;
    }
    if (spacing < 0.001f)
        return;

    PathWalker walker;
    walker.setPath(path);
    walker.loop = closed;
    for (int i = 0; i < startPrim; ++i)
        walker.NextPrim();
    walker.StepTransformed(startOffset);
    Point2 start, startDirection;
    walker.GetDirection(start, startDirection);
    const float startHeading = headingOf(startDirection);
    const Point2 centreArm = start - centreOfBounds(source);

    // A closed loop ends half a step short of the source, so that no copy
    // lands on it; an open path takes a copy that rounding puts just past its end.
    const double limit = closed ? rest - spacing / 2.0 : rest + 0.001;
    double walked = spacing * stretch;
    bool onPath = walker.StepTransformed(float(walked));
    double factor = 1.0; // an attached copy keeps the step of the one before
    ShapeDuplicator duplicator;
    duplicator.document = document;
    for (int i = 1; walked < limit && i <= MaxCopies && (count == 0 || i <= intervals); ++i) {
        // The last copy of a count sits exactly on the end; a step past the
        // end of an open path (rounding) would have the walker start over.
        Point2 at, direction;
        if (!closed && (!onPath || i == intervals))
            walker.GetEndDirection(at, direction);
        else
            walker.GetDirection(at, direction);
        const float turn = headingOf(direction) - startHeading;
        const float grow = float(1.0 + (endScale - 1.0) * (count > 0 ? std::min(1.0, double(i) / count) : 1.0));

        duplicator.duplicateOne(source, options.advanceSerials ? i : 0);
        duplicator.relinkAttachments();
        for (Shape* copy : std::as_const(duplicator.copies)) {
            const bool attached = followsItsPath(copy);
            XForm xf = copy->transform;
            Point2 offset = at - start;
            if (!options.rotate || attached) {
                // Unturned, with its centre where a turned copy's would be.
                XForm turned;
                turned.rotate(turn);
                offset += centreArm - turned.map(centreArm);
            } else {
                xf.translate(-start);
                xf.rotate(turn);
                xf.translate(start);
            }
            if (scaling && !attached) {
                xf.translate(-start);
                xf.scale(grow);
                xf.translate(start);
                factor = grow * stretch;
            }
            copy->SetTransform(xf);
            copy->Translate(offset);
            copies.append(copy);
        }
        duplicator.copies.clear(); // handed over to this list
        const double step = factor * spacing;
        onPath = walker.StepTransformed(float(step));
        walked += step;
    }
}
