// The job preview's frame times on a job of 1,000,000 segments (10,000 output
// paths of 100 lines each): the first full frame (arrays prepared and every
// segment drawn, with and without the dialog's time estimate) and one
// animation step of the play slider (the head moved on, the newly passed
// segments drawn, the window painted). Google Benchmark reports milliseconds.
#include "BenchApplication.h"
#include "app/context/FakeAppContext.h"
#include "canvas/PreviewDialog.h"
#include "canvas/PreviewTimeline.h"
#include "canvas/PreviewWidget.h"
#include "cutsettings/CutSetting.h"
#include "device/UserDevice.h"
#include "job/CutBuilder.h"
#include "shapes/path/PathShape.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>

#include <cmath>
#include <memory>

namespace {

constexpr int GridSide = 100;         // 100 x 100 = 10,000 paths
constexpr int SegmentsPerPath = 100;  // 1,000,000 segments in all
constexpr float Pitch = 10.0f;        // mm between path centres
constexpr QSize Screen(1920, 1080);
// One play step moves the head by a thousandth of the job.
constexpr double StepShare = 0.001;

// A closed wavy ring of lines about the centre, its power rising along it.
PathShape* ring(const Point2& centre, CutSetting* layer)
{
    auto* path = new PathShape;
    QList<PathVert>& verts = path->verts.edit();
    QList<PathPrim>& prims = path->prims.edit();
    for (int i = 0; i < SegmentsPerPath; ++i) {
        const double a = 2.0 * M_PI * i / SegmentsPerPath;
        const float r = 4.0f + 0.3f * float(std::sin(a * 7));
        PathVert v(centre + Point2(r * float(std::cos(a)), r * float(std::sin(a))));
        v.c0x = float(i) / SegmentsPerPath; // the power factor of the line ending here
        verts.append(v);
    }
    for (int i = 0; i < SegmentsPerPath; ++i)
        prims.append(PathPrim(PathPrim::Line, i, (i + 1) % SegmentsPerPath));
    path->cutSetting = layer;
    path->invalidate();
    return path;
}

// The built job: output paths in a serpentine order on one layer copy.
struct Job {
    Job()
    {
        ensureApplication();
        auto* layer = new CutSetting;
        layer->Params().speed = 100.0f;
        layer->Params().maxPower = 80.0f;
        cuts.layerCopies.append(layer);
        for (int y = 0; y < GridSide; ++y)
            for (int x = 0; x < GridSide; ++x) {
                const int column = (y % 2) ? GridSide - 1 - x : x;
                cuts.output.append(ring({(column + 0.5f) * Pitch, (y + 0.5f) * Pitch}, layer));
            }
    }
    CutBuilder cuts;
    const Point2 origin{0.0f, 0.0f};
};

Job& job()
{
    static Job shared; // built once: the paths are what is previewed, not what is timed
    return shared;
}

void BM_PreviewFirstFullFrame(benchmark::State& state)
{
    Job& j = job();
    PreviewWidget widget;
    widget.resize(Screen);
    widget.setShowTravel(true);
    widget.setShadeByPower(state.range(0) != 0);
    for (auto _ : state) {
        widget.setJob(j.cuts.output, QPointF(j.origin.x, j.origin.y));
        widget.finishDrawing();
        benchmark::DoNotOptimize(widget.drawnSegments());
    }
    state.counters["segments"] = double(widget.model().segmentCount());
}
BENCHMARK(BM_PreviewFirstFullFrame)->Arg(0)->Arg(1)->ArgName("shaded")->Unit(benchmark::kMillisecond);

// The dialog as the main window opens it: the time estimate, arrays and
// timeline, then the drawing finished.
void BM_PreviewDialogFirstFrame(benchmark::State& state)
{
    Job& j = job();
    FakeAppContext context;
    context.machineSession.setDeviceSource([] { return currentDevice(); });
    for (auto _ : state) {
        PreviewDialog dialog(context, j.cuts, j.origin);
        dialog.resize(Screen);
        dialog.show();
        dialog.preview()->finishDrawing();
        dialog.finishEstimate();
        benchmark::DoNotOptimize(dialog.estimatedSeconds());
    }
}
BENCHMARK(BM_PreviewDialogFirstFrame)->Unit(benchmark::kMillisecond);

void BM_PreviewAnimationStep(benchmark::State& state)
{
    Job& j = job();
    PreviewWidget widget;
    widget.resize(Screen);
    widget.setJob(j.cuts.output, QPointF(j.origin.x, j.origin.y));
    PreviewTimeline timeline;
    timeline.build(widget.model(), 200.0);
    QImage window(Screen, QImage::Format_ARGB32_Premultiplied);
    const double step = timeline.duration() * StepShare;
    double t = 0.0;
    widget.setSegmentLimit(0);
    widget.finishDrawing();
    for (auto _ : state) {
        t += step;
        if (t > timeline.duration()) {
            // Back to the start: a full redraw, not a step.
            state.PauseTiming();
            t = step;
            widget.setSegmentLimit(0);
            widget.finishDrawing();
            state.ResumeTiming();
        }
        const PreviewTimeline::Position at = timeline.at(t);
        widget.setSegmentLimit(at.doneSegments);
        widget.setHead(at.head, at.cutting, at.cutFrom);
        widget.render(&window);
        benchmark::DoNotOptimize(window.bits());
    }
}
BENCHMARK(BM_PreviewAnimationStep)->Unit(benchmark::kMillisecond);

} // namespace
