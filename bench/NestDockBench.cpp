#include "AppStartupRecord.h"
#include "BenchApplication.h"
#include "device/WorkspaceExtents.h"
#include "document/ProjectDocument.h"
#include "document/ProjectPreferences.h"
#include "shapes/RectShape.h"
#include "shapes/path/PathShape.h"
#include "shapes/path/PolylineGeometry.h"
#include "undo/DockShapesCommand.h"
#include "undo/QuickNestCommand.h"
#include "undo/UndoHistory.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>

namespace {

// A closed polygon of `corners` corners around the centre, radii varying so
// that its outline is not convex.
PathShape* blob(Point2 centre, float radius, int corners, std::mt19937& random)
{
    std::uniform_real_distribution<float> wobble(0.7f, 1.0f);
    QList<Point2> points;
    for (int i = 0; i < corners; ++i) {
        const double a = 2.0 * M_PI * i / corners;
        const float r = radius * wobble(random);
        points.append({centre.x + r * float(std::cos(a)), centre.y + r * float(std::sin(a))});
    }
    auto* p = new PathShape;
    p->setGeometry(polylineGeometry(points, true), true);
    p->invalidate();
    return p;
}

// A fresh document of its own for one benchmark; the history is emptied on the way out.
struct BenchDocument {
    BenchDocument()
    {
        ensureApplication();
        resetAppStartupRecord();
        document = std::make_unique<ProjectDocument>();
    }
    ~BenchDocument() { undoHistory().clear(); }
    std::unique_ptr<ProjectDocument> document;
};

// Times the command; each run is undone (untimed) before the next.
template <typename Command>
void timeUndoneRuns(benchmark::State& state, int items, Command command)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(command());
        state.PauseTiming();
        undoHistory().undo();
        undoHistory().clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * items);
}

void BM_QuickNest2000Shapes(benchmark::State& state)
{
    BenchDocument bench;
    projectPreferences().setValue(QStringLiteral("DockQuickNestLockRotation"), false);
    projectPreferences().setValue(QStringLiteral("DockPadding"), 0.5f);
    auto* sheet = new RectShape;
    sheet->halfSize = {600, 400};
    sheet->Translate({600, 400});
    bench.document->AddShape(sheet, false);
    QList<Shape*> selection{sheet};
    std::mt19937 random(1);
    std::uniform_real_distribution<float> radius(3.0f, 12.0f);
    for (int i = 0; i < 2000; ++i) {
        Shape* s = blob({1500.0f + 30.0f * float(i % 50), 30.0f * float(i / 50)}, radius(random), 12, random);
        bench.document->AddShape(s, false);
        selection.append(s);
    }
    timeUndoneRuns(state, 2000, [&] { return quickNest(selection, bench.document.get()); });
}
BENCHMARK(BM_QuickNest2000Shapes)->Unit(benchmark::kMillisecond);

// 500 shapes of 100 edges each slide left into each other and the wall.
void BM_Dock500ShapesOf50000Edges(benchmark::State& state)
{
    BenchDocument bench;
    projectPreferences().setValue(QStringLiteral("DockMoveAsGroup"), false);
    workspaceExtents().workAreaSize = {3000, 2000};
    QList<Shape*> selection;
    std::mt19937 random(2);
    for (int i = 0; i < 500; ++i) {
        Shape* s = blob({500.0f + 40.0f * float(i % 50), 100.0f + 40.0f * float(i / 50)}, 15.0f, 100, random);
        bench.document->AddShape(s, false);
        selection.append(s);
    }
    timeUndoneRuns(state, 500, [&] { return dockShapes(selection, DockDirection::Left, bench.document.get()); });
}
BENCHMARK(BM_Dock500ShapesOf50000Edges)->Unit(benchmark::kMillisecond);

} // namespace
