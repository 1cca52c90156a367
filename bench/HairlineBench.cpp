// What stroking the long lines of the 56,000-shape crossing drawing costs,
// the part of its picture that is not its circles: 8,000 polylines of 20
// points anywhere on the fitted bed (1,555 x 1,037 pixels of a 1,920 x 1,080
// canvas at pixel ratio 1, twice each side at ratio 2), one-pixel
// antialiased, on one thread, through the toolkit's cosmetic stroke
// (toolkit:1) or the canvas's own `HairlineRaster` (toolkit:0), painted whole
// (split:0), in three bands of rows (split:1, a picture's bands on three
// cores) and in tiles of 256 and 64 pixels (split:2, 3; a repair of many
// damaged places), each piece under a clip of its own. Milliseconds of
// processor time per picture.
//
// Release build, one core (13) of a machine at a load of 70-92 (other
// sessions' builds and tests), 3 Jan 2027 03:57-04:00 UTC, processor ms per
// picture at ratio 1, toolkit / raster: whole 530 / 465; three bands 666 /
// 459; tiles of 256 2,406 / 569; tiles of 64 24,118 / 2,305.
// The toolkit's stroke walks every pixel of every line it is handed, clipped
// or not, so each piece pays again for every line crossing it; the raster
// walks only the steps that reach the piece. What is left of a small piece
// is its look at each of the 152,000 lines (tiles of 64: 510 pieces), which
// an index of the lines by tile would save.
//
// The raster's steps with the pixels a few steps ahead asked for, the blend
// inlined and the colour's byte pairs worked out once a line (release build,
// core 12, load 2.5-3.4, 3 Jan 2027 11:27-11:30 UTC), before / after, ms:
//   ratio  whole          three bands  tiles of 256   tiles of 64
//   1      453 / 358      457 / 370    572 / 519      2,345 / 2,283
//   2      1,309 / 823    948 / 723    1,374 / 1,237  7,846 / 8,073
// The picture at ratio 2 is 33 MB, more than the shared cache: each step of
// a steep line is a new row, and the blend had waited on memory for three
// quarters of its samples.
// With the walk made apart for steep and shallow lines (the bytes between a
// step's pixels and between steps known to the compiler; the same core,
// load 22-25, 12:00 UTC), ms: ratio 1 343 whole, 360 in three bands, 500 in
// tiles of 256, 2,223 of 64; ratio 2 869, 691, 1,191, 7,758. At ratio 1 the
// walk now spends its time on its own arithmetic, not on memory.
// With the steps whose two pixels both lie within the clip walked as one run
// without a test of the bounds (core 12, load 5-6, 3 Jan 2027 14:40 UTC),
// before / after, two runs each, ms: ratio 1 whole 337, 332 / 305, 298, in
// three bands 353, 347 / 322, 314; ratio 2 whole 812, 797 / 723, 674, in
// three bands 677, 677 / 614, 608.
// With a step inside a clip blending its two pixels at once under an opaque
// pen in runs shorter than the steps asked for ahead, and a piece's walk
// taking only the steps with a pixel there (core 12, load 20-23, 3 Jan 2027
// 21:27 UTC, two runs each interleaved), before / after, ms: ratio 1 whole
// 305, 300 / 299, 300; three bands 319, 317 / 318, 317; tiles of 256 436,
// 434 / 428, 432; of 64 1,759, 1,810 / 1,636, 1,662; ratio 2 whole 679, 743
// / 796, 675; three bands 619, 613 / 614, 613; tiles of 256 1,015, 1,032 /
// 981, 985; of 64 5,960, 6,051 / 5,577, 5,638. Both pixels at once in the
// long runs too made the whole picture slower (ratio 1 300-307 / 384-388).
#include "BenchApplication.h"

#include "canvas/HairlineRaster.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <random>
#include <vector>

namespace {

constexpr int Polylines = 8000;
constexpr int Points = 20;
const QSize Canvas(1920, 1080);
const QRectF Bed(182.5, 21.5, 1555.0, 1037.0);

std::vector<QPainterPath> polylines(int ratio)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<double> x(Bed.left() * ratio, Bed.right() * ratio),
        y(Bed.top() * ratio, Bed.bottom() * ratio);
    std::vector<QPainterPath> paths;
    for (int i = 0; i < Polylines; ++i) {
        QPainterPath path(QPointF(x(random), y(random)));
        for (int p = 1; p < Points; ++p)
            path.lineTo(x(random), y(random));
        paths.push_back(path);
    }
    return paths;
}

std::vector<QRect> pieces(int split, const QSize& canvas)
{
    if (split == 0)
        return {QRect(QPoint(0, 0), canvas)};
    std::vector<QRect> out;
    if (split == 1) {
        for (int band = 0; band < 3; ++band)
            out.emplace_back(0, band * canvas.height() / 3, canvas.width(), canvas.height() / 3);
        return out;
    }
    const int side = split == 2 ? 256 : 64;
    for (int y = 0; y < canvas.height(); y += side)
        for (int x = 0; x < canvas.width(); x += side)
            out.emplace_back(x, y, side, side);
    return out;
}

void BM_HairlineStrokes(benchmark::State& state)
{
    ensureApplication();
    const bool toolkit = state.range(0) != 0;
    const int ratio = int(state.range(2));
    const std::vector<QPainterPath> paths = polylines(ratio);
    const std::vector<QRect> clips = pieces(int(state.range(1)), Canvas * ratio);
    const QColor colour(0, 0, 255);
    QImage image(Canvas * ratio, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        state.PauseTiming();
        image.fill(Qt::white);
        state.ResumeTiming();
        for (const QRect& clip : clips) {
            if (toolkit) {
                QPainter painter(&image);
                painter.setRenderHint(QPainter::Antialiasing);
                painter.setClipRect(clip);
                QPen pen(colour, 0.0);
                pen.setCosmetic(true);
                for (const QPainterPath& path : paths)
                    painter.strokePath(path, pen);
                continue;
            }
            HairlineRaster raster(image, clip, colour);
            for (const QPainterPath& path : paths)
                for (int i = 1; i < path.elementCount(); ++i)
                    raster.line(path.elementAt(i - 1), path.elementAt(i), i == 1, i + 1 == path.elementCount());
        }
        benchmark::DoNotOptimize(image.constBits());
    }
}

} // namespace

BENCHMARK(BM_HairlineStrokes)
    ->ArgNames({"toolkit", "split", "ratio"})
    ->ArgsProduct({{1, 0}, {0, 1, 2, 3}, {1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->Iterations(3);
