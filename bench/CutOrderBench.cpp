// Ordering a large job: 10k closed paths scattered over a 600 x 400 mm bed,
// toured by the cut order optimiser's scored pass. The travel of a plain
// nearest-neighbour order of the same paths is printed beside it.
#include "job/CutOptimizer.h"

#include "shapes/path/PathShape.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

namespace {

constexpr int pathCount = 10000;
constexpr float bedWidth = 600.0f;
constexpr float bedHeight = 400.0f;

// Closed octagons of 1 to 3 mm radius at random places (fixed seed).
QList<Shape*> scatteredPaths()
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> x(3.0f, bedWidth - 3.0f), y(3.0f, bedHeight - 3.0f), r(1.0f, 3.0f);
    QList<Shape*> paths;
    for (int i = 0; i < pathCount; ++i) {
        auto* p = new PathShape;
        const Point2 c(x(random), y(random));
        const float radius = r(random);
        QList<PathVert>& verts = p->verts.edit();
        QList<PathPrim>& prims = p->prims.edit();
        for (int k = 0; k < 8; ++k) {
            const double a = 2.0 * M_PI * k / 8;
            verts.append(PathVert(c + Point2(radius * float(std::cos(a)), radius * float(std::sin(a)))));
            prims.append(PathPrim(PathPrim::Line, k, (k + 1) % 8));
        }
        paths.append(p);
    }
    return paths;
}

Point2 startOf(const Shape* s)
{
    const auto* p = static_cast<const PathShape*>(s);
    return p->verts.at(p->prims.items().constFirst().p0).pos();
}

Point2 endOf(const Shape* s)
{
    const auto* p = static_cast<const PathShape*>(s);
    return p->verts.at(p->prims.items().constLast().p1).pos();
}

float distance(const Point2& a, const Point2& b)
{
    return std::hypot(b.x - a.x, b.y - a.y);
}

// Head travel in mm from the origin through the paths in order.
double travelOf(const QList<Shape*>& order)
{
    double travel = 0.0;
    Point2 at;
    for (const Shape* s : order) {
        travel += distance(at, startOf(s));
        at = endOf(s);
    }
    return travel;
}

// Always the nearest path start next, from the origin.
double nearestNeighbourTravel(const QList<Shape*>& paths)
{
    QList<Point2> starts;
    for (const Shape* s : paths)
        starts.append(startOf(s));
    QList<bool> done(starts.size(), false);
    double travel = 0.0;
    Point2 at;
    for (qsizetype n = 0; n < starts.size(); ++n) {
        qsizetype best = -1;
        float bestDistance = 0.0f;
        for (qsizetype i = 0; i < starts.size(); ++i) {
            if (done[i])
                continue;
            const float d = distance(at, starts[i]);
            if (best < 0 || d < bestDistance) {
                best = i;
                bestDistance = d;
            }
        }
        done[best] = true;
        travel += bestDistance;
        at = starts[best]; // closed paths end where they start
    }
    return travel;
}

void BM_CutOrder(benchmark::State& state)
{
    const QList<Shape*> original = scatteredPaths();
    double travel = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        QList<Shape*> paths;
        for (const Shape* s : original)
            paths.append(s->Clone());
        state.ResumeTiming();
        CutOptimizer opt;
        opt.items = paths;
        opt.setGalvo(true); // travel weighed as plain distance
        opt.flags = CutOptimizer::ReduceTravel | CutOptimizer::AllowReverse;
        opt.addOrderKey(CutOptimizer::ByScore);
        opt.run();
        state.PauseTiming();
        travel = travelOf(opt.items);
        qDeleteAll(paths);
        state.ResumeTiming();
    }
    const double nearest = nearestNeighbourTravel(original);
    state.counters["travel_mm"] = travel;
    state.counters["nn_travel_mm"] = nearest;
    state.counters["travel/nn"] = travel / nearest;
    qDeleteAll(original);
}
BENCHMARK(BM_CutOrder)->Unit(benchmark::kMillisecond);

} // namespace
