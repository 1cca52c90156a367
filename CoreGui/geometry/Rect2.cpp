#include "geometry/Rect2.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>

Rect2::Rect2(const Point2& a, const Point2& b)
    : x(std::min(a.x, b.x)), y(std::min(a.y, b.y)), w(std::abs(b.x - a.x)), h(std::abs(b.y - a.y))
{
}

bool Rect2::contains(const Point2& p) const
{
    return x <= p.x && p.x <= x + w && y <= p.y && p.y <= y + h;
}

bool Rect2::contains(const Point2& p, float tol) const
{
    return x - tol <= p.x && p.x <= x + w + tol && y - tol <= p.y && p.y <= y + h + tol;
}

bool Rect2::contains(const Rect2& o) const
{
    return contains(Point2(o.x, o.y)) && contains(Point2(o.x + o.w, o.y + o.h));
}

bool Rect2::contains(const Rect2& o, float tol) const
{
    return contains(Point2(o.x, o.y), tol) && contains(Point2(o.x + o.w, o.y + o.h), tol);
}

bool Rect2::intersects(const Rect2& o) const
{
    return intersects(o, 0.0f);
}

bool Rect2::intersects(const Rect2& o, float tol) const
{
    return !(x > o.x + o.w + tol || y > o.y + o.h + tol || o.x > x + w + tol || o.y > y + h + tol);
}

void Rect2::inflate(float d)
{
    x -= d;
    y -= d;
    w += 2 * d;
    h += 2 * d;
}

void Rect2::include(const Point2& p)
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

void Rect2::unite(const Rect2& o)
{
    include(Point2(o.x, o.y));
    include(Point2(o.x + o.w, o.y + o.h));
}

Point2 Rect2::clampPoint(const Point2& p) const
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

Point2 Rect2::anchorPoint(int horizontal, int vertical) const
{
    static constexpr float kAcross[3] = {0.0f, 0.5f, 1.0f};
    static constexpr float kUp[3] = {1.0f, 0.5f, 0.0f};
    return {x + w * kAcross[qBound(0, horizontal, 2)], y + h * kUp[qBound(0, vertical, 2)]};
}

void Rect2::corners(std::array<Point2, 4>& out) const
{
    out = {Point2(x, y), Point2(x + w, y), Point2(x + w, y + h), Point2(x, y + h)};
}

void Rect2::corners(std::array<QPointF, 4>& out) const
{
    out = {QPointF(x, y), QPointF(x + w, y), QPointF(x + w, y + h), QPointF(x, y + h)};
}
