// The canvas frames a user waits for on the 56,000-shape scatter drawing
// (16 x 3,500: circles and open polylines on a 300 x 200 mm bed), at pixel
// ratio 1 (1920 x 1080) and 2 (the same view in 3840 x 2160 pixels):
// - the first frame after the drawing arrives (no outline cached yet);
// - the first frame of a drag of 1,000 shapes, and the frame on release;
// - a full repaint of the warm view, and the frame after a zoom step of 1.25.
// Each round sets its scene up again untimed where the frame needs a cold
// state. The goal is 16 ms at ratio 1 and 25 ms at ratio 2.
// Measured on 29 December 2026 (release build, 15 cores shared with other
// builds, load average 14 to 19: a heavily loaded machine), CPU ms at ratio
// 1 / 2: first frame after the drawing arrives 103 / 106; first drag frame
// 27 / 44 (the picture of the shapes that stay is painted then); release
// frame 22 / 30; full repaint 21 / 32; zoom step 24 / 31. None meets the goal
// yet; the first frame is mostly the building of 56,000 outlines.
// (Earlier figures of 148 / 174 ms for the drag timed a scale of the whole
// drawing: the file's one group reached the canvas as one shape.)
// Profiled later the same day (release build, perf, load average 17 to 21):
// - a warm full repaint at ratio 1 spends about half its time in the raster
//   engine stroking the outlines, a quarter waiting for each shape's memory
//   as the list is walked (the shapes lie scattered in the heap: the first
//   read of each one, its type, misses the cache), a tenth in the outline
//   cache's look-up and the path it returns, a twentieth in the backdrop.
//   Preparing the pen and transform per shape costs under 1 %: keeping them
//   while consecutive shapes share them was tried and measured no faster
//   (interleaved medians, ms at ratio 1 / 2, before then after: full repaint
//   23.6 / 33.5 and 23.9 / 34.2; zoom step 24.7 / 37.0 and 24.0 / 41.0; first
//   drag frame 29.8 / 45.6 and 30.0 / 43.8; release 23.7 / 35.4 and
//   23.9 / 35.1), so it was dropped;
// - the first frame after the drawing arrives is three quarters the shapes'
//   own first bounds and outlines (an ellipse's bounds map 516 samples of
//   its outline through the world transform), not drawing.
// What would meet the goal: a picture of the unchanged drawing kept per
// view and reused for frames where only the selection or a tool changes,
// which needs every change of a shape, layer or bitmap to reach the canvas.
#include "app/io/TranslatorSetup.h"
#include "AppStartupRecord.h"
#include "BenchApplication.h"
#include "CanvasScene.h"
#include "ScatterDrawing.h"
#include "canvas/EditWindow.h"
#include "canvas/ToolId.h"
#include "cutsettings/LayerTables.h"
#include "device/WorkspaceExtents.h"
#include "document/ProjectDocument.h"
#include "io/SvgTranslator.h"
#include "shapes/GroupShape.h"
#include "undo/UndoHistory.h"
#include "undo/UndoSelection.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <memory>

namespace {

constexpr int ScatterScale = 16;
constexpr int DraggedShapes = 1000;

// The scatter drawing's shapes, read once per process.
const QByteArray& scatterSvg()
{
    static const QByteArray svg = scatter::svg(ScatterScale);
    return svg;
}

// The drawing in the scene's document, shown on its canvas fitted to the bed.
struct ScatterScene : CanvasScene {
    explicit ScatterScene(qreal ratio) : CanvasScene(ratio)
    {
        workspaceExtents().workAreaSize = {scatter::bedWidth, scatter::bedHeight};
        SVGTranslator translator;
        setUpAsTheProgram(translator);
        std::unique_ptr<Shape> drawing(translator.Import(scatterSvg().constData(), scatterSvg().size()));
        auto* group = drawing && drawing->GetType() == ShapeKind::Group ? static_cast<GroupShape*>(drawing.get()) : nullptr;
        // The file's one <g> holds every shape: they become top-level shapes of their own.
        while (group && group->children.count == 1 && static_cast<Shape*>(group->children.head)->GetType() == ShapeKind::Group)
            group = static_cast<GroupShape*>(group->children.head);
        while (group && group->children.head) {
            auto* shape = static_cast<Shape*>(group->children.head);
            group->RemoveChild(shape, false);
            shape->cutSetting = layerSettingAt(0, false);
            document.AddShape(shape, true);
        }
        open();
        if (int(document.shapes.count) != scatter::shapeCount(ScatterScale))
            qFatal("The scatter drawing did not arrive as %d top-level shapes", scatter::shapeCount(ScatterScale));
    }
    // Selects the first shapes and presses the button on the first one's right-hand edge.
    QPointF pressOnSelection()
    {
        QList<Shape*> picked;
        for (MinNode* n = document.shapes.head; n && picked.size() < DraggedShapes; n = n->next)
            picked.append(static_cast<Shape*>(n));
        selection.setSelection(picked);
        canvas->setToolMode(Tool_Select);
        const Rect2 first = picked.first()->Bounds();
        const QPointF grab = canvas->mapToWidget(QPointF(first.x + first.w, first.y + first.h / 2));
        send(QEvent::MouseButtonPress, grab, Qt::LeftButton, Qt::LeftButton);
        return grab;
    }
};

qreal ratioOf(const benchmark::State& state)
{
    return qreal(state.range(0));
}

void BM_CanvasFirstFrameAfterImport(benchmark::State& state)
{
    int frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<ScatterScene>(ratioOf(state));
        state.ResumeTiming();
        scene->repaint();
        state.PauseTiming();
        frames = 1 + scene->repaintUntilComplete();
        scene.reset();
        state.ResumeTiming();
    }
    state.counters["frames"] = frames;
}

