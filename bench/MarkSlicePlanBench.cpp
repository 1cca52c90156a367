// A rotary or split marking run plans its slices every time it starts.
// BM_MarkSlicePlan plans 2,000 small closed paths spread over 500 mm in 1 mm
// slices, in whole-shape mode (argument 1) and fixed-width mode (argument 0),
// and reports the milliseconds of one plan.
#include "job/MarkSlicePlanner.h"

#include "device/GalvoRotaryConfig.h"
#include "job/SliceMotor.h"
#include "shapes/path/PathShape.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int pathCount = 2000;
constexpr float spread = 500.0f; // mm

std::unique_ptr<PathShape> smallSquare(float x, float y)
{
    auto path = std::make_unique<PathShape>();
    const Point2 corners[4] = {{x, y}, {x + 2, y}, {x + 2, y + 2}, {x, y + 2}};
    for (const Point2& p : corners)
        path->verts.append(PathVert(p));
    for (int i = 0; i < 4; ++i)
        path->prims.append(PathPrim(PathPrim::Line, i, (i + 1) % 4));
    path->invalidate();
    return path;
}

void BM_MarkSlicePlan(benchmark::State& state)
{
    std::vector<std::unique_ptr<PathShape>> paths;
    QList<Shape*> output;
    for (int i = 0; i < pathCount; ++i) {
        paths.push_back(smallSquare(float(i) * spread / pathCount, float(i % 40)));
        output.append(paths.back().get());
    }
    GalvoRotaryConfig record;
    record.splitSize = 1.0f;
    record.splitByShape = state.range(0) != 0;
    record.maxShapeSize = 1.0f; // whole shapes are split into 1 mm slices too
    record.diameter = 200.0f;   // a circumference above the spread
    const SliceMotor motor = SliceMotor::rotary(record, 0);
    qsizetype slices = 0;
    for (auto _ : state) {
        QList<MarkSlice> plan = MarkSlicePlanner::plan(output, record, {110, 110}, motor);
        slices = plan.size();
        releaseMarkSlices(plan);
    }
    state.counters["slices"] = double(slices);
}

} // namespace

BENCHMARK(BM_MarkSlicePlan)->Arg(0)->Arg(1)->ArgNames({"wholeShapes"})->Unit(benchmark::kMillisecond);
