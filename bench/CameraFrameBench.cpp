#include "base/TimeStatistics.h"
#include "cameras/VisionDevice.h"
#include "cameras/VisionMetaTypes.h"
#include "capture/CapturePlanes.h"
#include "capture/RTVisionAPI.h"
#include "frames/MediaFrameConverters.h"
#include "modes/ModeList.h"
#include "sources/HTTPVisionDeviceSource.h"
#include "workers/HTTPVisionWorker.h"
#include "workers/RTVisionWorker.h"

#include <benchmark/benchmark.h>

#include "BenchApplication.h"
#include "FakeCaptureBackend.h"
#include "FakeMjpegCamera.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QThread>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include <functional>
#include <memory>

namespace {

// Runs the event loop until the condition holds or the time is up.
bool runEventsUntil(const std::function<bool()>& condition, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Starts the device; false when it gave no single mode in time.
bool startDevice(VisionDevice& device)
{
    bool started = false;
    device.start([&started](ModeList* modes) { started = modes && modes->count() == 1; });
    return runEventsUntil([&started] { return started; }, 20000);
}

// Runs the event loop for the time, then ends both subscriptions; the seconds it ran.
double runSubscribed(const std::shared_ptr<VisionStreamer>& first, const std::shared_ptr<VisionStreamer>& second,
                     qint64 ms)
{
    QElapsedTimer clock;
    clock.start();
    runEventsUntil([&clock, ms] { return clock.elapsed() >= ms; }, int(ms) + 1000);
    const double seconds = double(clock.elapsed()) / 1000.0;
    first->stop();
    second->stop();
    return seconds;
}

// Stops the device, waits for its worker to go in its thread and ends the thread.
void endDevice(std::shared_ptr<VisionDevice>& device, VisionWorker* worker, QThread& thread)
{
    bool stopped = false;
    device->stop([&stopped] { stopped = true; });
    runEventsUntil([&stopped] { return stopped; }, 20000);
    bool destroyed = false;
    QObject::connect(worker, &QObject::destroyed, [&destroyed] { destroyed = true; });
    device.reset();
    runEventsUntil([&destroyed] { return destroyed; }, 20000);
    thread.quit();
    thread.wait();
}

// Milliseconds per picture conversion of a frame of the type over one
// buffer as the capture fills it, over a few frames.
double conversionMs(const QString& type, const QByteArray& bytes, quint32 stride)
{
    const CaptureMode mode{type, QSize(1280, 720), 1, 60};
    QByteArray buffer = bytes;
    const int runs = 20;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < runs; ++i) {
        const VisionPlaneList planes = capturePlanes(type, mode.size, stride, reinterpret_cast<uchar*>(buffer.data()),
                                                     quint32(bytes.size()), quint32(buffer.size()));
        benchmark::DoNotOptimize(mediaFrame(type, mode.size, planes, nullptr).toImage());
    }
    return double(clock.nsecsElapsed()) / 1e6 / runs;
}

QByteArray jpegOf720p()
{
    cv::Mat picture(720, 1280, CV_8UC3);
    cv::randu(picture, 0, 255);
    std::vector<uchar> jpeg;
    cv::imencode(".jpg", picture, jpeg);
    return QByteArray(reinterpret_cast<const char*>(jpeg.data()), int(jpeg.size()));
}

} // namespace

