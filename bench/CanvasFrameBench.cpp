// The canvas frames a user waits for on the 56,000-shape scatter drawing
// (16 x 3,500: circles and open polylines on a 300 x 200 mm bed), at pixel
// ratio 1 (1920 x 1080) and 2 (the same view in 3840 x 2160 pixels):
// - the first frame after the drawing arrives (no outline cached yet), and
//   every frame until one shows all of it;
// - the first frame of a drag of 1,000 shapes, and the frame on release
//   (after a drag long enough for its picture of the others to be complete);
// - a full repaint of the warm view, the frame after a zoom step of 1.25, and
//   every frame from the step until one shows the whole drawing again.
// The goal is 16 ms at ratio 1 and 25 ms at ratio 2 for each single frame.
//
// The canvas keeps a picture of the drawing (DrawingPicture): a warm frame
// looks at every shape without drawing it and copies the picture; a new
// picture is built a part per frame (at most about 7 ms of drawing after the
// first 512 shapes) while the last complete one is shown, moved and scaled.
// The "frames" counter is the number of frames until the picture was
// complete.
//
// Measured on 30 December 2026 (release build, 15 cores shared with seven
// other sessions' builds and tests), ms at ratio 1 / 2. Before: every frame
// drew every shape (load average 12; the frames set up around a pause of the
// benchmark's clock, which adds to them). After: the range of the runs at load
// averages 8 to 23; the frames that need a scene set up around them are timed
// alone (manual time), the screen image touched once before as a window's is:
//   first frame after the drawing arrives   99 / 109   ->   8.1-10.6 / 20.3-25.3
//   frames until all of it shows             (one)      ->  127-168 / 197-276 ms in 16-20 / 18-20 frames
//   first drag frame                        24 / 45    ->   8.0-8.2 / 14.2-18.0
//   release frame                           20 / 27    ->   7.9-8.3 / 10.7-11.9
//   full repaint                            20 / 27.5  ->   5.4-11.0 / 11.3-15.3
//   zoom step                               21 / 28    ->   9.0-10.3 / 15.8-18.1
//   frames until the zoomed drawing shows    (one)      ->   43-61 / 96-148 ms in 5-7 / 6-9 frames
// The last run (load 8 to 11, manual time): 8.1 / 20.3, 127 / 197 ms, 8.0 /
// 15.5, 8.0 / 11.1, 6.8 / 11.3, 9.6 / 16.0, 61 / 100 ms. Runs before the
// screen image was touched first saw up to 28 ms for the first frame at
// ratio 2 (the first touch of 33 MB), so that one frame stays near its goal.
// Measured again on 31 December 2026 (release build, load average about 1,
// manual time): the first frame after the drawing arrives 8.2 ms at ratio 1,
// 10.7 to 12.8 ms at ratio 2 (three runs).
// A warm frame is mostly the walk over 56,000 scattered shapes to look at
// them (cache misses) and the copy of the picture; the first frame at ratio 2
// is mostly the new 33 MB picture's first touch (page faults), its backdrop
// and its copy to the screen.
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
#include <QElapsedTimer>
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

// Seconds of the call, for the benchmarks that set a scene up around each
// frame (pausing the benchmark's own clock costs more than a frame).
template <typename Call>
double timed(Call call)
{
    QElapsedTimer clock;
    clock.start();
    call();
    return clock.nsecsElapsed() / 1e9;
}

void BM_CanvasFirstFrameAfterImport(benchmark::State& state)
{
    int frames = 0;
    for (auto _ : state) {
        auto scene = std::make_unique<ScatterScene>(ratioOf(state));
        state.SetIterationTime(timed([&] { scene->repaint(); }));
        frames = 1 + scene->repaintUntilComplete();
    }
    state.counters["frames"] = frames;
}

// Every frame from the drawing's arrival until one shows all of it.
void BM_CanvasCompleteAfterImport(benchmark::State& state)
{
    int frames = 0;
    for (auto _ : state) {
        auto scene = std::make_unique<ScatterScene>(ratioOf(state));
        state.SetIterationTime(timed([&] { frames = scene->repaintUntilComplete(); }));
    }
    state.counters["frames"] = frames;
}

void BM_CanvasFirstDragFrame(benchmark::State& state)
{
    ScatterScene scene(ratioOf(state));
    scene.repaintUntilComplete();
    for (auto _ : state) {
        const QPointF grab = scene.pressOnSelection();
        state.SetIterationTime(timed([&] {
            scene.send(QEvent::MouseMove, grab + QPointF(20, 5), Qt::NoButton, Qt::LeftButton);
            scene.repaint();
        }));
        scene.send(QEvent::MouseButtonRelease, grab + QPointF(20, 5), Qt::LeftButton, Qt::NoButton);
        undoHistory().undo();
        scene.repaintUntilComplete();
    }
}

// The drop after a drag that has run long enough for its picture of the
// shapes that stay to be complete.
void BM_CanvasReleaseFrame(benchmark::State& state)
{
    ScatterScene scene(ratioOf(state));
    scene.repaintUntilComplete();
    for (auto _ : state) {
        const QPointF grab = scene.pressOnSelection();
        scene.send(QEvent::MouseMove, grab + QPointF(20, 5), Qt::NoButton, Qt::LeftButton);
        scene.repaintUntilComplete();
        state.SetIterationTime(timed([&] {
            scene.send(QEvent::MouseButtonRelease, grab + QPointF(20, 5), Qt::LeftButton, Qt::NoButton);
            scene.repaint();
        }));
        scene.repaintUntilComplete();
        undoHistory().undo();
        scene.repaintUntilComplete();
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
        state.SetIterationTime(timed([&] {
            scene.canvas->zoomBy(++step % 2 ? 1.25 : 0.8);
            scene.repaint();
        }));
        scene.repaintUntilComplete();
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

BENCHMARK(BM_CanvasFirstFrameAfterImport)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_CanvasCompleteAfterImport)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_CanvasFirstDragFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_CanvasReleaseFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_CanvasFullPageRepaint)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CanvasZoomStep)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_CanvasZoomStepComplete)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
