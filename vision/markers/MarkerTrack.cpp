#include "markers/MarkerTrack.h"

#include <algorithm>

void MarkerTrack::addSample(qint64 time, const std::vector<cv::Point2f>& points)
{
    for (size_t k = 0; k < corners.size() && k < points.size(); ++k)
        corners[k].add(time, points[k].x, points[k].y);
    lastSeen = std::max(lastSeen, time);
}

void MarkerTrack::dropSamplesUpTo(qint64 time)
{
    for (CornerAccumulator& corner : corners)
        corner.dropUpTo(time);
}

void MarkerTrack::clear()
{
    for (CornerAccumulator& corner : corners)
        corner.clear();
}

std::array<QPointF, 4> MarkerTrack::meanCorners()
{
    return {corners[0].mean(), corners[1].mean(), corners[2].mean(), corners[3].mean()};
}
