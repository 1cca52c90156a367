#pragma once

// Grids for the grid correction tests: nominal square grids and a grid "measured" from an
// analytic warp of the field, as a marked and measured grid would come back.
#include "executor/calib/GridCorRecords.h"

#include <cmath>

namespace gridtest {

using executor::GC::GridCorPar;
using executor::GC::Point;

inline constexpr double kUnitsPerMm = 65535.0 / 120.0;

// n x n points of side w, rows from the top, each row from the left.
inline std::vector<Point> squareGrid(double w, int n)
{
    std::vector<Point> points;
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c)
            points.push_back({c * w / (n - 1) - w / 2, w / 2 - r * w / (n - 1)});
    return points;
}

// Where a mark commanded at the device position c (units from the centre) lands, in mm: scale,
// shear, offset and cross terms that the grid's model only partly describes.
inline Point warped(Point c)
{
    const double X = c.x / kUnitsPerMm;
    const double Y = c.y / kUnitsPerMm;
    return {1.01 * X + 0.002 * Y + 1e-5 * X * Y * Y - 0.3 + 0.05 * std::sin(Y / 20),
            0.99 * Y - 0.003 * X + 2e-5 * Y * X * X + 0.2};
}

// A 5 x 5 grid over 100 mm whose control positions lie off the centre by (1.5, -1) mm and whose
// measured positions come from the warp.
inline GridCorPar warpedGrid()
{
    GridCorPar grid;
    grid.cols = 5;
    grid.rows = 5;
    grid.logicPts = squareGrid(100, 5);
    for (const Point& p : grid.logicPts) {
        const Point c{(p.x + 1.5) * kUnitsPerMm, (p.y - 1.0) * kUnitsPerMm};
        grid.ctrlPts.push_back(c);
        grid.measPts.push_back(warped(c));
    }
    return grid;
}

} // namespace gridtest
