#pragma once

#include "geometry/Point2.h"

#include <QtGlobal>

// One path vertex: its position and the two Bezier control points that meet
// here, all absolute positions in the path's own frame. c0 is used by a curve
// that starts at this vertex, c1 by one that ends here.
struct PathVert {
    float vx = 0.0f;
    float vy = 0.0f;
    float c0x = 1.0f;
    float c0y = 0.0f;
    float c1x = 1.0f;
    float c1y = 0.0f;
    quint8 sm = 0; // smooth flag, 0 or 1

    constexpr PathVert() = default;
    // A vertex made from a bare point keeps the (1, 0) control points: they are
    // stored and hashed as they are, and never read by lines.
    explicit constexpr PathVert(const Point2& p) : vx(p.x), vy(p.y) {}
    constexpr PathVert(const Point2& p, const Point2& c0, const Point2& c1, bool smooth = false)
        : vx(p.x), vy(p.y), c0x(c0.x), c0y(c0.y), c1x(c1.x), c1y(c1.y), sm(smooth ? 1 : 0)
    {
    }

    constexpr Point2 pos() const { return {vx, vy}; }
    constexpr Point2 c0() const { return {c0x, c0y}; }
    constexpr Point2 c1() const { return {c1x, c1y}; }
    constexpr bool samePosition(const PathVert& o) const { return vx == o.vx && vy == o.vy; }

    // Float comparison of all six coordinates (NaN never equal, 0 == -0) and the smooth flag.
    constexpr bool operator==(const PathVert& o) const
    {
        return vx == o.vx && vy == o.vy && c0x == o.c0x && c0y == o.c0y && c1x == o.c1x && c1y == o.c1y
            && sm == o.sm;
    }
};

// One primitive: a line or a cubic Bezier from vertex p0 to vertex p1. A
// Bezier's control points are p0's c0 and p1's c1.
struct PathPrim {
    enum Type : qint32 { Line = 0, Bezier = 1 };

    qint32 type = Line;
    qint32 p0 = 0;
    qint32 p1 = 0;

    constexpr PathPrim() = default;
    constexpr PathPrim(qint32 t, qint32 a, qint32 b) : type(t), p0(a), p1(b) {}
    constexpr bool isBezier() const { return type == Bezier; }
    constexpr bool operator==(const PathPrim&) const = default;
};
