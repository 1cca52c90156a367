#pragma once

#include "param/geometry/Point2dConcept.h"

#include <cstdint>
#include <vector>

namespace param {

// The grid correction of a galvo head, filled from a grid file; no JSON form. The lists hold
// cols x rows points, rows from the top down, each row from left to right.
struct GalvoGridCorPar {
    double fieldSize = 120.0;  // mm
    int32_t resolution = 65535;
    bool xInvert = false;
    bool yInvert = false;
    bool xyFlip = false;
    int32_t cols = 0;
    int32_t rows = 0;
    std::vector<PointF2d> logicPts;  // nominal positions, mm
    std::vector<PointF2d> measPts;   // where the marks landed, mm
    std::vector<PointF2d> ctrlPts;   // the device positions that made them

    bool operator==(const GalvoGridCorPar&) const = default;
};

} // namespace param
