#pragma once

#include "executor/calib/GridCorRecords.h"

// The grids the engine builds itself: the nominal square grid, the layer of a four-measurement
// square and the control positions of a box distortion.
namespace executor::GC {

// n x n points of side w, rows from the top (single precision, stored widened).
std::vector<Point> nominalGrid(float w, int n);

// The 3 x 3 layer of the four measurements (values checked by the caller).
GridLayerData fourLayer(const GridFourPar& four);

// The box-distorted 3 x 3 grid on 80 % of the field, with the grid's header and flags; ErrParam
// when the prediction diverges (|E| reaches 0.5), out then undefined.
Err boxGrid(const GridCorPar& grid, calibBoxPara box, GridCorPar& out);

} // namespace executor::GC
