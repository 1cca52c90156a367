// The canvas's frame times: a full repaint of a large drawing at fit-to-page
// and at 20x zoom, and one drag step of 1,000 selected shapes (the move
// applied again from the start, then the repaint: the unselected rest comes
// from the picture kept for the drag). Google Benchmark reports milliseconds
// per frame; a drag step should stay within one frame at 60 Hz (16 ms).
#include "AppStartupRecord.h"
#include "BenchApplication.h"
#include "CanvasScene.h"
#include "canvas/EditWindow.h"
#include "canvas/ToolId.h"
#include "cutsettings/LayerTables.h"
#include "document/ProjectDocument.h"
#include "shapes/path/PathShape.h"
#include "undo/UndoSelection.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>
#include <memory>

namespace {

constexpr int GridSide = 100;        // 100 x 100 = 10,000 shapes
constexpr int SegmentsPerShape = 100; // 1,000,000 segments in all
constexpr float Pitch = 10.0f;        // mm between shape centres

// A closed wavy ring of lines about the centre.
PathShape* ring(const Point2& centre)
{
    auto* path = new PathShape;
    QList<PathVert>& verts = path->verts.edit();
    QList<PathPrim>& prims = path->prims.edit();
    for (int i = 0; i < SegmentsPerShape; ++i) {
        const double a = 2.0 * M_PI * i / SegmentsPerShape;
        const float r = 4.0f + 0.3f * float(std::sin(a * 7));
        const Point2 p = centre + Point2(r * float(std::cos(a)), r * float(std::sin(a)));
        verts.append(PathVert(p, p, p));
    }
    for (int i = 0; i < SegmentsPerShape; ++i)
        prims.append(PathPrim(PathPrim::Line, i, (i + 1) % SegmentsPerShape));
    path->invalidate();
    return path;
}

// The grid of rings in the scene's document, shown on its canvas.
struct Scene : CanvasScene {
    Scene()
    {
        workspaceExtents().workAreaSize = {GridSide * Pitch, GridSide * Pitch};
        for (int y = 0; y < GridSide; ++y) {
            for (int x = 0; x < GridSide; ++x) {
                PathShape* p = ring({(x + 0.5f) * Pitch, (y + 0.5f) * Pitch});
                p->cutSetting = layerSettingAt((x + y) % 8, false);
                document.AddShape(p, true);
            }
        }
        open();
    }
};

void BM_CanvasRepaintFitToPage(benchmark::State& state)
{
    Scene scene;
    scene.repaint(); // outlines cached, as after the first frame
    for (auto _ : state)
        scene.repaint();
}
BENCHMARK(BM_CanvasRepaintFitToPage)->Unit(benchmark::kMillisecond);

void BM_CanvasRepaintZoom20(benchmark::State& state)
{
    Scene scene;
    scene.canvas->zoomBy(20.0);
    scene.repaint();
    for (auto _ : state)
        scene.repaint();
}
BENCHMARK(BM_CanvasRepaintZoom20)->Unit(benchmark::kMillisecond);

void BM_CanvasDragStep1000Shapes(benchmark::State& state)
{
    Scene scene;
    // The bottom 10 rows: 1,000 shapes.
    QList<Shape*> picked;
    for (MinNode* n = scene.document.shapes.head; n && picked.size() < 1000; n = n->next)
        picked.append(static_cast<Shape*>(n));
    scene.selection.setSelection(picked);
    scene.canvas->setToolMode(Tool_Select);
    // Grab the first ring on its right-hand edge.
    const Rect2 first = picked.first()->Bounds();
    const QPointF grab = scene.canvas->mapToWidget(QPointF(first.x + first.w, first.y + first.h / 2));
    scene.send(QEvent::MouseButtonPress, grab, Qt::LeftButton, Qt::LeftButton);
    scene.send(QEvent::MouseMove, grab + QPointF(20, 0), Qt::NoButton, Qt::LeftButton);
    scene.repaint();
    int step = 0;
    for (auto _ : state) {
        scene.send(QEvent::MouseMove, grab + QPointF(20 + (++step % 2) * 5, 5), Qt::NoButton, Qt::LeftButton);
        scene.repaint();
    }
    scene.send(QEvent::MouseButtonRelease, grab, Qt::LeftButton, Qt::NoButton);
}
BENCHMARK(BM_CanvasDragStep1000Shapes)->Unit(benchmark::kMillisecond);

} // namespace