// Every frame from the drawing's arrival until one shows all of it.
void BM_CanvasCompleteAfterImport(benchmark::State& state)
{
    int frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<ScatterScene>(ratioOf(state));
        state.ResumeTiming();
        frames = scene->repaintUntilComplete();
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
    state.counters["frames"] = frames;
}

void BM_CanvasFirstDragFrame(benchmark::State& state)
{
    ScatterScene scene(ratioOf(state));
    scene.repaintUntilComplete();
    for (auto _ : state) {
        state.PauseTiming();
        const QPointF grab = scene.pressOnSelection();
        state.ResumeTiming();
        scene.send(QEvent::MouseMove, grab + QPointF(20, 5), Qt::NoButton, Qt::LeftButton);
        scene.repaint();
        state.PauseTiming();
        scene.send(QEvent::MouseButtonRelease, grab + QPointF(20, 5), Qt::LeftButton, Qt::NoButton);
        undoHistory().undo();
        scene.repaintUntilComplete();
        state.ResumeTiming();
    }
}

// The drop after a drag that has run long enough for its picture of the
// shapes that stay to be complete.
void BM_CanvasReleaseFrame(benchmark::State& state)
{
    ScatterScene scene(ratioOf(state));
    scene.repaintUntilComplete();
    for (auto _ : state) {
        state.PauseTiming();
        const QPointF grab = scene.pressOnSelection();
        scene.send(QEvent::MouseMove, grab + QPointF(20, 5), Qt::NoButton, Qt::LeftButton);
        scene.repaintUntilComplete();
        state.ResumeTiming();
        scene.send(QEvent::MouseButtonRelease, grab + QPointF(20, 5), Qt::LeftButton, Qt::NoButton);
        scene.repaint();
        state.PauseTiming();
        scene.repaintUntilComplete();
        undoHistory().undo();
        scene.repaintUntilComplete();
        state.ResumeTiming();
    }
}

void BM_CanvasFullPageRepaint(benchmark::State& state)
{
    ScatterScene scene(ratioOf(state));
    scene.repaintUntilComplete();
    for (auto _ : state)
        scene.repaint();
}

// The frame after one zoom step from a complete picture.
void BM_CanvasZoomStep(benchmark::State& state)
{
    ScatterScene scene(ratioOf(state));
    scene.repaintUntilComplete();
    int step = 0;
    for (auto _ : state) {
        scene.canvas->zoomBy(++step % 2 ? 1.25 : 0.8);
        scene.repaint();
        state.PauseTiming();
        scene.repaintUntilComplete();
        state.ResumeTiming();
    }
}

// Every frame from a zoom step until one shows the whole drawing at the new zoom.
void BM_CanvasZoomStepComplete(benchmark::State& state)
{
    ScatterScene scene(ratioOf(state));
    scene.repaintUntilComplete();
    int step = 0;
    int frames = 0;
    for (auto _ : state) {
        scene.canvas->zoomBy(++step % 2 ? 1.25 : 0.8);
        frames = scene.repaintUntilComplete();
    }
    state.counters["frames"] = frames;
}

} // namespace

BENCHMARK(BM_CanvasFirstFrameAfterImport)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CanvasCompleteAfterImport)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CanvasFirstDragFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_CanvasReleaseFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_CanvasFullPageRepaint)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CanvasZoomStep)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CanvasZoomStepComplete)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
