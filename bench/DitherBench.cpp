// Photo engraving throughput: a 4000 x 4000 pixel greyscale photograph
// (0.1 mm pixels on a 400 mm square) dithered in each image mode, and the
// whole merged image scan (render, dither, mask, lines, output path). The
// counter Mpx/s is megapixels per second; the scan also reports its mode's
// dither alone ("dither Mpx/s", measured in the same run) and its share of
// that speed ("of dither").
//
// The scan's output is what bounds it in the dense modes: some 5 to 7 million
// segments of 68 bytes each for a dithered photograph, all in memory the
// system has to hand over fresh (zeroed by the kernel on helper threads ahead
// of the writer) and written once with stores that bypass the cache. The scan
// aims at a third of its dither's speed at least ("of dither" >= 0.33); on a
// busy machine take the best of repeated runs. The first scan of a process,
// when the system may still have to gather huge pages, is left out of the
// timing.
//
// For comparison: ImageMagick 6.9 (Q16, one thread) dithers the same size with
// Floyd-Steinberg (`convert photo.pgm -dither FloydSteinberg -monochrome`) in
// about 8.6 s of CPU time after reading, about 1.9 Mpx/s. OpenCV has no error
// diffusion.
#include "BenchApplication.h"
#include "shapes/BitmapShape.h"
#include "cutsettings/CutSetting.h"
#include "image/DitherMode.h"
#include "image/DitherTables.h"
#include "image/Halftone.h"
#include "image/ImageDither.h"
#include "job/ImageScanner.h"
#include "shapes/path/PathShape.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <map>

namespace {

constexpr int side = 4000;
constexpr double megapixels = double(side) * side / 1e6;

// A smooth photograph-like tone field with fine detail, the same every run.
const QImage& photo()
{
    static const QImage image = [] {
        QImage img(side, side, QImage::Format_Grayscale8);
        for (int y = 0; y < side; ++y) {
            uchar* row = img.scanLine(y);
            for (int x = 0; x < side; ++x) {
                const double v = 127.5 + 60.0 * std::sin(x * 0.004) * std::cos(y * 0.003)
                                 + 50.0 * std::sin((x + y) * 0.02) + 15.0 * std::sin(x * 0.3 + y * 0.17);
                row[x] = uchar(std::clamp(int(v), 0, 255));
            }
        }
        return img;
    }();
    return image;
}

void setRate(benchmark::State& state)
{
    state.counters["Mpx/s"] = benchmark::Counter(megapixels, benchmark::Counter::kIsIterationInvariantRate);
}

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

QImage ditherPhoto(const DitherTables& tables, int mode)
{
    const QImage& grey = photo();
    return mode == Dither_Halftone ? runHalftone(tables, grey, 254.0f / 50.0f, 22.5f)
                                   : ditherImage(tables, grey, mode, 128);
}

void DitherImageMode(benchmark::State& state)
{
    const int mode = int(state.range(0));
    state.SetLabel(ditherModeFileName(mode).toStdString());
    DitherTables tables;
    buildDitherTables(tables, 1.0f);
    for (auto _ : state) {
        QImage out = ditherPhoto(tables, mode);
        benchmark::DoNotOptimize(out.constBits());
    }
    setRate(state);
}

// The speed of DitherImageMode for the mode, measured once per run beside the
// scan, so that each scan line shows what it is compared with.
double ditherRate(int mode)
{
    static std::map<int, double> rates;
    if (const auto found = rates.find(mode); found != rates.end())
        return found->second;
    DitherTables tables;
    buildDitherTables(tables, 1.0f);
    benchmark::DoNotOptimize(ditherPhoto(tables, mode).constBits()); // warm-up, as the library's own runs
    int runs = 0;
    const Clock::time_point start = Clock::now();
    do {
        QImage out = ditherPhoto(tables, mode);
        benchmark::DoNotOptimize(out.constBits());
        ++runs;
    } while (secondsSince(start) < 1.0);
    return rates[mode] = megapixels * runs / secondsSince(start);
}

// The merged image scan of the job: target image, dither, mask, lines, path.
void ImageScan(benchmark::State& state)
{
    ensureApplication();
    const int mode = int(state.range(0));
    state.SetLabel(ditherModeFileName(mode).toStdString());
    const double dither = ditherRate(mode);
    CutSetting layer;
    layer.ditherMode = mode;
    layer.dpi = 254.0f;
    QImage image = photo();
    image.setDotsPerMeterX(10000); // 0.1 mm pixels
    image.setDotsPerMeterY(10000);
    BitmapShape shape;
    shape.SetImage(image, false, false);
    shape.SetTransform(XForm());
    shape.cutSetting = &layer;
    shape.ProcessedImage(); // the adjustments are not what is measured
    const auto scan = [&] {
        ImageScanner scanner;
        scanner.Scan({&shape}, 0.0f, false, 0.1f, 0.0f, true);
        benchmark::DoNotOptimize(scanner.output);
    };
    scan(); // left out: see the top of the file
    const Clock::time_point start = Clock::now();
    for (auto _ : state)
        scan();
    const double rate = megapixels * double(state.iterations()) / secondsSince(start);
    setRate(state);
    state.counters["dither Mpx/s"] = dither;
    state.counters["of dither"] = rate / dither;
}

void oneBitModes(benchmark::internal::Benchmark* b)
{
    for (int mode = Dither_Threshold; mode <= Dither_Sketch; ++mode)
        b->Arg(mode);
}

} // namespace

BENCHMARK(DitherImageMode)->Apply(oneBitModes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ImageScan)->Apply(oneBitModes)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
