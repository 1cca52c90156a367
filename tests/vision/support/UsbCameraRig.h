#pragma once

#include "service/CameraCap.h"

#include "FakeCaptureBackend.h"

#include <memory>

// A camera service whose USB source is the media-capture source over a
// FakeCaptureBackend, with the network source beside it. The cameras given
// are listed before the constructor returns; waits process the test thread's
// events (devices live there).
class UsbCameraRig
{
public:
    static constexpr int waitMs = 10000; // generous: sanitizer builds on a busy machine

    explicit UsbCameraRig(const QList<FakeCaptureBackend::Camera>& cameras);
    ~UsbCameraRig();
    UsbCameraRig(const UsbCameraRig&) = delete;
    UsbCameraRig& operator=(const UsbCameraRig&) = delete;

    std::shared_ptr<VisionDevice> device(const QString& id) const;
    // Starts the device and subscribes to entry 0 until its first frame; the
    // subscription, or an empty pointer when no frame came.
    std::shared_ptr<VisionStreamer> streamUntilFrame(const std::shared_ptr<VisionDevice>& device);

    std::shared_ptr<FakeCaptureBackend> backend = std::make_shared<FakeCaptureBackend>();
    CameraCap service;
    bool listed = false; // every camera given has its device
};
