// The image adjustments on a 4000 x 3000 photograph: what a change of the
// tone or sharpening settings costs before the canvas and the job see it.
// Also the warp and deform tools' resampling of such a photograph, and the
// tracing of a 2000 x 2000 line drawing into paths, and the Adjust Image
// dialog's engraving preview rebuilt on a slider step.
#include "BenchApplication.h"
#include "cutsettings/CutSetting.h"
#include "dialogs/AdjustImageDialog.h"
#include "image/DitherMode.h"
#include "prefs/Preferences.h"
#include "shapeops/BitmapTracer.h"
#include "shapeops/DeformMap.h"
#include "shapeops/WarpMap.h"
#include "shapes/BitmapShape.h"
#include "shapes/path/PathShape.h"

#include <QPainter>
#include <QSlider>

#include <memory>

#include <benchmark/benchmark.h>

namespace {

QImage photo(QImage::Format format)
{
    QImage image(4000, 3000, QImage::Format_Grayscale8);
    for (int y = 0; y < image.height(); ++y) {
        uchar* row = image.scanLine(y);
        for (int x = 0; x < image.width(); ++x)
            row[x] = uchar((x * 7 + y * 3 + (x * y) % 13) & 0xFF);
    }
    return image.convertToFormat(format);
}

// The shape holds the source privately; no document or workspace is needed.
void adjust(benchmark::State& state, QImage::Format format, float brightness, int radius)
{
    ensureApplication();
    BitmapShape shape;
    shape.sourceImage = photo(format);
    shape.brightness = brightness;
    shape.contrast = 0.2f;
    shape.gamma = 1.2f;
    shape.enhanceRadius = radius;
    shape.enhanceAmount = 1.0f;
    shape.enhanceDenoise = 4;
    for (auto _ : state) {
        // A settings change: everything from the tone curve on is rebuilt.
        shape.lastBrightness = -1.0f;
        shape.adjustStale = shape.blurStale = true;
        benchmark::DoNotOptimize(shape.ProcessedImage());
    }
    state.SetItemsProcessed(state.iterations() * 4000 * 3000);
}

void BM_ToneCurveGrey(benchmark::State& state)
{
    adjust(state, QImage::Format_Grayscale8, 0.1f, 0);
}

void BM_ToneAndSharpenGrey(benchmark::State& state)
{
    adjust(state, QImage::Format_Grayscale8, 0.1f, int(state.range(0)));
}

void BM_ToneAndSharpenGreyAlpha(benchmark::State& state)
{
    adjust(state, QImage::Format_ARGB32, 0.1f, 3);
}

void BM_ToneAndSharpenSixteenBit(benchmark::State& state)
{
    adjust(state, QImage::Format_Grayscale16, 0.1f, 3);
}

// A photograph as the canvas tools find it: a private image shape at 10
// pixels per millimetre with its processed image already made.
std::unique_ptr<BitmapShape> photoShape()
{
    QImage image = photo(QImage::Format_Grayscale8);
    image.setDotsPerMeterX(10000);
    image.setDotsPerMeterY(10000);
    auto shape = std::make_unique<BitmapShape>();
    shape->SetPrivateImage(true, true);
    shape->SetImage(image, false, false);
    shape->ProcessedImage();
    return shape;
}

// Times one resampling of the photograph per iteration.
template <typename Resample>
void resampleLoop(benchmark::State& state, Resample resample)
{
    for (auto _ : state) {
        std::unique_ptr<BitmapShape> result(resample());
        benchmark::DoNotOptimize(result.get());
    }
    state.SetItemsProcessed(state.iterations() * 4000 * 3000);
}

// The four corners dragged into a trapezoid leaning to the right.
void BM_WarpBitmap(benchmark::State& state)
{
    ensureApplication();
    auto shape = photoShape();
    WarpMap map;
    map.source = shape->Bounds();
    const Rect2 b = map.source;
    map.corners = {Point2(b.x + 0.1f * b.w, b.y), Point2(b.x, b.y + b.h), Point2(b.x + 1.2f * b.w, b.y + 0.1f * b.h),
                   Point2(b.x + b.w, b.y + b.h)};
    resampleLoop(state, [&] { return warpBitmap(map, *shape); });
}

// The patch's inner controls pulled apart: a bulge in the middle.
void BM_DeformBitmap(benchmark::State& state)
{
    ensureApplication();
    auto shape = photoShape();
    DeformMap map;
    map.source = shape->Bounds();
    const Rect2 b = map.source;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            map.controls[size_t(4 * i + j)] = Point2(b.x + b.w * float(i) / 3.0f, b.y + b.h * float(j) / 3.0f);
    for (const int k : {5, 6, 9, 10}) {
        const Point2 centre(b.x + b.w * 0.5f, b.y + b.h * 0.5f);
        map.controls[size_t(k)] = centre + (map.controls[size_t(k)] - centre) * 1.6f;
    }
    resampleLoop(state, [&] { return deformBitmap(map, *shape); });
}

// Circles, lines and a grid in 3-pixel black strokes on white.
QImage lineDrawing()
{
    QImage image(2000, 2000, QImage::Format_Grayscale8);
    image.fill(255);
    QPainter painter(&image);
    painter.setPen(QPen(Qt::black, 3));
    for (int k = 0; k < 20; ++k) {
        painter.drawEllipse(QPoint(1000, 1000), 40 + k * 45, 30 + k * 40);
        painter.drawLine(k * 100, 0, 2000 - k * 100, 2000);
        painter.drawRect(50 + k * 17, 50 + k * 23, 300, 200);
    }
    painter.end();
    return image;
}

void BM_TraceLineDrawing(benchmark::State& state)
{
    ensureApplication();
    BitmapTracer tracer;
    tracer.setImage(lineDrawing());
    qsizetype paths = 0;
    for (auto _ : state) {
        tracer.trace();
        paths = tracer.results.size();
    }
    state.counters["paths"] = double(paths);
    state.SetItemsProcessed(state.iterations() * 2000 * 2000);
}

// One step of the dialog's contrast slider on the photograph (400 x 300 mm)
// at 0.1 mm: the image adjusted again and its engraving rendered by the job's
// scanner, a 4000 x 3000 Stucki target. The time is per step.
void BM_AdjustImagePreviewStep(benchmark::State& state)
{
    ensureApplication();
    auto shape = photoShape();
    CutSetting layer;
    layer.ditherMode = Dither_Stucki;
    layer.Params().interval = 0.1f;
    layer.dpi = 254.0f;
    shape->cutSetting = &layer;
    AdjustImageDialog dialog(globalPreferences());
    dialog.setBitmap(shape.get());
    auto* contrast = dialog.findChild<QSlider*>(QStringLiteral("hsContrast"));
    int step = 0;
    for (auto _ : state)
        contrast->setValue(++step % 2 ? 10 : 11);
    dialog.reject();
    state.SetItemsProcessed(state.iterations() * 4000 * 3000);
}

} // namespace

BENCHMARK(BM_AdjustImagePreviewStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ToneCurveGrey)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ToneAndSharpenGrey)->Arg(3)->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ToneAndSharpenGreyAlpha)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ToneAndSharpenSixteenBit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WarpBitmap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeformBitmap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TraceLineDrawing)->Unit(benchmark::kMillisecond);
