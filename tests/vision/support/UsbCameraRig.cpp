#include "UsbCameraRig.h"

#include "cameras/VisionDevice.h"
#include "cameras/VisionMetaTypes.h"
#include "capture/RTVisionAPI.h"
#include "sources/RTVisionDeviceSource.h"

#include <QTest>

UsbCameraRig::UsbCameraRig(const QList<FakeCaptureBackend::Camera>& cameras)
{
    registerVisionMetaTypes();
    for (const auto& camera : cameras)
        backend->addCamera(camera);
    service.setUsbSourceFactory(
        [backend = backend](UsbCapture) { return new RTVisionDeviceSource(std::make_shared<RTVisionAPI>(backend)); });
    service.setUseWinRT(1);
    service.Init();
    listed = QTest::qWaitFor(
        [&] {
            for (const auto& camera : cameras)
                if (!device(camera.id))
                    return false;
            return true;
        },
        waitMs);
}

UsbCameraRig::~UsbCameraRig()
{
    service.Shutdown();
}

std::shared_ptr<VisionDevice> UsbCameraRig::device(const QString& id) const
{
    return const_cast<CameraCap&>(service).sources().FindDeviceId(id, false);
}

std::shared_ptr<VisionStreamer> UsbCameraRig::streamUntilFrame(const std::shared_ptr<VisionDevice>& device)
{
    bool started = false;
    device->start([&started](ModeList*) { started = true; });
    if (!QTest::qWaitFor([&started] { return started; }, waitMs))
        return {};
    auto frames = std::make_shared<int>(0);
    auto streamer = device->streamMode(0, 30, 0, 0, 0, [frames](VisionFrame) { ++*frames; }, {});
    if (!QTest::qWaitFor([frames] { return *frames > 0; }, waitMs))
        return {};
    return streamer;
}
