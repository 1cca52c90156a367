// Ordering large jobs with the cut order optimiser's scored pass:
// - 10k closed octagons scattered over a 600 x 400 mm bed, beside the travel
//   of a plain nearest-neighbour order of their starts;
// - a scattered job of 3,000 small circles and 500 open 20-point polylines on
//   300 x 200 mm, inner shapes first and the best entry points chosen, beside
//   a greedy nearest-neighbour tour under the same rules (nearest vertex of a
//   circle, either end of a polyline, inner before outer).
#include "job/CutOptimizer.h"

#include "shapes/path/PathShape.h"
#include "shapes/path/PathTree.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>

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

// The containment tree of a job, as the builder makes it.
void buildTree(PathTree& tree, const QList<Shape*>& paths)
{
    tree.logTiming = false;
    tree.build(paths, false, false, true);
}

// Tours fresh copies of the paths in every iteration, the copies and their
// containment tree made untimed; the travel of the last tour.
double timeTours(benchmark::State& state, const QList<Shape*>& original, int flags, bool withTree)
{
    double travel = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        QList<Shape*> paths;
        for (const Shape* s : original)
            paths.append(s->Clone());
        PathTree tree;
        if (withTree)
            buildTree(tree, paths);
        state.ResumeTiming();
        CutOptimizer opt;
        opt.items = paths;
        opt.tree = withTree ? &tree : nullptr;
        opt.setGalvo(true); // travel weighed as plain distance
        opt.flags = flags;
        opt.addOrderKey(CutOptimizer::ByScore);
        opt.run();
        state.PauseTiming();
        travel = travelOf(opt.items);
        qDeleteAll(paths);
        state.ResumeTiming();
    }
    return travel;
}

// The optimised travel beside that of a reference tour, and their ratio.
void reportTravel(benchmark::State& state, double travel, const std::string& reference, double referenceTravel)
{
    state.counters["travel_mm"] = travel;
    state.counters[reference + "_mm"] = referenceTravel;
    state.counters["travel/" + reference] = travel / referenceTravel;
}

void BM_CutOrder(benchmark::State& state)
{
    const QList<Shape*> original = scatteredPaths();
    const double travel =
        timeTours(state, original, CutOptimizer::ReduceTravel | CutOptimizer::AllowReverse, false);
    reportTravel(state, travel, "nn", nearestNeighbourTravel(original));
    qDeleteAll(original);
}
BENCHMARK(BM_CutOrder)->Unit(benchmark::kMillisecond);

constexpr int circleCount = 3000;
constexpr int polylineCount = 500;
constexpr int polylinePoints = 20;
constexpr float jobWidth = 300.0f;
constexpr float jobHeight = 200.0f;
constexpr float flatness = 0.025f; // mm, the chord error of the flattened circles

PathShape* polygonPath(const QList<Point2>& points, bool closed)
{
    auto* p = new PathShape;
    QList<PathVert>& verts = p->verts.edit();
    QList<PathPrim>& prims = p->prims.edit();
    const int n = int(points.size());
    for (const Point2& point : points)
        verts.append(PathVert(point));
    for (int k = 0; k + 1 < n; ++k)
        prims.append(PathPrim(PathPrim::Line, k, k + 1));
    if (closed)
        prims.append(PathPrim(PathPrim::Line, n - 1, 0));
    return p;
}

// A circle flattened to lines within the flatness: more corners on larger circles.
PathShape* circlePath(Point2 centre, float radius)
{
    const int n = std::clamp(int(std::ceil(M_PI / std::acos(1.0 - flatness / radius))), 8, 64);
    QList<Point2> points;
    for (int k = 0; k < n; ++k) {
        const double a = 2.0 * M_PI * k / n;
        points.append(centre + Point2(radius * float(std::cos(a)), radius * float(std::sin(a))));
    }
    return polygonPath(points, true);
}

