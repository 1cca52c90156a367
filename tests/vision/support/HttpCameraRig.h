#pragma once

#include "cameras/VisionDevice.h"
#include "workers/HTTPVisionWorker.h"

#include <QThread>

#include <atomic>

#include <memory>

// A network camera's device and worker made by hand, as the network source
// makes them, with a capture thread of their own: the probe of the address,
// the camera's format "JPG" and rate. The rig stops the device, lets it go
// and waits for the worker's deletion in the capture thread before it ends
// the thread. Waits process the test thread's events (the device lives there).
class HttpCameraRig
{
public:
    static constexpr int waitMs = 20000; // generous: sanitizer builds on a busy machine

    explicit HttpCameraRig(const QString& address, float rate = 30, int downloadLimitMb = 20);
    ~HttpCameraRig();
    HttpCameraRig(const HttpCameraRig&) = delete;
    HttpCameraRig& operator=(const HttpCameraRig&) = delete;

    // Starts the device and waits until it runs; the modes, or null when it did not start.
    ModeList* startAndWait();
    // Stops the device and waits for it to be idle.
    bool stopAndWait();
    // Stops the device, lets it go and waits until device and worker are destroyed.
    bool release();

    std::shared_ptr<VisionDevice> device;
    HTTPVisionWorker* worker;
    QThread thread;
    std::atomic<bool> deviceDestroyed{false};
    std::atomic<bool> workerDestroyed{false}; // set in the capture thread
};
