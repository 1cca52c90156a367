#include "job/FramePointList.h"

#include <algorithm>

void FramePointList::shift(const Point2& delta)
{
    for (FramePoint& p : *this)
        p.pos += delta;
}

QList<Point2> FramePointList::positions() const
{
    QList<Point2> out;
    out.reserve(size());
    for (const FramePoint& p : *this)
        out.append(p.pos);
    return out;
}

qsizetype FramePointList::jumps() const
{
    return std::count_if(begin(), end(), [](const FramePoint& p) { return p.jump; });
}
