// Throughput of the curve routines that run on every redraw and outline rebuild.
#include "geometry/CubicBezier.h"
#include "geometry/Intersections.h"

#include <benchmark/benchmark.h>

#include <QRandomGenerator>

#include <vector>

namespace {

// Curves of mixed size and shape, from glyph-sized to full-bed, with a fixed seed.
std::vector<CubicBezier> sampleCurves(int count)
{
    QRandomGenerator rng(7);
    const auto point = [&rng](float size) {
        return Point2(float(rng.bounded(size)), float(rng.bounded(size)));
    };
    std::vector<CubicBezier> curves;
    for (int i = 0; i < count; ++i) {
        const float size = i % 3 == 0 ? 0.5f : (i % 3 == 1 ? 20.0f : 400.0f);
        curves.push_back({point(size), point(size), point(size), point(size)});
    }
    return curves;
}

void flattenCurves(benchmark::State& state)
{
    const std::vector<CubicBezier> curves = sampleCurves(256);
    const float tol = float(state.range(0)) / 1000.0f;
    QList<Point2> line;
    qsizetype points = 0;
    for (auto _ : state) {
        for (const CubicBezier& c : curves) {
            line.clear();
            flattenBezier(c.p0, c.c0, c.c1, c.p1, tol, line);
            points += line.size();
        }
        benchmark::DoNotOptimize(line.data());
    }
    state.SetItemsProcessed(state.iterations() * qint64(curves.size()));
    state.counters["points"] = benchmark::Counter(double(points), benchmark::Counter::kIsRate);
}
// Tolerance in micrometres: output, display and fine tolerances.
BENCHMARK(flattenCurves)->Arg(100)->Arg(50)->Arg(10)->Arg(1);

void segmentPairs(benchmark::State& state)
{
    const std::vector<CubicBezier> curves = sampleCurves(1024); // each curve gives two segments
    int hits = 0;
    for (auto _ : state) {
        for (const CubicBezier& c : curves) {
            Point2 p;
            hits += segmentIntersection(c.p0, c.c0, c.c1, c.p1, p);
            benchmark::DoNotOptimize(p);
        }
    }
    state.SetItemsProcessed(state.iterations() * qint64(curves.size()));
    state.counters["hitRatio"] = double(hits) / double(state.iterations() * curves.size());
}
BENCHMARK(segmentPairs);

void segmentAgainstCurve(benchmark::State& state)
{
    const std::vector<CubicBezier> curves = sampleCurves(255);
    QList<Point2> points;
    QList<float> params;
    for (auto _ : state) {
        // Segments and curves of the same size class (every third curve).
        for (size_t i = 0; i + 3 < curves.size(); ++i) {
            points.clear();
            params.clear();
            segmentBezierIntersections(curves[i + 3].p0, curves[i + 3].p1, curves[i], points, params);
        }
        benchmark::DoNotOptimize(points.data());
    }
    state.SetItemsProcessed(state.iterations() * qint64(curves.size() - 3));
}
BENCHMARK(segmentAgainstCurve);

void curveAgainstCurve(benchmark::State& state)
{
    const std::vector<CubicBezier> curves = sampleCurves(255);
    QList<Point2> points;
    QList<float> params;
    for (auto _ : state) {
        for (size_t i = 0; i + 3 < curves.size(); i += 3) {
            points.clear();
            params.clear();
            bezierIntersections(curves[i], curves[i + 3], 0.001f, points, params);
        }
        benchmark::DoNotOptimize(points.data());
    }
    state.SetItemsProcessed(state.iterations() * qint64(curves.size() / 3));
}
BENCHMARK(curveAgainstCurve);

} // namespace
