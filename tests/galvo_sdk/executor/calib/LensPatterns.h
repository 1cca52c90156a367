#pragma once

// Lens records for the calibration tests: measured nine-point patterns and grids.
#include "executor/calib/LenPar.h"

#include <cmath>
#include <functional>

namespace kittest {

// The nine set positions of a square of the given side centred on 0, row by row from the top
// left, each measured where `measure` puts it.
inline std::array<executor::tagCalData, 9> ninePoints(double side, const std::function<void(float&, float&)>& measure)
{
    std::array<executor::tagCalData, 9> points{};
    const float h = static_cast<float>(side / 2);
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            executor::tagCalData& p = points[static_cast<size_t>(row * 3 + col)];
            p.x = (col - 1) * h;
            p.y = (1 - row) * h;
            p.X = p.x;
            p.Y = p.y;
            measure(p.X, p.Y);
        }
    }
    return points;
}

inline std::array<executor::tagCalData, 9> perfectPoints(double side = 100)
{
    return ninePoints(side, [](float&, float&) {});
}

// A record of ValSize 100 whose base points are the given pattern.
inline executor::tagLenPar recordWith(const std::array<executor::tagCalData, 9>& points)
{
    executor::tagLenPar par;
    par.ValSize = 100;
    par.calPar.pt9Data.PNT = points;
    return par;
}

// A grid of n x n points over -valSize/2 .. valSize/2, row 0 at the top, each measured at its
// set position plus (dx, dy).
inline param::StackData shiftedGrid(int n, double valSize, float dx, float dy)
{
    param::StackData grid;
    grid.nGridSize = n;
    const double cell = valSize / (n - 1);
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            const float x = static_cast<float>(-valSize / 2 + j * cell);
            const float y = static_cast<float>(valSize / 2 - i * cell);
            grid.gridPoints.push_back({x, y, x + dx, y + dy});
        }
    }
    return grid;
}

} // namespace kittest
