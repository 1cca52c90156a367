#pragma once

#include "calib/GridModel.h"

// The point mapping of the grid correction: a logical point (mm) to its control position
// (device units from the centre). The empty grid scales plainly; otherwise the model's
// prediction is placed in the lattice of predicted grid points and the control positions of
// that cell are interpolated bilinearly at the same cell coordinates (points beyond the grid use
// the border cell, extrapolating).
namespace executor::GC {

Err mapPoint(const GridModel& model, Point in, Point& out);

} // namespace executor::GC
