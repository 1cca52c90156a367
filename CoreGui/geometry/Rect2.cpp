#include "geometry/Rect2.h"

#include <QtGlobal>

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
