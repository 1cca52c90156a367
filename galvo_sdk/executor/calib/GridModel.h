#pragma once

#include "executor/calib/GridCorRecords.h"

#include <array>
#include <vector>

// The distortion model of the grid correction and its fit to the measured points: an affine
// map followed by a cubic cross term, from millimetres to control positions:
//   u = ax X + ay Y + a0, v = bx X + by Y + b0, pred = (u (1 + kx v^2), v (1 + ky u^2)).
namespace executor::GC {

struct GridModel {
    int32_t cols = 0;
    int32_t rows = 0;
    // ax, ay, a0, kx, bx, by, b0, ky: the order of the refinement's unknowns.
    std::array<double, 8> coef{};
    Point shift;                  // measured position that the device centre hits
    std::vector<Point> ctrlPts;   // the grid's control positions
    std::vector<Point> predPts;   // the model's predictions for the shifted measured points
    GridFlags flags;
    uint32_t resolution = 65535;
    double fieldSize = 200.0;
    double unitsPerMm = 0;

    Point predict(Point p) const;
    bool empty() const { return cols == 0 || rows == 0; }
};

// Fits the model to the control and measured positions of the working grid (the model's
// ctrlPts are set, predPts is filled); `mapOrigin` maps logical (0, 0) through the whole point
// mapping, for the centre-shift passes. The report is filled as far as the fit came.
using OriginMapper = Err (*)(const GridModel& model, Point& out);
Err fitModel(GridModel& model, const std::vector<Point>& measPts, OriginMapper mapOrigin,
             GridCorrectCalibResult& report);

} // namespace executor::GC
