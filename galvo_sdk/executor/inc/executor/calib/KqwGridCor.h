#pragma once

#include "executor/calib/GridCorRecords.h"

#include <memory>

// The grid correction: fits a distortion model from where the marks of a grid landed (measured
// positions) to the device positions that made them (control positions), maps logical points
// to the control positions that land on them, computes the control positions of new grids and
// reads and writes grid files. An engine serves one computation on one thread: gridCorCompute
// replaces the model, logicPtToDevPt reads it.
namespace executor {

namespace _impl {
struct TestAccess;
}

namespace GC {

struct GridModel;

class KqwGridCor {
public:
    KqwGridCor();
    ~KqwGridCor();
    KqwGridCor(const KqwGridCor&) = delete;
    KqwGridCor& operator=(const KqwGridCor&) = delete;

    // New control positions for the grid; on any error the grid is left as it was.
    Err gridCorCtrlPosCompute(GridCorPar& par, const GridLayerData& layer);  // appends a measured layer
    Err gridCorCtrlPosCompute(GridCorPar& par, const GridFourPar& four);     // a four-measurement square
    Err gridCorCtrlPosCompute(GridCorPar& par, const calibBoxPara& box);     // box distortion
    Err gridCorCtrlPosCompute(GridCorPar& par, const GridMultiLayerPar& multi);

    // Validates and fits the grid; fills the 65 x 65 table (placed by `after`, none: no rotation
    // or offset) when coeff is given, and the fit report when result is given (also after a
    // failed fit).
    Err gridCorCompute(const GridCorPar& par, const GridAfterPara* after, GridCorCoeff* coeff,
                       GridCorrectCalibResult* result);
    // With the model of the last successful gridCorCompute: the control position plus the device
    // centre (resolution + 1) / 2.
    Err logicPtToDevPt(const Point& in, Point& out) const;

    // Grid files: single grids are written in version 1 and read in versions 0 and 1; a file
    // that fails to read leaves the record as it was. Writes go through a temporary file beside
    // the target, renamed over it.
    Err readCor(const char* path, GridCorPar& par);
    Err readCor(const char* path, GridMultiLayerPar& par);
    Err saveCor(const char* path, GridCorPar& par);
    Err saveCor(const char* path, GridMultiLayerPar& par);

protected:
    Err saveCorV0(const char* path, GridCorPar& par);
    Err saveCorV1(const char* path, GridCorPar& par);
    Err readCorV0(const char* path, GridCorPar& par);
    Err readCorV1(const char* path, GridCorPar& par);
    void layerDataSwitch(const GridCorPar& par, singleLayerData& out) const;

private:
    friend struct executor::_impl::TestAccess;

    Err validate(const GridCorPar& par);
    Err fit(const GridCorPar& par);
    Err fillTable(const GridAfterPara& after);
    // The grid after the layer, written to out (which may be par) only on success.
    Err mapLayer(const GridCorPar& par, const GridLayerData& layer, GridCorPar& out);

    GridCorrectCalibResult result_;
    std::vector<Point> table_;      // the 65 x 65 control positions
    std::vector<Point> layerPts_;   // the mapped positions of the last layer
    double unitsPerMm_ = 0;
    uint32_t tableStep_ = 0;        // device units between table entries
    std::unique_ptr<GridModel> model_;
};

} // namespace GC
} // namespace executor
