// Time per point of the mapping from logical to device positions, which runs for every move and
// mark target of a job: box correction, lens correction in both variants and grid correction
// over a 5 x 5 measured grid (whose fit is recomputed for every point).
#include "PerPointTiming.h"
#include "executor/calib/CalibFunc.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

using executor::CalibFunc;
using param::GalvoCorType;
using param::GalvoParam;

constexpr double kMappingField = 100;

// A lens block with measured-looking coefficients and one 17 x 17 correction grid.
void setLens(GalvoParam& galvo, executor::CalVerion version)
{
    galvo.bUseCorFile = true;
    auto& c = galvo.calPar.pt9Data;
    c.PLX = 0.001;
    c.TXL = c.TXR = 0.002;
    c.TYT = c.TYB = -0.001;
    c.SX = 1.01;
    c.SY = 0.99;
    c.k[2] = 1e-7;
    c.quadCoefX[1] = 1e-5;
    galvo.calPar.calVersion = version;
    param::StackData grid;
    grid.nGridSize = 17;
    for (int i = 0; i < 17; ++i) {
        for (int j = 0; j < 17; ++j) {
            const float x = static_cast<float>(-kMappingField / 2 + j * kMappingField / 16);
            const float y = static_cast<float>(kMappingField / 2 - i * kMappingField / 16);
            grid.gridPoints.push_back({x, y, x + 0.01F * std::sin(x), y + 0.01F * std::cos(y)});
        }
    }
    galvo.calPar.stackData = {grid};
}

// A 5 x 5 grid measured from a slightly warped field.
void setGrid(GalvoParam& galvo)
{
    galvo.corType = GalvoCorType::Grid;
    auto& g = galvo.gridCorPar;
    g.cols = 5;
    g.rows = 5;
    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < 5; ++c) {
            const float x = static_cast<float>(c * kMappingField / 4 - kMappingField / 2);
            const float y = static_cast<float>(kMappingField / 2 - r * kMappingField / 4);
            g.logicPts.push_back({x, y});
            g.ctrlPts.push_back({static_cast<float>((x + 0.5) * galvo.unitsPerMm), static_cast<float>((y - 0.25) * galvo.unitsPerMm)});
            g.measPts.push_back({x * 1.01F + 0.001F * y * y, y * 0.99F - 0.002F * x});
        }
    }
}

std::vector<CalibFunc::PointF> mappingPoints()
{
    std::vector<CalibFunc::PointF> points;
    for (int i = 0; i < 1024; ++i) {
        const double t = i * 0.61803398875;
        points.push_back({static_cast<float>(std::fmod(t * 37, kMappingField) - kMappingField / 2),
                          static_cast<float>(std::fmod(t * 53, kMappingField) - kMappingField / 2)});
    }
    return points;
}

enum class Correction { Box, LensP, LensQ, Grid };

void mapPoints(benchmark::State& state, Correction correction)
{
    GalvoParam galvo;
    if (correction == Correction::LensP)
        setLens(galvo, executor::CalVerion::TextFile);
    if (correction == Correction::LensQ)
        setLens(galvo, executor::CalVerion::Computed);
    if (correction == Correction::Grid)
        setGrid(galvo);
    const param::RedlightParam red;
    std::vector<CalibFunc::PointF> points = mappingPoints();
    CalibFunc::PointI dev;
    timePerPoint(state, points, [&](const CalibFunc::PointF& p) {
        CalibFunc::LP2DPEX(1, p, dev, galvo, red, false, nullptr);
        benchmark::DoNotOptimize(dev);
    });
}

void boxCorrection(benchmark::State& state)
{
    mapPoints(state, Correction::Box);
}
void lensCorrectionP(benchmark::State& state)
{
    mapPoints(state, Correction::LensP);
}
void lensCorrectionQ(benchmark::State& state)
{
    mapPoints(state, Correction::LensQ);
}
void gridCorrection5x5(benchmark::State& state)
{
    mapPoints(state, Correction::Grid);
}

} // namespace

BENCHMARK(boxCorrection);
BENCHMARK(lensCorrectionP);
BENCHMARK(lensCorrectionQ);
BENCHMARK(gridCorrection5x5);
