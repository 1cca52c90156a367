#include "device/CameraReproject.h"
#include "tags/AprilTagDictionary.h"
#include "tags/TagDetector.h"

#include <benchmark/benchmark.h>

#include <utility>

#include "SyntheticBoardCamera.h"

// Finding the 54 tags of the calibration board in one 1280 x 960 view.
static void BM_DetectBoardTags(benchmark::State& state)
{
    const SyntheticBoardCamera camera(SyntheticLens::standard());
    const cv::Mat view = camera.render(camera.poses(10).front());
    const auto dictionary = makeAprilTagDictionary(false);
    size_t found = 0;
    for (auto _ : state) {
        const TagDetections tags = detectTags(view, dictionary);
        found = tags.ids.size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["tags"] = double(found);
}
BENCHMARK(BM_DetectBoardTags)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// Calibrating the standard lens from 10 views of the board (40 calibration views).
static void BM_CalibrateTenViews(benchmark::State& state)
{
    const SyntheticBoardCamera camera(SyntheticLens::standard());
    const auto dictionary = makeAprilTagDictionary(false);
    CameraReproject captured;
    captured.setImageSize(camera.lens().size);
    for (const BoardPose& pose : camera.poses(10))
        captured.addCapturedTagView(detectTags(camera.render(pose), dictionary).byId());
    float error = 0.0f;
    for (auto _ : state) {
        CameraReproject lens = captured;
        lens.calibrateCapturedViews();
        error = lens.avgReprojectionError;
        // Read only: GCC's register form of the read-write barrier loses a
        // float (the counter read garbage), the read-only form keeps it.
        benchmark::DoNotOptimize(std::as_const(error));
    }
    state.counters["rms_px"] = double(error);
}
BENCHMARK(BM_CalibrateTenViews)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
