// Time per frame of the camera stream's processing: a 1920 x 1080 colour
// frame undistorted as a picture and as luminance, and aligned onto the
// 2440 x 1640 canvas of a 600 x 400 mm workspace.

#include "device/CameraReproject.h"
#include "device/UserDeviceCameraAlignment.h"
#include "streams/FrameProcessing.h"

#include <benchmark/benchmark.h>

#include "BenchApplication.h"
#include "NumberedFrames.h"

#include <QJsonArray>

#include <memory>

namespace {

const QSize frameSize(1920, 1080);

std::shared_ptr<CameraReproject> calibratedLens()
{
    auto lens = std::make_shared<CameraReproject>();
    lens->calibrationSize = {1920, 1080};
    lens->cameraMatrix = (cv::Mat_<double>(3, 3) << 1400, 0, 960, 0, 1400, 540, 0, 0, 1);
    lens->distCoeffs = (cv::Mat_<double>(5, 1) << -0.25, 0.06, 0.001, 0.001, 0);
    lens->isCalibrated = true;
    return lens;
}

Vision::FrameProcessing processing()
{
    Vision::FrameProcessing p;
    p.lens = calibratedLens();
    p.canvas.workspace = QPointF(600, 400);
    auto record = std::make_shared<UserDeviceCameraAlignment>();
    // About 0.3 mm a camera pixel, y up, with a little perspective.
    record->json.insert("ImageProjection", QJsonArray{0.31, 0.004, 1e-6, -0.003, -0.31, 2e-6, 10, 390, 1});
    record->json.insert("ImageDPM", 3200);
    record->json.insert("ImageSizeX", frameSize.width());
    record->json.insert("ImageSizeY", frameSize.height());
    record->valid = true;
    p.alignment = record;
    return p;
}

VisionFrame frame()
{
    const QImage picture = numberedPicture(7, frameSize);
    return std::make_shared<VisionFrameData>(picture.size(), [picture](const VisionFrameData&) { return picture; });
}

template <typename Run> void timePerFrame(benchmark::State& state, Run run)
{
    ensureGuiApplication();
    const Vision::FrameProcessing p = processing();
    run(p, frame()); // builds the remap tables
    for (auto _ : state) {
        state.PauseTiming();
        const VisionFrame fresh = frame(); // its conversions are part of the work
        state.ResumeTiming();
        benchmark::DoNotOptimize(run(p, fresh));
    }
}

void BM_UndistortColourFrame(benchmark::State& state)
{
    timePerFrame(state, [](const Vision::FrameProcessing& p, const VisionFrame& f) { return p.undistort(f); });
}

void BM_UndistortLuminance(benchmark::State& state)
{
    timePerFrame(state, [](const Vision::FrameProcessing& p, const VisionFrame& f) { return p.undistortLuma(f); });
}

void BM_AlignOntoCanvas(benchmark::State& state)
{
    timePerFrame(state, [](const Vision::FrameProcessing& p, const VisionFrame& f) { return p.align(f); });
}

} // namespace

BENCHMARK(BM_UndistortColourFrame)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_UndistortLuminance)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_AlignOntoCanvas)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
