// Time per point of the lens correction, which runs for every lens-corrected point of a job: the
// nine-point evaluation in both variants with a 17 x 17 correction grid, and the box evaluation.
#include "PerPointTiming.h"
#include "executor/calib/KqwCal.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

constexpr double kField = 100;

// A record in nine-point mode with measured-looking coefficients and one 17 x 17 grid.
executor::tagLenPar benchRecord(executor::CalVerion version)
{
    executor::tagLenPar par;
    par.ValSize = kField;
    par.bUseCorFile = 1;
    auto& c = par.calPar.pt9Data;
    c.PLX = 0.001;
    c.TXL = c.TXR = 0.002;
    c.TYT = c.TYB = -0.001;
    c.SX = 1.01;
    c.SY = 0.99;
    c.k[2] = 1e-7;
    c.k[3] = -1e-7;
    c.quadCoefX[1] = 1e-5;
    c.quadCoefY[1] = -1e-5;
    par.calPar.calVersion = version;
    param::StackData grid;
    grid.nGridSize = 17;
    const double cell = kField / 16;
    for (int i = 0; i < 17; ++i) {
        for (int j = 0; j < 17; ++j) {
            const float x = static_cast<float>(-kField / 2 + j * cell);
            const float y = static_cast<float>(kField / 2 - i * cell);
            grid.gridPoints.push_back({x, y, x + 0.01F * std::sin(x), y + 0.01F * std::cos(y)});
        }
    }
    par.calPar.stackData = {grid};
    return par;
}

// Points spread over the field, the grid's cells visited in no particular order.
std::vector<executor::tagPymPointF> benchPoints()
{
    std::vector<executor::tagPymPointF> points;
    for (int i = 0; i < 4096; ++i) {
        const double t = i * 0.61803398875;
        points.push_back({static_cast<float>(std::fmod(t * 37, kField) - kField / 2),
                          static_cast<float>(std::fmod(t * 53, kField) - kField / 2)});
    }
    return points;
}

enum class Evaluation { NinePointP, NinePointQ, Box };

void evaluatePoints(benchmark::State& state, Evaluation evaluation)
{
    const executor::tagLenPar par =
        benchRecord(evaluation == Evaluation::NinePointP ? executor::CalVerion::TextFile : executor::CalVerion::Computed);
    std::vector<executor::tagPymPointF> points = benchPoints();
    executor::KqwCal cal;
    executor::tagPymPointF out;
    timePerPoint(state, points, [&](executor::tagPymPointF& p) {
        if (evaluation == Evaluation::Box)
            cal.CalibBox(par, p, out);
        else
            cal.Calib9Pt(par, p, out);
        benchmark::DoNotOptimize(out);
    });
}

void calib9PtP(benchmark::State& state)
{
    evaluatePoints(state, Evaluation::NinePointP);
}
void calib9PtQ(benchmark::State& state)
{
    evaluatePoints(state, Evaluation::NinePointQ);
}
void calibBox(benchmark::State& state)
{
    evaluatePoints(state, Evaluation::Box);
}

} // namespace

BENCHMARK(calib9PtP);
BENCHMARK(calib9PtQ);
BENCHMARK(calibBox);
