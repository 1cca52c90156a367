#include "shapes/path/PathWalker.h"

#include "shapes/path/PathShape.h"

#include <QDebug>

#include <algorithm>
#include <cmath>

namespace {

float distance(const Point2& a, const Point2& b)
{
    return (b - a).length();
}

// The parameter step of the length and advance walks: halved from a third
// until the curve near its start is flat to 0.001 mm. Bounded, so that a
// curve that is a single point still ends.
float curveStep(const Point2& p0, const Point2& c0, const Point2& c1, const Point2& p1)
{
    constexpr float minStep = 1.0f / 65536.0f;
    float a = 1.0f / 3.0f;
    Point2 r = bezierPoint(p0, c0, c1, p1, 2.0f / 3.0f);
    for (;;) {
        const Point2 q = bezierPoint(p0, c0, c1, p1, a);
        if (a <= minStep || pointLineDistance(q, p0, r) < 0.001f)
            return a;
        r = q;
        a *= 0.5f;
    }
}

const char* const getPointSignature = "void __cdecl PathWalker::GetPoint(class Point2 &)";

} // namespace

float bezierLength(const Point2& p0, const Point2& c0, const Point2& c1, const Point2& p1)
{
    const float a = curveStep(p0, c0, c1, p1);
    float length = 0.0f;
    Point2 prev = p0;
    for (float t = a;; t += a) {
        const float tt = std::min(t, 1.0f);
        const Point2 next = bezierPoint(p0, c0, c1, p1, tt);
        length += distance(prev, next);
        prev = next;
        if (tt >= 1.0f)
            return length;
    }
}

float advanceAlongBezier(const CubicBezier& b, float& t, float d)
{
    if (d <= 0.0f)
        return 0.0f;
    const float a = curveStep(b.p0, b.c0, b.c1, b.p1);
    float covered = 0.0f;
    while (t < 1.0f) {
        const float c = std::min(1.0f, t + a);
        const float s = distance(bezierPoint(b.p0, b.c0, b.c1, b.p1, t), bezierPoint(b.p0, b.c0, b.c1, b.p1, c));
        if (d > covered + s) {
            t = c;
            covered += s;
        } else {
            t = t + (c - t) * (d - covered) / s;
            covered = d;
            break;
        }
    }
    return covered;
}

void PathWalker::setPath(Shape* shape)
{
    path = shape ? shape->GetPath() : nullptr;
    walked = 0.0f;
    primDistance = 0.0f;
    t = 0.0f;
    primIndex = 0;
    jumped = true;
}

int PathWalker::primCount() const
{
    return path ? int(path->prims.size()) : 0;
}

Point2 PathWalker::mapped(const Point2& p) const
{
    return path->transform.map(p);
}

void PathWalker::noteJump(int previous)
{
    const PathPrim& cur = path->prims[primIndex];
    const PathPrim& prev = path->prims[previous];
    if (cur.p0 != prev.p1 && !path->verts[cur.p0].samePosition(path->verts[prev.p1]))
        jumped = true;
}

bool PathWalker::stepOnLine(float len, float& d)
{
    if (len > primDistance + d) {
        primDistance += d;
        walked += d;
        t = primDistance / len;
        return true;
    }
    walked += len - primDistance;
    d -= len - primDistance;
    return false;
}

bool PathWalker::Step(float d, bool allowNegative)
{
    if (d < 0.0f && !allowNegative)
        return false;
    if (d == 0.0f)
        return true;
    jumped = false;
    bool result = true;
    const int n = primCount();
    while (d > 1e-9f && primIndex < n) {
        const PathPrim& prim = path->prims[primIndex];
        const float len = distance(path->verts[prim.p0].pos(), path->verts[prim.p1].pos());
        if (stepOnLine(len, d))
            break;
        primDistance = 0.0f;
        t = 0.0f;
        const int previous = primIndex++;
        if (primIndex >= n) {
            if (!loop) {
                primIndex = n - 1;
                primDistance = len;
                t = 1.0f;
                return false;
            }
            primIndex = 0;
            result = false;
        }
        noteJump(previous);
    }
    return result;
}

