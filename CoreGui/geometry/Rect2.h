#pragma once

#include "geometry/Point2.h"

#include <QPointF>

#include <array>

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
    Rect2(const Point2& a, const Point2& b);
    // The empty rectangle at p, a start for growing bounds with include().
    explicit constexpr Rect2(const Point2& p) : x(p.x), y(p.y) {}

    static Rect2 fromCorners(const Point2& a, const Point2& b) { return Rect2(a, b); }
    static Rect2 fromCoords(float x1, float y1, float x2, float y2) { return Rect2({x1, y1}, {x2, y2}); }

    bool contains(const Point2& p) const;
    bool contains(const Point2& p, float tol) const;
    bool contains(const Rect2& o) const;
    bool contains(const Rect2& o, float tol) const;
    // Touching rectangles intersect.
    bool intersects(const Rect2& o) const;
    bool intersects(const Rect2& o, float tol) const;

    // Grows by d on every side (a negative d shrinks).
    void inflate(float d);
    // Grows just enough to contain p.
    void include(const Point2& p);
    void unite(const Rect2& o);

    // The point of the rectangle nearest to p.
    Point2 clampPoint(const Point2& p) const;
    // Horizontal anchor 0 left, 1 centre, 2 right; vertical anchor 0 top
    // (y + h), 1 middle, 2 bottom (y). Other values are clamped to 0..2.
    Point2 anchorPoint(int horizontal, int vertical) const;
    // (x, y), (x + w, y), (x + w, y + h), (x, y + h).
    void corners(std::array<Point2, 4>& out) const;
    void corners(std::array<QPointF, 4>& out) const;

    constexpr bool operator==(const Rect2&) const = default;
};
