#pragma once

#include "geometry/Point2.h"

#include <span>
#include <utility>
#include <vector>

class PathShape;

// The even-odd point test of one line outline (RayCount over its segments and
// the segment that closes it), for a containment search that tests many
// points against it: the segments are filed by horizontal bands, so a test
// reads only those that reach the point's height. Every answer is the one the
// count over all segments gives.
class PolygonBands
{
public:
    // Files the outline's segments; false (and no bands) when it has curves
    // or coordinates that are not finite.
    bool build(const PathShape& path);
    // The same from a copy of a line outline's points (PointChains), which
    // lie side by side instead of in the path's two lists.
    bool build(std::span<const Point2> chain);
    bool ready() const { return !starts.empty(); }
    // Whether p is inside or on the outline; only after build returned true.
    bool inside(const Point2& p) const;

private:
    int bandOf(float y) const;
    // Closes the segments and files them by bands.
    bool fileSegments();

    std::vector<std::pair<Point2, Point2>> segments;
    std::vector<int> filed; // segment numbers, band after band
    std::vector<int> starts; // where each band begins in filed, and the end
    float top = 0.0f;
    float bandsPerHeight = 1.0f;
    int bands = 0;
};
