#include "device/CameraReproject.h"
#include "tags/AprilTagDictionary.h"
#include "tags/TagDetector.h"

#include <benchmark/benchmark.h>

#include <optional>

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
BENCHMARK(BM_DetectBoardTags)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// Calibrating the standard lens from 10 views of the board (40 calibration views).
static void BM_CalibrateTenViews(benchmark::State& state)
{
    const SyntheticBoardCamera camera(SyntheticLens::standard());
    const auto dictionary = makeAprilTagDictionary(false);
    CameraReproject captured;
    captured.setImageSize(camera.lens().size);
    for (const BoardPose& pose : camera.poses(10))
        captured.addCapturedTagView(detectTags(camera.render(pose), dictionary).byId());
    // The figure is read from the last run's model, never through
    // DoNotOptimize: GCC gives a float back from it as garbage.
    std::optional<CameraReproject> lens;
    for (auto _ : state) {
        lens = captured;
        lens->calibrateCapturedViews();
        benchmark::ClobberMemory();
    }
    state.counters["rms_px"] = lens ? double(lens->avgReprojectionError) : -1.0;
}
BENCHMARK(BM_CalibrateTenViews)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
