#include "laser/dsp/DspFrameTrace.h"

QList<Point2> frameTrace(const QList<Point2>& outline, const Point2& offset, const Point2& head)
{
    QList<Point2> moved;
    moved.reserve(outline.size());
    for (const Point2& point : outline)
        moved << point + offset;
    qsizetype nearest = 0;
    double best = 1e20;
    for (qsizetype i = 0; i < moved.size(); ++i) {
        const double dx = double(moved[i].x) - head.x, dy = double(moved[i].y) - head.y;
        const double distance = dx * dx + dy * dy;
        if (distance < best) {
            best = distance;
            nearest = i;
        }
    }
    QList<Point2> trace;
    if (moved.isEmpty())
        return trace;
    for (qsizetype k = 0; k <= moved.size(); ++k)
        trace << moved[(nearest + k) % moved.size()];
    return trace;
}