// A wandering open line of 1 to 3 mm steps, turning a little at each.
PathShape* polylinePath(std::mt19937& random)
{
    std::uniform_real_distribution<float> x(0.0f, jobWidth), y(0.0f, jobHeight), step(1.0f, 3.0f),
        turn(-0.6f, 0.6f), heading(0.0f, float(2.0 * M_PI));
    Point2 at(x(random), y(random));
    float angle = heading(random);
    QList<Point2> points{at};
    while (points.size() < polylinePoints) {
        angle += turn(random);
        const float length = step(random);
        at = Point2(std::clamp(at.x + length * std::cos(angle), 0.0f, jobWidth),
                    std::clamp(at.y + length * std::sin(angle), 0.0f, jobHeight));
        points.append(at);
    }
    return polygonPath(points, false);
}

// Circles and polylines in random order (fixed seed).
QList<Shape*> scatteredJob()
{
    std::mt19937 random(11);
    std::uniform_real_distribution<float> x(3.0f, jobWidth - 3.0f), y(3.0f, jobHeight - 3.0f), r(0.5f, 3.0f);
    QList<Shape*> paths;
    for (int i = 0; i < circleCount; ++i) {
        const Point2 centre(x(random), y(random));
        paths.append(circlePath(centre, r(random)));
    }
    for (int i = 0; i < polylineCount; ++i)
        paths.append(polylinePath(random));
    std::shuffle(paths.begin(), paths.end(), random);
    return paths;
}

// The rect-to-point distance bounds every vertex distance from below.
float boundsDistance(const Rect2& b, const Point2& p)
{
    return distance(p, b.clampPoint(p));
}

// Greedy nearest-neighbour tour from the origin: a closed path is entered at
// its nearest vertex and left there, an open one at its nearer end and left
// at the other; a path waits for every path inside it.
double greedyTravel(const QList<Shape*>& paths)
{
    PathTree tree;
    buildTree(tree, paths);
    QHash<const PathTreeNode*, int> innerLeft;
    for (const PathTreeNode* node : std::as_const(tree.nodes)) {
        if (node->parent)
            ++innerLeft[node->parent];
    }
    QList<bool> done(paths.size(), false);
    double travel = 0.0;
    Point2 at;
    for (qsizetype step = 0; step < paths.size(); ++step) {
        qsizetype best = -1;
        float bestDistance = std::numeric_limits<float>::max();
        Point2 bestExit;
        for (qsizetype i = 0; i < paths.size(); ++i) {
            auto* p = static_cast<PathShape*>(paths[i]);
            const PathTreeNode* node = tree.nodeOf(p);
            if (done[i] || innerLeft.value(node) > 0 || boundsDistance(p->Bounds(), at) >= bestDistance)
                continue;
            const bool closed = node && node->closed && p->IsClosed();
            if (closed) {
                for (const PathVert& v : p->verts.items()) {
                    if (const float d = distance(at, v.pos()); d < bestDistance)
                        best = i, bestDistance = d, bestExit = v.pos();
                }
                continue;
            }
            for (bool fromEnd : {false, true}) {
                const Point2 entry = fromEnd ? endOf(p) : startOf(p);
                if (const float d = distance(at, entry); d < bestDistance)
                    best = i, bestDistance = d, bestExit = fromEnd ? startOf(p) : endOf(p);
            }
        }
        done[best] = true;
        if (const PathTreeNode* node = tree.nodeOf(paths[best]); node && node->parent)
            --innerLeft[node->parent];
        travel += bestDistance;
        at = bestExit;
    }
    return travel;
}

void BM_CutOrderScattered(benchmark::State& state)
{
    const QList<Shape*> original = scatteredJob();
    const int flags = CutOptimizer::ReduceTravel | CutOptimizer::AllowReverse | CutOptimizer::OptimalEntryPoint
        | CutOptimizer::InnerFirst;
    const double travel = timeTours(state, original, flags, true);
    reportTravel(state, travel, "greedy", greedyTravel(original));
    qDeleteAll(original);
}
BENCHMARK(BM_CutOrderScattered)->Unit(benchmark::kMillisecond);

} // namespace
