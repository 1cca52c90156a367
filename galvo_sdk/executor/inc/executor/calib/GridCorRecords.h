#pragma once

#include <cstdint>
#include <vector>

// The records of the grid correction engine (KqwGridCor), in double precision. Nominal and
// measured positions are millimetres; control positions are device units from the device centre.
// Point lists run row after row from the top (largest nominal y), each row from left to right.
namespace executor::GC {

// The result of every engine operation.
enum class Err : int32_t {
    ErrNone = 0,
    ErrFile = 1,       // grid file missing, cut short, not a grid file, or of another kind or version
    ErrParam = 2,      // field size, resolution, counts, list lengths or values out of range
    ErrNull = 3,       // a required list or output is missing
    ErrLinearFit = 4,  // the linear least-squares system is singular
    ErrModelFit = 5,   // the non-linear refinement system is singular
    ErrPointMap = 6,   // a point found no usable place in its grid cell
};

// The most points a grid may hold (65 x 65), and the side of the coefficient table.
inline constexpr int32_t kMaxGridPoints = 4225;
inline constexpr int32_t kTableSide = 65;

struct Point {
    double x = 0;
    double y = 0;
};

// The head's orientation: negate device x, negate device y, exchange the axes.
struct GridFlags {
    uint8_t xInvert = 0;
    uint8_t yInvert = 0;
    uint8_t xyFlip = 0;
};

// A grid: cols = rows = 0 with empty lists is the empty grid, which maps by plain scaling.
struct GridCorPar {
    double fieldSize = 120.0;   // mm
    uint32_t resolution = 65535;  // 2^n - 1
    GridFlags flags;
    int32_t cols = 0;
    int32_t rows = 0;
    std::vector<Point> logicPts;
    std::vector<Point> measPts;
    std::vector<Point> ctrlPts;
};

// One measured layer: where the nominal points of a marked grid landed.
struct GridLayerData {
    int32_t cols = 0;
    int32_t rows = 0;
    std::vector<Point> logicPts;
    std::vector<Point> measPts;
};

// A stack of layers applied in order on a grid of this header.
struct GridMultiLayerPar {
    double fieldSize = 120.0;
    uint32_t resolution = 65535;
    GridFlags flags;
    std::vector<GridLayerData> layers;
};

// The four measurements of a marked square of side patternSize (mm).
struct GridFourPar {
    float patternSize = 0;
    float midHeight = 0;   // between the middle points of the top and bottom edges
    float midWidth = 0;    // between the middle points of the left and right edges
    float edgeHeight = 0;  // of the left and right edges
    float edgeWidth = 0;   // of the top and bottom edges
};

// Box distortion; the neutral values correct nothing.
struct calibBoxPara {
    double angle = 0;  // degrees
    GridFlags flags;
    double scaleX = 100.0;  // percent
    double scaleY = 100.0;
    double prrlX = 1.0;  // parallelogram
    double prrlY = 1.0;
    double offsetX = 0;  // mm
    double offsetY = 0;
    double bucketX = 1.0;  // barrel
    double bucketY = 1.0;
    double trapeX = 1.0;  // trapezoid
    double trapeY = 1.0;
};

// Where the coefficient table lies: the head's rotation (degrees) and offset (mm).
struct GridAfterPara {
    double angle = 0;
    double offsetX = 0;
    double offsetY = 0;
};

// The 65 x 65 control positions of the coefficient table, row 0 at the bottom of the field.
struct GridCorCoeff {
    std::vector<Point> coeffs;
};

// The fit report.
struct GridCorrectCalibResult {
    double angle = 0;     // degrees
    double scale = 0;     // device units per mm
    double rmsError = 0;  // device units
    double maxError = 0;
    int32_t maxRow = 0;  // where the largest residual lies
    int32_t maxCol = 0;
};

// The engine's working copy of a grid.
struct singleLayerData {
    int32_t cols = 0;
    int32_t rows = 0;
    std::vector<Point> ctrlPts;
    std::vector<Point> measPts;
};

} // namespace executor::GC
