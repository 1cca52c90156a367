#pragma once

#include "geometry/Point2.h"

#include <QPointF>

#include <algorithm>
#include <array>
#include <cmath>

// Axis-aligned rectangle: minimum corner (x, y), width w and height h. Document
// y grows upwards, so the top edge is y + h. Edge tests are inclusive.
struct Rect2 {
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;

    constexpr Rect2() = default;
    constexpr Rect2(float rx, float ry, float rw, float rh) : x(rx), y(ry), w(rw), h(rh) {}
    // Normalised whatever the order of the corners.
    Rect2(const Point2& a, const Point2& b)
        : x(std::min(a.x, b.x)), y(std::min(a.y, b.y)), w(std::abs(b.x - a.x)), h(std::abs(b.y - a.y))
    {
    }
    // The empty rectangle at p, a start for growing bounds with include().
    explicit constexpr Rect2(const Point2& p) : x(p.x), y(p.y) {}

    static Rect2 fromCorners(const Point2& a, const Point2& b) { return Rect2(a, b); }
    static Rect2 fromCoords(float x1, float y1, float x2, float y2) { return Rect2({x1, y1}, {x2, y2}); }

    // The tests and growth below are defined here, so that they inline:
    // containment searches and bounds make millions of calls.
    bool contains(const Point2& p) const { return x <= p.x && p.x <= x + w && y <= p.y && p.y <= y + h; }
    bool contains(const Point2& p, float tol) const
    {
        return x - tol <= p.x && p.x <= x + w + tol && y - tol <= p.y && p.y <= y + h + tol;
    }
    bool contains(const Rect2& o) const { return contains(Point2(o.x, o.y)) && contains(Point2(o.x + o.w, o.y + o.h)); }
    bool contains(const Rect2& o, float tol) const
    {
        return contains(Point2(o.x, o.y), tol) && contains(Point2(o.x + o.w, o.y + o.h), tol);
    }
    // Touching rectangles intersect.
    bool intersects(const Rect2& o) const { return intersects(o, 0.0f); }
    bool intersects(const Rect2& o, float tol) const
    {
        return !(x > o.x + o.w + tol || y > o.y + o.h + tol || o.x > x + w + tol || o.y > y + h + tol);
    }

    // Grows by d on every side (a negative d shrinks).
    void inflate(float d)
    {
        x -= d;
        y -= d;
        w += 2 * d;
        h += 2 * d;
    }
    // Grows just enough to contain p.
    void include(const Point2& p)
    {
        if (contains(p))
            return;
        const float left = std::min(x, p.x);
        const float bottom = std::min(y, p.y);
        const float right = std::max(x + w, p.x);
        const float top = std::max(y + h, p.y);
        x = left;
        y = bottom;
        w = right - left;
        h = top - bottom;
    }
    void unite(const Rect2& o)
    {
        include(Point2(o.x, o.y));
        include(Point2(o.x + o.w, o.y + o.h));
    }

    // The point of the rectangle nearest to p.
    Point2 clampPoint(const Point2& p) const
    {
        Point2 r = p;
        if (p.x < x)
            r.x = x;
        else if (p.x > x + w)
            r.x = x + w;
        if (p.y < y)
            r.y = y;
        else if (p.y > y + h)
            r.y = y + h;
        return r;
    }
    // Horizontal anchor 0 left, 1 centre, 2 right; vertical anchor 0 top
    // (y + h), 1 middle, 2 bottom (y). Other values are clamped to 0..2.
    Point2 anchorPoint(int horizontal, int vertical) const;
    // (x, y), (x + w, y), (x + w, y + h), (x, y + h).
    void corners(std::array<Point2, 4>& out) const;
    void corners(std::array<QPointF, 4>& out) const;

    constexpr bool operator==(const Rect2&) const = default;
};
