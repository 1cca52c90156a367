#pragma once

#include "geometry/Point2.h"

#include <QList>

// One point of a red-pointer outline: the pointer jumps to it (blanked
// where the controller can), or traces a line to it from the point before.
struct FramePoint {
    Point2 pos;
    bool jump = false;

    constexpr bool operator==(const FramePoint&) const = default;
};

// The outline a galvo driver traces with its red pointer, from start to end
// and from the start again: a list without jumps is closed by the step from
// its last point to its first. Each point says itself whether it is a jump,
// so a jump to x = 0 and a traced point left of the origin are both
// expressible. The points are stored relative to an offset that the driver
// is handed beside them (Protocol::SetFramePath) and adds back.
class FramePointList : public QList<FramePoint>
{
public:
    using QList<FramePoint>::QList;

    void jumpTo(const Point2& p) { append({p, true}); }
    void traceTo(const Point2& p) { append({p, false}); }
    // Every point moved by delta.
    void shift(const Point2& delta);
    // The positions alone, in order.
    QList<Point2> positions() const;
    // How many points are jumps.
    qsizetype jumps() const;
};