// The fake USB camera: 1280 x 720 NV12 at 60 frames per second through the
// capture back end's worker and its device to a full-rate and a 5 frames per
// second subscriber for 3 s. Reports the delivered rates (goal: 60 and at
// most 5), the frames the worker dropped and the picture conversion time per
// frame of NV12, YUY2 and MJPG frames of that size.
static void BM_UsbCameraFrames(benchmark::State& state)
{
    ensureApplication();
    registerVisionMetaTypes();
    const qint64 runMs = 3000;
    double fullRate = 0, limitedRate = 0, dropped = 0;
    for (auto _ : state) {
        auto backend = std::make_shared<FakeCaptureBackend>();
        backend->addCamera(FakeCaptureBackend::camera("usb-bench", "Bench", "NV12", QSize(1280, 720), 60));
        QThread thread;
        thread.start();
        auto* worker = new RTVisionWorker(std::make_shared<RTVisionAPI>(backend),
                                          {{"id", "usb-bench"}, {"name", "Bench"}});
        auto device = std::make_shared<VisionDevice>(worker, &thread);
        if (!startDevice(*device)) {
            state.SkipWithError("the camera did not start");
            break;
        }
        int full = 0, limited = 0;
        auto all = device->streamMode(0, 60, 0, 0, 0, [&](VisionFrame) { ++full; }, {});
        auto five = device->streamMode(0, 60, 0, 0, 5, [&](VisionFrame) { ++limited; }, {});
        const double seconds = runSubscribed(all, five, runMs);
        fullRate = full / seconds;
        limitedRate = limited / seconds;
        dropped = worker->droppedFrames();
        endDevice(device, worker, thread);
    }
    const int pixels = 1280 * 720;
    state.counters["full_fps"] = fullRate;
    state.counters["limited_fps"] = limitedRate;
    state.counters["dropped_frames"] = dropped;
    state.counters["nv12_ms_per_frame"] = conversionMs("NV12", QByteArray(pixels * 3 / 2, char(90)), 1280);
    state.counters["yuy2_ms_per_frame"] = conversionMs("YUY2", QByteArray(pixels * 2, char(90)), 2560);
    state.counters["mjpg_ms_per_frame"] = conversionMs("MJPG", jpegOf720p(), 0);
}
BENCHMARK(BM_UsbCameraFrames)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// A 1280 x 720 MJPEG camera at 30 frames per second (the fake camera on the
// loopback address) through the network worker and its device to two
// subscribers, one at full rate that decodes every frame it gets and one at
// 5 frames per second, for 3 s. Reports the delivered rates (goal: 30 and at
// most 5), the frames the worker dropped, the JPEG decode time per frame and
// the bandwidth the worker's metric recorded.
static void BM_CameraFrames(benchmark::State& state)
{
    ensureApplication();
    FakeMjpegCamera camera;
    FakeMjpegCamera::Stream stream;
    stream.size = QSize(1280, 720);
    stream.frameIntervalMs = 33;
    camera.setStream("/video", stream);
    const qint64 runMs = 3000;
    double fullRate = 0, limitedRate = 0, decodeMs = 0, dropped = 0, bandwidth = 0;
    for (auto _ : state) {
        auto statistics = std::make_shared<statistics::TimeStatistics>();
        QThread thread;
        thread.start();
        auto* worker = new HTTPVisionWorker(
            "HTTP:bench", "Bench", 20,
            HTTPVisionDeviceSource::CreateProbeGenerator(camera.url("/video"), "JPG", 30), statistics);
        auto device = std::make_shared<VisionDevice>(worker, &thread);
        if (!startDevice(*device)) {
            state.SkipWithError("the camera did not start");
            break;
        }
        int full = 0, limited = 0;
        qint64 decodeNs = 0;
        const qint64 from = QDateTime::currentMSecsSinceEpoch();
        auto all = device->streamMode(0, 30, 0, 0, 0, [&](VisionFrame frame) {
            QElapsedTimer decode;
            decode.start();
            benchmark::DoNotOptimize(frame.toImage());
            decodeNs += decode.nsecsElapsed();
            ++full;
        }, {});
        auto five = device->streamMode(0, 30, 0, 0, 5, [&](VisionFrame) { ++limited; }, {});
        const double seconds = runSubscribed(all, five, runMs);
        fullRate = full / seconds;
        limitedRate = limited / seconds;
        decodeMs = full ? double(decodeNs) / 1e6 / full : 0;
        dropped = worker->droppedFrames();
        const auto metrics = statistics->metrics();
        double bytes = 0;
        for (const auto& sample :
             metrics.isEmpty() ? QList<statistics::TimeSample>()
                               : statistics->MetricSelectBuckets(metrics.first(), from, from + qint64(seconds * 1000),
                                                                 statistics::UnitSecond))
            bytes += sample.value;
        bandwidth = bytes / seconds / (1024.0 * 1024.0);
        endDevice(device, worker, thread);
    }
    state.counters["full_fps"] = fullRate;
    state.counters["limited_fps"] = limitedRate;
    state.counters["dropped_frames"] = dropped;
    state.counters["decode_ms_per_frame"] = decodeMs;
    state.counters["bandwidth_MiB_per_s"] = bandwidth;
}
BENCHMARK(BM_CameraFrames)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
