#include "shapes/path/LineFit.h"
#include "shapes/path/PathShape.h"
#include "shapes/path/ReduceLineSegments.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

constexpr int kSegments = 100000;

// An open polyline of kSegments lines along a gentle wave, with every tenth
// segment tiny and straight stretches in between, as flattened imports look.
PathGeometry wavePolyline()
{
    PathGeometry g;
    g.verts.reserve(kSegments + 1);
    g.prims.reserve(kSegments);
    float x = 0;
    for (int i = 0; i <= kSegments; ++i) {
        x += i % 10 == 0 ? 0.001f : 0.05f;
        const float y = (i / 2000) % 2 == 0 ? 20.0f * std::sin(x / 20.0f) : 20.0f * std::sin(float(i / 2000) * 100.0f);
        g.verts.append(PathVert(Point2(x, y)));
        if (i > 0)
            g.prims.append(PathPrim(PathPrim::Line, i - 1, i));
    }
    return g;
}

// Runs op on a fresh copy of the wave per iteration.
template <typename Op>
void onWave(benchmark::State& state, Op op)
{
    const PathGeometry source = wavePolyline();
    for (auto _ : state) {
        PathGeometry g = source;
        benchmark::DoNotOptimize(op(g));
    }
    state.SetItemsProcessed(state.iterations() * kSegments);
}

void BM_ReduceLineSegments(benchmark::State& state)
{
    onWave(state, [](PathGeometry& g) { return pathops::reduceLineSegments(g, 0.0025f); });
}
BENCHMARK(BM_ReduceLineSegments)->Unit(benchmark::kMillisecond);

void BM_FitArcs(benchmark::State& state)
{
    onWave(state, [](PathGeometry& g) { return pathops::fitArcs(g, 0.01f, false); });
}
BENCHMARK(BM_FitArcs)->Unit(benchmark::kMillisecond);

void BM_MergeStraightRuns(benchmark::State& state)
{
    onWave(state, [](PathGeometry& g) { return pathops::mergeStraightRuns(g, 0.01f, false); });
}
BENCHMARK(BM_MergeStraightRuns)->Unit(benchmark::kMillisecond);

// Building a path segment by segment, as font and import code does.
void BM_AddLine(benchmark::State& state)
{
    for (auto _ : state) {
        PathShape path;
        Point2 at;
        for (int i = 0; i < kSegments; ++i) {
            const Point2 next(at.x + 0.05f, i % 2 ? 0.0f : 1.0f);
            path.AddLine(at, next);
            at = next;
        }
        benchmark::DoNotOptimize(path.prims.size());
    }
    state.SetItemsProcessed(state.iterations() * kSegments);
}
BENCHMARK(BM_AddLine)->Unit(benchmark::kMillisecond);

} // namespace
