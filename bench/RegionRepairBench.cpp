// What the repair of one dropped shape of the 56,000-shape crossing drawing
// costs the picture: 48,000 circles of 0.5 to 3 mm and 8,000 polylines of 20
// points anywhere on the fitted bed (5.18 px/mm; 1,555 x 1,037 pixels of a
// 1,920 x 1,080 canvas at pixel ratio 1, twice each side at 2), in a random
// order, painted again by `RegionRepair` within the tiles one of the
// polylines passes (what its drop adds to the damage), on `threads` threads
// (the caller's included). Milliseconds of processor time (threads:1) and of
// wall time (threads:3) per repair.
//
// Release build, cores 0-2, load 12 (other sessions' builds and tests), 3
// Jan 2027 14:30 UTC, before / after the repair sorts its items into its
// bands first, tests lines against a row's tiles by a bit mask and sets a
// line up once a band, ms: ratio 1 processor 359 / 273, wall 133 / 106;
// ratio 2 processor 487 / 350, wall 164 / 120. Of the 273 about 140 are the
// lines' walks (19 million steps), 90 the toolkit's strokes of the circles
// the tiles meet, 40 the sorting and the tests.
//
// With the circles' curves cut into lines once and drawn by the hairline
// raster like the polylines (release build, cores 12-14, load 9-10, 3 Jan
// 2027 16:55 UTC, runs interleaved with main 2b41a48c), before / after, ms:
// ratio 1 processor 325-327 / 282-290, wall 125-126 / 110-111; ratio 2
// processor 413-415 / 326-339, wall 144-149 / 117-121.
//
// With a small outline of lines (a circle) drawn whole within the tiles its
// box meets instead of its lines sorted one by one into the bands and rows
// (release build, cores 12-14, load 5-6, 3 Jan 2027 19:37 UTC, three runs
// each interleaved with main 13e1d087), before / after, ms: ratio 1
// processor 227-237 / 211-212, wall 92-93 / 81-84; ratio 2 processor
// 272-291 / 246-277, wall 96-98 / 90-92. Where the 230 ms at ratio 1 went is
// in docs/DESIGN.md ("Canvas picture").
//
// With a step's two pixels blended at once under an opaque pen and a tile's
// walk taking only the steps with a pixel there (release build, cores
// 12-14, load 8-17, 3 Jan 2027 21:23 UTC, three runs each interleaved with
// main b22ba7aa), before / after, ms: ratio 1 processor 221-223 / 159-172,
// wall 88-91 / 66-69; ratio 2 processor 262-278 / 205-261, wall 97-102 /
// 75-77.
//
// With bands of 128 rows that keep their rows' rectangles in one list, each
// line measured once and the records a band reads asked for ahead (release
// build, cores 0-2, load 9-10 beside a full test run, 4 Jan 2027 00:33 UTC,
// three runs each interleaved with main a022b3ff), before / after, ms: ratio
// 1 processor 164-185 / 131-133, wall 66-69 / 53-58; ratio 2 processor
// 196-203 / 157-158, wall 75-77 / 63-67.
#include "BenchApplication.h"

#include "canvas/DamageRegion.h"
#include "canvas/DrawItem.h"
#include "canvas/PictureRaster.h"
#include "canvas/RegionRepair.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainterPath>

#include <algorithm>
#include <random>

namespace {

constexpr int Circles = 48000;
constexpr int Polylines = 8000;
constexpr int Points = 20;
constexpr double PixelsPerMm = 5.18;
const QSize Canvas(1920, 1080);
const QRectF Bed(182.5, 21.5, 1555.0, 1037.0);

DrawItem outlineItem(const QPainterPath& path, const QColor& colour)
{
    DrawItem item;
    item.kind = DrawItem::Kind::Outline;
    item.colour = colour;
    item.outline = path;
    item.measure();
    return item;
}

// The drawing's items in widget pixels, in a random order.
DrawItems drawing()
{
    std::mt19937 random(2203);
    std::uniform_real_distribution<double> x(Bed.left() + 5 * PixelsPerMm, Bed.right() - 5 * PixelsPerMm),
        y(Bed.top() + 5 * PixelsPerMm, Bed.bottom() - 5 * PixelsPerMm), r(0.5 * PixelsPerMm, 3.0 * PixelsPerMm);
    std::vector<DrawItem> items;
    for (int i = 0; i < Circles; ++i) {
        QPainterPath circle;
        const double radius = r(random);
        circle.addEllipse(QPointF(x(random), y(random)), radius, radius);
        items.push_back(outlineItem(circle, Qt::black));
    }
    for (int i = 0; i < Polylines; ++i) {
        QPainterPath polyline(QPointF(x(random), y(random)));
        for (int p = 1; p < Points; ++p)
            polyline.lineTo(x(random), y(random));
        items.push_back(outlineItem(polyline, Qt::blue));
    }
    std::shuffle(items.begin(), items.end(), random);
    return DrawItems(items.begin(), items.end());
}

void BM_RegionRepairOfOnePolyline(benchmark::State& state)
{
    ensureApplication();
    const int ratio = int(state.range(0));
    PictureRaster raster(int(state.range(1)));
    static const DrawItems items = drawing();
    QImage image(Canvas * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    // The first polyline's tiles, as its drop adds them.
    const auto first = std::find_if(items.cbegin(), items.cend(), [](const DrawItem& item) { return item.straight; });
    DamageRegion damage;
    damage.addOutline(first->reach.points, first->reach.kinds, ratio, 2.0, image.rect());
    const QRegion& region = damage.region();
    state.counters["tiles_percent"] =
        100.0 * double(damage.areaWithin(image.rect())) / (double(image.width()) * double(image.height()));
    for (auto _ : state) {
        RegionRepair::paint(image, region, true, items, 0, qsizetype(items.size()), raster);
        benchmark::DoNotOptimize(image.constBits());
    }
}

} // namespace

BENCHMARK(BM_RegionRepairOfOnePolyline)
    ->ArgNames({"ratio", "threads"})
    ->ArgsProduct({{1, 2}, {1, 3}})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Iterations(10);
