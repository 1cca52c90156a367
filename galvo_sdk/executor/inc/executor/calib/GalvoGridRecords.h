#pragma once

#include "executor/calib/GridCorRecords.h"
#include "param/geometry/Point2dConcept.h"
#include "param/records/GalvoGridCorPar.h"

#include <vector>

// The single-precision twins of the grid engine's records, as the head records and the
// list-command library hold them; CalibFunc widens them for the engine and narrows its results.
namespace executor {

using GalvoGridCorPar = param::GalvoGridCorPar;

struct GalvoGridLayerData {
    int32_t cols = 0;
    int32_t rows = 0;
    std::vector<param::PointF2d> logicPts;  // nominal positions, mm
    std::vector<param::PointF2d> measPts;   // where the marks landed, mm
};

struct GalvoGridMultiLayerPar {
    double fieldSize = 120.0;
    int32_t resolution = 65535;
    bool xInvert = false;
    bool yInvert = false;
    bool xyFlip = false;
    std::vector<GalvoGridLayerData> layers;
};

using GalvoGridFourPar = GC::GridFourPar;
using GalvoGridAfterPara = GC::GridAfterPara;
using GalvoGridCorCalibResult = GC::GridCorrectCalibResult;

// The 65 x 65 table, narrowed.
struct GalvoGridCorCoeff {
    std::vector<param::PointF2d> coeffs;
};

} // namespace executor
