#include "BenchApplication.h"
#include "app/context/FakeAppContext.h"
#include "shapedialogs/GridArrayDialog.h"
#include "shapedialogs/OffsetDialog.h"
#include "widgets/QNumEntry.h"

#include "document/ProjectDocument.h"
#include "shapeops/ShapeBoolean.h"
#include "shapeops/ShapeJoiner.h"
#include "shapes/path/LineFit.h"
#include "shapes/path/PathShape.h"
#include "shapes/path/ReduceLineSegments.h"

#include <benchmark/benchmark.h>

#include <QSpinBox>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>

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


// The corners of a wavy closed outline around the origin.
QList<Point2> wavyOutline(int corners, float radius, float phase)
{
    QList<Point2> points;
    for (int i = 0; i < corners; ++i) {
        const double a = 2.0 * M_PI * i / corners;
        const double r = radius * (1.0 + 0.05 * std::sin(40.0 * a + phase));
        points.append({float(r * std::cos(a)), float(r * std::sin(a))});
    }
    return points;
}

PathShape* polylinePath(const QList<Point2>& points, bool closed)
{
    auto* path = new PathShape;
    PathGeometry g;
    for (const Point2& p : points)
        g.verts.append(PathVert(p));
    const int n = int(points.size());
    for (int i = 0; i + 1 < n; ++i)
        g.prims.append(PathPrim(PathPrim::Line, i, i + 1));
    if (closed)
        g.prims.append(PathPrim(PathPrim::Line, n - 1, 0));
    path->setGeometry(std::move(g), true);
    return path;
}

// Auto Join's work on an imported outline that arrives as 20,000 loose
// segments in random order and direction.
void BM_JoinShuffledSegments(benchmark::State& state)
{
    ensureApplication();
    constexpr int count = 20000;
    const QList<Point2> corners = wavyOutline(count, 500.0f, 0.0f);
    std::mt19937 random(5);
    QList<std::pair<Point2, Point2>> segments;
    for (int i = 0; i < count; ++i) {
        Point2 a = corners[i], b = corners[(i + 1) % count];
        if (random() % 2)
            std::swap(a, b);
        segments.append({a, b});
    }
    std::shuffle(segments.begin(), segments.end(), random);
    for (auto _ : state) {
        state.PauseTiming();
        QList<Shape*> input;
        for (const auto& [a, b] : segments)
            input.append(polylinePath({a, b}, false));
        state.ResumeTiming();
        ShapeJoiner joiner;
        joiner.undoable = false;
        joiner.showProgress = false;
        joiner.tolerance = 0.05f;
        joiner.setShapes(input);
        joiner.run();
        benchmark::DoNotOptimize(joiner.results.size());
        qDeleteAll(joiner.results);
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_JoinShuffledSegments)->Unit(benchmark::kMillisecond);

// A boolean difference of two overlapping 5,000-corner outlines.
void BM_BooleanOfTwoOutlines(benchmark::State& state)
{
    ensureApplication();
    const std::unique_ptr<PathShape> subject(polylinePath(wavyOutline(5000, 100.0f, 0.0f), true));
    const std::unique_ptr<PathShape> clip(polylinePath(wavyOutline(5000, 100.0f, 1.0f), true));
    clip->Translate({30.0f, 10.0f});
    for (auto _ : state) {
        ShapeBoolean boolean;
        boolean.subject = subject.get();
        boolean.clip = clip.get();
        boolean.execute(int(BooleanOp::Difference));
        const std::unique_ptr<Shape> result = boolean.takeResult();
        benchmark::DoNotOptimize(result.get());
    }
}
BENCHMARK(BM_BooleanOfTwoOutlines)->Unit(benchmark::kMillisecond);

// The grid array dialog's preview rebuilt as the user changes a count: a
// 40 x 40 grid of a 200-corner outline, the copies put into the document and
// taken out again. Time per rebuild.
void BM_GridArrayPreviewRebuild(benchmark::State& state)
{
    ensureApplication();
    ProjectDocument document;
    FakeAppContext context;
    context.openProject = &document;
    PathShape* source = polylinePath(wavyOutline(200, 5.0f, 0.0f), true);
    document.AddShape(source, true);
    context.shapes.setSelection({source});
    {
        GridArrayDialog dialog(context, nullptr, false, nullptr);
        dialog.show();
        auto* columns = dialog.findChild<QSpinBox*>(QStringLiteral("sbCols"));
        dialog.findChild<QSpinBox*>(QStringLiteral("sbRows"))->setValue(40);
        int n = 0;
        for (auto _ : state) {
            columns->setValue(n++ % 2 ? 40 : 39); // every change rebuilds
            benchmark::DoNotOptimize(dialog.plainCopies().size());
        }
        dialog.hide();
    }
    context.shapes.setSelection({});
}
BENCHMARK(BM_GridArrayPreviewRebuild)->Unit(benchmark::kMillisecond);

// The offset dialog's preview of 500 outlines rebuilt as the distance
// changes. Time per rebuild.
void BM_OffsetPreview500Shapes(benchmark::State& state)
{
    ensureApplication();
    ProjectDocument document;
    FakeAppContext context;
    context.openProject = &document;
    QList<Shape*> shapes;
    for (int i = 0; i < 500; ++i) {
        PathShape* shape = polylinePath(wavyOutline(64, 4.0f, float(i)), true);
        shape->Translate({float(i % 25) * 12.0f, float(i / 25) * 12.0f});
        document.AddShape(shape, true);
        shapes.append(shape);
    }
    context.shapes.setSelection(shapes);
    {
        OffsetDialog dialog(context, nullptr);
        auto* distance = dialog.findChild<QNumEntry*>(QStringLiteral("sbDistance"));
        int n = 0;
        for (auto _ : state) {
            distance->setValueInUnits(n++ % 2 ? 1.0f : 1.5f, QNumEntry::Millimetres);
            dialog.Preview();
            benchmark::DoNotOptimize(dialog.previewShapes().size());
        }
    }
    context.shapes.setSelection({});
}
BENCHMARK(BM_OffsetPreview500Shapes)->Unit(benchmark::kMillisecond);

} // namespace
