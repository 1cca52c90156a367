// The camera overlay's image work: one 1920 x 1080 frame projected with its
// weight mask onto the 8192 x 5120 raster of an 800 x 500 mm bed at the
// default maximum size (DPM 10240), the whole raster and cropped to the
// camera's view; and the composition of two overlapping 4096 x 4096 layers.
#include "camera/overlay/CompositeOverlay.h"
#include "camera/overlay/OverlayProjection.h"
#include "image/ImageAllocationLimit.h"

#include <opencv2/core.hpp>

#include <benchmark/benchmark.h>

namespace {

cv::Mat pattern(cv::Size size, int type)
{
    cv::Mat grey(size, CV_8UC1);
    for (int y = 0; y < size.height; ++y) {
        uchar* row = grey.ptr<uchar>(y);
        for (int x = 0; x < size.width; ++x)
            row[x] = uchar((x * 7 + y * 3 + (x * y) % 13) & 0xFF);
    }
    if (type == CV_8UC1)
        return grey;
    cv::Mat colour;
    cv::merge(std::vector<cv::Mat>{grey, grey, grey, cv::Mat(size, CV_8UC1, cv::Scalar(255))}, colour);
    return colour;
}

// A camera over the middle of the bed, seeing about 600 x 380 mm with a little perspective.
OverlayProjectionInput frameInput(bool crop)
{
    OverlayProjectionInput input;
    input.image = pattern({1920, 1080}, CV_8UC1);
    input.frameSize = QSize(1920, 1080);
    input.alignment.kind = OverlayAlignmentKind::Aligned;
    input.alignment.projection = cv::Mat(cv::Matx33d(0.31, 0.01, 100, 0.005, -0.35, 440, 0.000002, 0.00001, 1));
    input.alignment.dpm = 3200;
    input.bed = QSizeF(800, 500);
    input.dpm = 10240.0;
    input.crop = crop;
    return input;
}

void projectFrame(benchmark::State& state, bool crop)
{
    setImageAllocationLimit(programImageAllocationLimitMb); // as the program runs
    const OverlayProjectionInput input = frameInput(crop);
    const cv::Mat mask = pattern({1920, 1080}, CV_8UC1);
    const cv::Scalar fill = overlayBackgroundColour(false);
    for (auto _ : state) {
        std::optional<ProjectedOverlayLayer> layer = projectOverlayLayer(input, fill, mask);
        benchmark::DoNotOptimize(layer);
    }
    state.SetItemsProcessed(state.iterations() * 1920 * 1080);
}

void BM_OverlayProjectionWholeRaster(benchmark::State& state)
{
    projectFrame(state, false);
}

void BM_OverlayProjectionCropped(benchmark::State& state)
{
    projectFrame(state, true);
}

// The second layer lies half a layer right of and below the first.
void BM_CompositeTwoOverlappingLayers(benchmark::State& state)
{
    setImageAllocationLimit(programImageAllocationLimitMb);
    const int side = 4096;
    const cv::Mat first = pattern({side, side}, CV_8UC4);
    const cv::Mat second = pattern({side, side}, CV_8UC4);
    const cv::Mat firstWeights = pattern({side, side}, CV_8UC1);
    const cv::Mat secondWeights(side, side, CV_8UC1, cv::Scalar(128));
    for (auto _ : state) {
        CompositeOverlay composite(false);
        composite.AppendLayer(first, firstWeights, QRect(0, 0, side, side), {});
        composite.AppendLayer(second, secondWeights, QRect(side / 2, side / 2, side, side), {});
        benchmark::DoNotOptimize(composite.image().data);
    }
    state.SetItemsProcessed(state.iterations() * 2 * side * side);
}

} // namespace

BENCHMARK(BM_OverlayProjectionWholeRaster)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OverlayProjectionCropped)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompositeTwoOverlappingLayers)->Unit(benchmark::kMillisecond);
