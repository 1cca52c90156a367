// The camera overlay's image work: one 1920 x 1080 frame projected with its
// weight mask onto the 8192 x 5120 raster of an 800 x 500 mm bed at the
// default maximum size (DPM 10240), the whole raster and cropped to the
// camera's view; the composition of two overlapping 4096 x 4096 layers; and
// one "Update Overlay" of the cameras dock in the main window with two aligned
// cameras on the fake USB capture back end, from the request to the canvas's
// placement of the background bitmap.
//
// Release build, 15 cores at 2.4 GHz, load average 2.3 (00:19 UTC, 31 Dec 2026):
//   BM_OverlayProjectionWholeRaster     75.3 ms
//   BM_OverlayProjectionCropped         40.8 ms
//   BM_CompositeTwoOverlappingLayers     244 ms
//   BM_UpdateOverlayTwoCameras          87.5 ms wall (67.9 ms CPU on the GUI thread); the two
//     1280 x 960 cameras at 60 frames a second compose into 2560 x 961 pixels at DPM 6400,
//     the wait for each camera's next frame included.
#include "camera/overlay/CompositeOverlay.h"
#include "camera/overlay/OverlayProjection.h"
#include "image/ImageAllocationLimit.h"

#include "BenchApplication.h"
#include "FakeCaptureBackend.h"
#include "SyntheticCameraScene.h"
#include "app/MainWindowTestAccess.h"
#include "app/camera/overlay/OverlayRecords.h"

#include "AppStartupRecord.h"
#include "camera/dock/DeviceCameraControls.h"
#include "camera/dock/MultiCameraWidget.h"
#include "canvas/EditWindow.h"
#include "capture/RTVisionAPI.h"
#include "cutsettings/LayerTables.h"
#include "device/CameraTypes.h"
#include "device/UserDevice.h"
#include "device/UserDeviceCamera.h"
#include "device/UserDeviceCameraCalibration.h"
#include "devices/DeviceController.h"
#include "laser/transport/Connection.h"
#include "machinehead/ToolModel.h"
#include "mainwindow/MainWindow.h"
#include "player/StreamPlayer.h"
#include "prefs/Preferences.h"
#include "service/CameraCap.h"
#include "sources/RTVisionDeviceSource.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QThread>

#include <opencv2/core.hpp>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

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

// Serves events until the condition holds; false after timeoutMs.
bool serveUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

constexpr int overlayFrameWidth = 1280;
constexpr int overlayFrameHeight = 960;

// An overhead USB camera with a plain lens that sees one half of a 400 x 300
// mm bed (left: x from 0, right: from 200) at 6400 dots per metre.
std::shared_ptr<UserDeviceCamera> halfBedCamera(const QString& id, double left)
{
    auto camera = std::make_shared<UserDeviceCamera>();
    camera->setCameraType(CameraUsb);
    camera->setMountType(MountOverhead);
    camera->setDisplayName(id);
    camera->setGUID(id + QStringLiteral("-guid"));
    camera->setLastCamera(id, id);
    auto lens = std::make_shared<UserDeviceCameraCalibration>();
    lens->setCalibrationName(QStringLiteral("Plain"));
    lens->setCameraSize(QSize(overlayFrameWidth, overlayFrameHeight));
    lens->setCameraMatrix({1000, 0, 0, 0, 1000, 0, 640, 480, 1});
    lens->setDistortionMatrix({0, 0, 0, 0, 0});
    lens->updateValid();
    camera->addCalibration(lens);
    camera->setSelectedCalibrationName(QStringLiteral("Plain"));
    // Pixels to workspace millimetres, y up the bed: 200 x 150 mm of the half, centred on it.
    const double mmPerPixel = 200.0 / overlayFrameWidth;
    const cv::Matx33d projection(mmPerPixel, 0, left, 0, -mmPerPixel, 225, 0, 0, 1);
    camera->ImageAlignments = {
        alignmentRecord(projection, 1000.0 / mmPerPixel, cv::Size(overlayFrameWidth, overlayFrameHeight))};
    camera->setSelectedAlignmentName(camera->ImageAlignments.first()->AlignmentName);
    camera->json.insert(QStringLiteral("OverlayInclude"), true);
    return camera;
}

void BM_UpdateOverlayTwoCameras(benchmark::State& state)
{
    ensureApplication();
    QStandardPaths::setTestModeEnabled(true); // the dock stores overlay settings
    setImageAllocationLimit(programImageAllocationLimitMb);
    resetAppStartupRecord();
    toolModel().connectSignals();
    resetLayerTables();
    auto prefs = std::make_unique<Preferences>();
    setGlobalPreferences(prefs.get());
    auto backend = std::make_shared<FakeCaptureBackend>();
    const QSize frame(overlayFrameWidth, overlayFrameHeight);
    for (const QString& id : {QStringLiteral("usb-left"), QStringLiteral("usb-right")})
        backend->addCamera(FakeCaptureBackend::camera(id, id, QStringLiteral("NV12"), frame, 60));
    cv::Mat picture(overlayFrameHeight, overlayFrameWidth, CV_8UC1);
    cv::randu(picture, 0, 255);
    backend->setFrameMaker(SyntheticCameraScene::framesOf(picture));
    cameraService().setUsbSourceFactory([backend](UsbCapture) {
        return new RTVisionDeviceSource(std::make_shared<RTVisionAPI>(backend));
    });
    auto* device = new UserDevice;
    device->Name = QStringLiteral("GRBL");
    device->ConnectionKind = static_cast<int>(ConnectionKind::Serial); // never connected here
    device->DisplayName = QStringLiteral("Bench");
    device->GUID = QStringLiteral("bench-id");
    device->Width = 400.0f;
    device->Height = 300.0f;
    device->Cameras = {halfBedCamera(QStringLiteral("usb-left"), 0.0), halfBedCamera(QStringLiteral("usb-right"), 200.0)};
    prefs->DeviceList.append(device);
    {
        auto window = std::make_unique<MainWindow>();
        window->resize(1600, 1000);
        window->show();
        appStartupRecord().device = device;
        windowParts(*window).devices().selectDevice(device, QString(), false);
        MultiCameraWidget& dock = *windowParts(*window).camerasDock();
        dock.show();
        dock.raise();
        const bool ready = serveUntil(
            [&] {
                return dock.includedOverlayPanels().size() == 2 && dock.overlayUpdateDpm() > 0;
            },
            30000);
        EditWindow& canvas = *window->canvas();
        bool placed = false;
        QObject::connect(&canvas, &EditWindow::backgroundOverlayChanged, &canvas, [&](bool present) {
            placed = placed || present;
        });
        if (!ready) {
            state.SkipWithError("the two cameras did not become ready");
        } else {
            for (auto _ : state) {
                canvas.clearBackgroundOverlay();
                placed = false;
                QElapsedTimer timer;
                timer.start();
                dock.UpdateOverlay();
                if (!serveUntil([&] { return placed; }, 30000)) {
                    state.SkipWithError("no overlay was placed");
                    break;
                }
                state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
            }
            state.counters["dpm"] = dock.overlayUpdateDpm();
        }
        window.reset(); // the panels and the camera service go with it
    }
    cameraService().setUsbSourceFactory({});
    setGlobalPreferences(nullptr);
    resetAppStartupRecord();
}

} // namespace

BENCHMARK(BM_OverlayProjectionWholeRaster)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_OverlayProjectionCropped)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_CompositeTwoOverlappingLayers)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_UpdateOverlayTwoCameras)->Unit(benchmark::kMillisecond)->UseManualTime()->MeasureProcessCPUTime()->Iterations(20);
