// Bounds, area and hit test over one large path: the costs a pointer move or a
// job build pays for a big imported outline.
#include "shapes/path/PathShape.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

constexpr int vertexCount = 100000;

// A closed wavy ring of lines with every eighth primitive a curve.
std::unique_ptr<PathShape> bigPath()
{
    auto path = std::make_unique<PathShape>();
    QList<PathVert>& verts = path->verts.edit();
    QList<PathPrim>& prims = path->prims.edit();
    verts.reserve(vertexCount);
    prims.reserve(vertexCount);
    for (int i = 0; i < vertexCount; ++i) {
        const double a = 2.0 * M_PI * i / vertexCount;
        const float r = 100.0f + 5.0f * float(std::sin(a * 200));
        const Point2 p(r * float(std::cos(a)), r * float(std::sin(a)));
        verts.append(PathVert(p, p * 1.01f, p * 0.99f));
    }
    for (int i = 0; i < vertexCount; ++i)
        prims.append(PathPrim(i % 8 == 0 ? PathPrim::Bezier : PathPrim::Line, i, (i + 1) % vertexCount));
    return path;
}

void BM_PathBounds(benchmark::State& state)
{
    auto path = bigPath();
    for (auto _ : state) {
        path->cacheFlags |= Shape::BoundsStale;
        benchmark::DoNotOptimize(path->Bounds());
    }
    state.SetItemsProcessed(state.iterations() * vertexCount);
}
BENCHMARK(BM_PathBounds)->Unit(benchmark::kMillisecond);

void BM_PathSignedArea(benchmark::State& state)
{
    auto path = bigPath();
    for (auto _ : state)
        benchmark::DoNotOptimize(path->SignedArea());
    state.SetItemsProcessed(state.iterations() * vertexCount);
}
BENCHMARK(BM_PathSignedArea)->Unit(benchmark::kMillisecond);

// A point inside the bounds but on no primitive: every primitive is tested.
void BM_PathHitTestMiss(benchmark::State& state)
{
    auto path = bigPath();
    path->Bounds();
    for (auto _ : state)
        benchmark::DoNotOptimize(path->HitTest(Point2(0, 0), 0.1f, nullptr, true));
    state.SetItemsProcessed(state.iterations() * vertexCount);
}
BENCHMARK(BM_PathHitTestMiss)->Unit(benchmark::kMillisecond);

// A point far outside: the cached bounds reject it at once.
void BM_PathHitTestFar(benchmark::State& state)
{
    auto path = bigPath();
    path->Bounds();
    for (auto _ : state)
        benchmark::DoNotOptimize(path->HitTest(Point2(500, 500), 0.1f, nullptr, true));
}
BENCHMARK(BM_PathHitTestFar);

} // namespace
