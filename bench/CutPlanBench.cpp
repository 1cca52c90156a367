// Planning a large job: 10k closed shapes of 100 segments each (1M segments),
// pairs of nested rings on a cut layer cut inner first, so the containment
// tree, the dependency graph and the ordering all run.
#include "job/CutBuilder.h"

#include "cutsettings/CutSetting.h"
#include "shapes/path/PathShape.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

constexpr int shapeCount = 10000;
constexpr int segmentsPerShape = 100;

PathShape* ring(CutSetting* layer, Point2 centre, float radius)
{
    auto* p = new PathShape;
    QList<PathVert>& verts = p->verts.edit();
    QList<PathPrim>& prims = p->prims.edit();
    for (int i = 0; i < segmentsPerShape; ++i) {
        const double a = 2.0 * M_PI * i / segmentsPerShape;
        verts.append(PathVert(centre + Point2(radius * float(std::cos(a)), radius * float(std::sin(a)))));
        prims.append(PathPrim(PathPrim::Line, i, (i + 1) % segmentsPerShape));
    }
    p->cutSetting = layer;
    return p;
}

void BM_CutPlan(benchmark::State& state)
{
    LayerRecord record;
    CutSetting layer;
    layer.setLayer(&record);
    QList<Shape*> shapes;
    const int side = int(std::ceil(std::sqrt(shapeCount / 2.0)));
    for (int i = 0; i < shapeCount / 2; ++i) {
        const Point2 c(10.0f * float(i % side), 10.0f * float(i / side));
        shapes.append(ring(&layer, c, 4.0f));
        shapes.append(ring(&layer, c, 2.0f));
    }
    for (auto _ : state) {
        CutBuilder builder;
        builder.setOption(CutBuilder::OptimizeCuts | CutBuilder::InnerToOuter, true);
        builder.build(shapes, Point2(), nullptr, XForm());
        benchmark::DoNotOptimize(builder.output.size());
    }
    state.counters["shapes/s"] =
        benchmark::Counter(double(shapeCount) * double(state.iterations()), benchmark::Counter::kIsRate);
    qDeleteAll(shapes);
}
BENCHMARK(BM_CutPlan)->Unit(benchmark::kMillisecond);

} // namespace