bool PathWalker::StepTransformed(float d, bool allowNegative)
{
    if (d < 0.0f && !allowNegative)
        return false;
    const int n = primCount();
    if (d == 0.0f) {
        while (primIndex < n) {
            const PathPrim& prim = path->prims[primIndex];
            if (prim.type != PathPrim::Line && prim.type != PathPrim::Bezier)
                return false;
            const PathVert& a = path->verts[prim.p0];
            const PathVert& b = path->verts[prim.p1];
            float size = distance(mapped(a.pos()), mapped(b.pos()));
            if (prim.isBezier())
                size += distance(mapped(a.c0()), mapped(a.pos())) + distance(mapped(b.pos()), mapped(b.c1()));
            if (size != 0.0f)
                return true;
            if (++primIndex >= n) {
                primIndex = 0;
                return false;
            }
        }
        return true;
    }
    while (d > 1e-9f && primIndex < n) {
        const PathPrim& prim = path->prims[primIndex];
        const PathVert& a = path->verts[prim.p0];
        const PathVert& b = path->verts[prim.p1];
        bool moveOn = false;
        if (prim.isBezier()) {
            const CubicBezier curve{mapped(a.pos()), mapped(a.c0()), mapped(b.c1()), mapped(b.pos())};
            d -= advanceAlongBezier(curve, t, d);
            moveOn = t == 1.0f;
        } else {
            if (stepOnLine(distance(mapped(a.pos()), mapped(b.pos())), d))
                break;
            moveOn = true;
        }
        if (!moveOn)
            continue;
        primDistance = 0.0f;
        t = 0.0f;
        const int previous = primIndex++;
        if (primIndex >= n) {
            primIndex = 0;
            if (!loop)
                return false;
        }
        noteJump(previous);
    }
    return true;
}

float PathWalker::PrimLength() const
{
    if (primIndex < 0 || primIndex >= primCount())
        return 0.0f;
    const PathPrim& prim = path->prims[primIndex];
    const PathVert& a = path->verts[prim.p0];
    const PathVert& b = path->verts[prim.p1];
    if (prim.type == PathPrim::Line)
        return distance(mapped(a.pos()), mapped(b.pos()));
    if (prim.isBezier())
        return bezierLength(mapped(a.pos()), mapped(a.c0()), mapped(b.c1()), mapped(b.pos()));
    return 0.0f;
}

bool PathWalker::NextPrim()
{
    walked += PrimLength() - primDistance;
    primDistance = 0.0f;
    t = 0.0f;
    const int n = primCount();
    if (n == 0)
        return false;
    const int previous = primIndex++;
    bool result = true;
    if (primIndex >= n) {
        primIndex = 0;
        result = false;
    }
    if (previous >= 0 && previous < n)
        noteJump(previous);
    return result;
}

void PathWalker::GetPoint(Point2& out) const
{
    const char* problem = nullptr;
    if (primIndex < 0 || primIndex >= primCount())
        problem = " bad primIndex";
    else if (path->prims[primIndex].p0 < 0 || path->prims[primIndex].p0 >= path->verts.size())
        problem = " bad prim.p0 index";
    else if (path->prims[primIndex].p1 < 0 || path->prims[primIndex].p1 >= path->verts.size())
        problem = " bad prim.p1 index";
    else if (path->prims[primIndex].type != PathPrim::Line && !path->prims[primIndex].isBezier())
        problem = " bad prim type";
    if (problem) {
        qDebug().noquote() << QString::fromLatin1(getPointSignature) + QString::fromLatin1(problem);
        return;
    }
    const PathPrim& prim = path->prims[primIndex];
    const PathVert& a = path->verts[prim.p0];
    const PathVert& b = path->verts[prim.p1];
    if (prim.isBezier())
        out = bezierPoint(mapped(a.pos()), mapped(a.c0()), mapped(b.c1()), mapped(b.pos()), t);
    else
        out = lerpPoint(mapped(a.pos()), mapped(b.pos()), t);
}

void PathWalker::directionAt(int index, float at, Point2& point, Point2& direction) const
{
    if (index < 0 || index >= primCount())
        return;
    const PathPrim& prim = path->prims[index];
    const PathVert& a = path->verts[prim.p0];
    const PathVert& b = path->verts[prim.p1];
    const Point2 p0 = mapped(a.pos());
    const Point2 p1 = mapped(b.pos());
    if (prim.type == PathPrim::Line) {
        point = lerpPoint(p0, p1, at);
        direction = p1 - p0;
    } else if (prim.isBezier()) {
        const Point2 c0 = mapped(a.c0());
        const Point2 c1 = mapped(b.c1());
        point = bezierPoint(p0, c0, c1, p1, at);
        // The derivative vanishes at an end whose control point sits on it.
        const Point2 gap = p1 - c1;
        const float dt = (at > 0.98f && dot(gap, gap) < 0.01f) ? 0.98f : at;
        direction = bezierDerivative(p0, c0, c1, p1, dt);
    }
}

void PathWalker::GetDirection(Point2& point, Point2& direction) const
{
    directionAt(primIndex, t, point, direction);
}

void PathWalker::GetEndDirection(Point2& point, Point2& direction) const
{
    directionAt(primCount() - 1, 1.0f, point, direction);
}
