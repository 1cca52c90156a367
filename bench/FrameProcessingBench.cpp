// Time per frame of the camera stream's processing: a 1920 x 1080 colour
// frame undistorted as a picture and as luminance, and aligned onto the
// 2440 x 1640 canvas of a 600 x 400 mm workspace; and the aligned live
// picture of an MJPEG camera (decode, undistort and align) at 1280 x 720 and
// 1920 x 1080 on one core, as the wizard's grid preview and the alignment
// display make it for every frame (goal: 33 ms, a 30 fps camera). The CPU
// column is the whole process's (OpenCV's pool works on other threads).

#include "device/CameraReproject.h"
#include "device/UserDeviceCameraAlignment.h"
#include "frames/EncodedFrame.h"
#include "streams/FrameProcessing.h"

#include <benchmark/benchmark.h>

#include "BenchApplication.h"
#include "NumberedFrames.h"
#include "SyntheticCameraScene.h"

#include <QJsonArray>

#include <opencv2/core/utility.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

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
    ensureApplication();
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

// A camera's view of a textured bed with tags, in colour, as an MJPEG frame of size.
QByteArray jpegOf(QSize size)
{
    SyntheticCameraScene scene(SyntheticLens::standard(), cv::Size2d(400, 300), 4.0);
    for (int i = 0; i < 12; ++i)
        scene.drawTag(300 + i, cv::Point2d(30 + 90 * (i % 4), 30 + 90 * (i / 4)), 40);
    scene.placeOverhead(cv::Point2d(200, 150), 420, 4);
    cv::Mat grey;
    cv::resize(scene.render(), grey, cv::Size(size.width(), size.height()), 0, 0, cv::INTER_AREA);
    cv::Mat colour;
    cv::merge(std::vector<cv::Mat>{grey * 0.8, grey, grey * 0.9 + 20}, colour); // a warm tint: three distinct channels
    std::vector<uchar> jpeg;
    cv::imencode(".jpg", colour, jpeg, {cv::IMWRITE_JPEG_QUALITY, 90});
    return QByteArray(reinterpret_cast<const char*>(jpeg.data()), int(jpeg.size()));
}

// Restores OpenCV's thread count when the case ends.
class OneCore
{
public:
    OneCore() : before(cv::getNumThreads()) { cv::setNumThreads(1); }
    ~OneCore() { cv::setNumThreads(before); }
    OneCore(const OneCore&) = delete;
    OneCore& operator=(const OneCore&) = delete;

private:
    int before;
};

// The aligned picture as it was made before the combined tables: the frame
// undistorted whole, converted, then warped onto the canvas.
QImage twoStepAlign(const Vision::FrameProcessing& p, const VisionFrame& frame)
{
    const QImage bgr = p.undistort(frame).convertToFormat(QImage::Format_BGR888);
    const cv::Mat matrix =
        cv::Mat(bgr.height(), bgr.width(), CV_8UC3, const_cast<uchar*>(bgr.constBits()), size_t(bgr.bytesPerLine()))
            .clone();
    Vision::CanvasProjection projection = Vision::computeCanvasProjection(
        matrix, *p.alignment, p.lens ? p.lens->sensorModes : SensorModes(), p.mountType, p.canvas.origin(p.mountType), true,
        p.canvas);
    Vision::projectImageToCanvas(matrix, projection, p.mountType);
    cv::Mat& c = projection.canvas;
    cv::cvtColor(c, c, cv::COLOR_BGR2RGB);
    return QImage(c.data, c.cols, c.rows, int(c.step), QImage::Format_RGB888).copy();
}

enum class LivePicture { Colour = 0, Luminance = 1, TwoStepColour = 2 };

// Decode, undistort and align one MJPEG frame per iteration.
void BM_AlignedLivePictureOneCore(benchmark::State& state)
{
    ensureApplication();
    const OneCore oneCore;
    const QSize size(int(state.range(0)), int(state.range(0)) * 9 / 16);
    const auto kind = LivePicture(state.range(1));
    const QByteArray jpeg = jpegOf(size);
    const Vision::FrameProcessing p = processing();
    const auto run = [&] {
        const VisionFrame frame = encodedFrame(jpeg, size);
        switch (kind) {
        case LivePicture::Colour:
            benchmark::DoNotOptimize(p.align(frame));
            break;
        case LivePicture::Luminance:
            benchmark::DoNotOptimize(p.alignLuma(frame));
            break;
        case LivePicture::TwoStepColour:
            benchmark::DoNotOptimize(twoStepAlign(p, frame));
            break;
        }
    };
    run(); // builds the tables
    for (auto _ : state)
        run();
    state.counters["jpeg_kB"] = double(jpeg.size()) / 1024.0;
}

} // namespace

BENCHMARK(BM_UndistortColourFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_UndistortLuminance)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_AlignOntoCanvas)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
// picture: 0 colour (the wizard's grid preview), 1 luminance (the alignment
// display), 2 colour in two steps as before the combined tables.
BENCHMARK(BM_AlignedLivePictureOneCore)
    ->ArgNames({"width", "picture"})
    ->ArgsProduct({{1280, 1920}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();
