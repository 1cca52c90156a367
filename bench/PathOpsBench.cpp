#include "LineFit.h"
#include "ReduceLineSegments.h"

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

void BM_ReduceLineSegments(benchmark::State& state)
{
    const PathGeometry source = wavePolyline();
    for (auto _ : state) {
        PathGeometry g = source;
        benchmark::DoNotOptimize(pathops::reduceLineSegments(g, 0.0025f));
    }
    state.SetItemsProcessed(state.iterations() * kSegments);
}
BENCHMARK(BM_ReduceLineSegments)->Unit(benchmark::kMillisecond);

void BM_FitArcs(benchmark::State& state)
{
    const PathGeometry source = wavePolyline();
    for (auto _ : state) {
        PathGeometry g = source;
        benchmark::DoNotOptimize(pathops::fitArcs(g, 0.01f, false));
    }
    state.SetItemsProcessed(state.iterations() * kSegments);
}
BENCHMARK(BM_FitArcs)->Unit(benchmark::kMillisecond);

void BM_MergeStraightRuns(benchmark::State& state)
{
    const PathGeometry source = wavePolyline();
    for (auto _ : state) {
        PathGeometry g = source;
        benchmark::DoNotOptimize(pathops::mergeStraightRuns(g, 0.01f, false));
    }
    state.SetItemsProcessed(state.iterations() * kSegments);
}
BENCHMARK(BM_MergeStraightRuns)->Unit(benchmark::kMillisecond);

} // namespace
