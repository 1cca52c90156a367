#include "camera/wizards/CameraCalibrationWizard.h"

#include "device/CameraReproject.h"
#include "tags/AprilTagDictionary.h"
#include "widgets/MarkerStateColours.h"
#include "widgets/VisionMarkersInteractionLayer.h"

#include <benchmark/benchmark.h>

#include <utility>

#include "SyntheticBoardCamera.h"

namespace {

CalibrationFrameJob boardJob(const cv::Mat& view, const cv::Ptr<cv::aruco::Dictionary>& dictionary, bool refine)
{
    CalibrationFrameJob job;
    job.frame = view;
    job.frameWidth = view.cols;
    job.frameHeight = view.rows;
    job.refineCorners = refine;
    job.dictionary = dictionary;
    job.markers = std::make_shared<VisionMarkersInteractionLayer>();
    useMarkerStateColours(*job.markers);
    return job;
}

} // namespace

// The wizard's tag job on one 1280 x 960 view of the board (the extended
// dictionary), without and with the sub-pixel corner refinement.
static void BM_CalibrationTagJob(benchmark::State& state)
{
    const SyntheticBoardCamera camera(SyntheticLens::standard());
    const cv::Mat view = camera.render(camera.poses(10).front());
    const auto dictionary = makeAprilTagDictionary(true);
    int matched = 0;
    for (auto _ : state) {
        CalibrationFrameJob job = boardJob(view, dictionary, state.range(0) != 0);
        job.process();
        matched = job.matchedTagCount;
        benchmark::DoNotOptimize(matched);
    }
    state.counters["tags"] = double(matched);
}
BENCHMARK(BM_CalibrationTagJob)->ArgName("refine")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// The three fits of the wizard's Next (standard, extended, fisheye) for 5 and 10 captures.
static void BM_CalibrationWizardFits(benchmark::State& state)
{
    const SyntheticBoardCamera camera(SyntheticLens::standard());
    const auto dictionary = makeAprilTagDictionary(true);
    CameraReproject captured;
    captured.setImageSize(camera.lens().size);
    for (const BoardPose& pose : camera.poses(int(state.range(0)))) {
        CalibrationFrameJob job = boardJob(camera.render(pose), dictionary, false);
        job.process();
        captured.addCapturedTagView(job.markers->detectedMarkers());
        captured.commitSamples();
    }
    float error = 0.0f;
    for (auto _ : state) {
        for (const auto which : {CameraCalibrationWizard::Model::Standard, CameraCalibrationWizard::Model::Extended,
                                 CameraCalibrationWizard::Model::Fisheye})
            error = CameraCalibrationWizard::fitModel(captured, which)->avgReprojectionError;
        benchmark::DoNotOptimize(std::as_const(error)); // read only: see BM_CalibrateTenViews
    }
    state.counters["fisheye_rms_px"] = double(error);
}
BENCHMARK(BM_CalibrationWizardFits)->ArgName("captures")->Arg(5)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
