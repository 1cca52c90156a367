// The image adjustments on a 4000 x 3000 photograph: what a change of the
// tone or sharpening settings costs before the canvas and the job see it.
#include "BenchApplication.h"
#include "shapes/BitmapShape.h"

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
    ensureGuiApplication();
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

} // namespace

BENCHMARK(BM_ToneCurveGrey)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ToneAndSharpenGrey)->Arg(3)->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ToneAndSharpenGreyAlpha)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ToneAndSharpenSixteenBit)->Unit(benchmark::kMillisecond);
