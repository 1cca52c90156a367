#include "camera/alignment/AutoHeadAlignCamera.h"
#include "camera/alignment/AutoOverheadAlignCamera.h"
#include "widgets/BitmapInteractionWidget.h"

#include "markers/FeatureMap.h"

#include <benchmark/benchmark.h>

#include <opencv2/calib3d.hpp>

#include "BenchApplication.h"
#include "SyntheticCameraScene.h"

namespace {

cv::Mat undistorted(const SyntheticCameraScene& scene)
{
    cv::Mat out;
    cv::undistort(scene.render(), out, scene.lens().cameraMatrix, scene.lens().coefficients);
    return out;
}

} // namespace

// One 1280 x 960 frame through the automatic overhead procedure's detection
// step: five 20 mm tags found, paired with the target and the perspective fitted.
static void BM_AutoOverheadProcessFrame(benchmark::State& state)
{
    ensureApplication();
    SyntheticCameraScene scene(SyntheticLens::standard(), cv::Size2d(400, 300));
    FeatureMap target;
    const std::pair<int, cv::Point2d> tags[] = {
        {260, {90, 40}}, {261, {290, 40}}, {262, {290, 240}}, {263, {90, 240}}, {264, {190, 140}}};
    for (const auto& [id, at] : tags) {
        scene.drawTag(id, at, 20.0);
        QList<QPointF> corners;
        for (const cv::Point2d& c : scene.tagCornersMm(at, 20.0))
            corners.append(QPointF(c.x, c.y));
        target.insert(tagFeatureName(id), corners);
    }
    scene.placeOverhead(cv::Point2d(200, 150), 650.0, 6.0);
    const cv::Mat frame = undistorted(scene);
    AutoOverheadAlignCamera procedure;
    procedure.imageWidget()->show();
    procedure.init(nullptr);
    procedure.setTargetFeatures(target);
    for (auto _ : state) {
        procedure.processFrame(frame);
        benchmark::DoNotOptimize(procedure.result().data);
    }
    state.counters["tags"] = double(procedure.collectedTags());
}
BENCHMARK(BM_AutoOverheadProcessFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// One 1280 x 960 frame through the automatic head procedure's detection step:
// the 34 tags of a 4 mm grid at 12 px/mm found and the perspective fitted.
static void BM_AutoHeadProcessFrame(benchmark::State& state)
{
    ensureApplication();
    SyntheticCameraScene scene(SyntheticLens::standard(), cv::Size2d(400, 300));
    for (int cell = 0; cell < 35; ++cell)
        if (cell != 17)
            scene.drawTagTurned(327 + cell, cv::Point2d(180 + 6.0 * (cell % 7), 160 - 6.0 * (cell / 7)), 4.0);
    scene.mountOnHead(cv::Point2d(0, 0), 1000.0 / 12.0);
    scene.moveHead(cv::Point2d(200, 150));
    const cv::Mat frame = undistorted(scene);
    AutoHeadAlignCamera procedure;
    procedure.imageWidget()->show();
    procedure.init(nullptr);
    procedure.advance(); // to the detection step
    for (auto _ : state) {
        procedure.processFrame(frame);
        benchmark::DoNotOptimize(procedure.result().data);
    }
    state.counters["tags"] = double(procedure.collectedTags());
}
BENCHMARK(BM_AutoHeadProcessFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
