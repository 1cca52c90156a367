#pragma once

#include "streams/CalibratedStream.h"

#include <atomic>
#include <memory>

class QTimer;

namespace Vision {

// The stream of a USB camera found in the camera service's source list. A
// start that has not reached its mode within startTimeoutMs stops the
// device. A stop gives the device up at once and stops it; the stopped flag
// turns true only when the device has really stopped (the stop's completion
// holds the flag, so it outlives the stream).
class UvcStream : public CalibratedStream
{
    Q_OBJECT
public:
    static constexpr int defaultStartTimeoutMs = 5000;

    UvcStream(CameraReproject* lensModel, CameraCap& service, QObject* parent = nullptr);
    ~UvcStream() override;

    void setTarget(const CameraTarget& target) override;
    void startStream(const CameraTarget& target, float rate, ModesCallback onModes, SizeCallback onSize) override;
    void stopStream() override;
    void pauseStream() override;
    void resumeStream() override;
    void createControl(const CameraTarget&) override {}
    std::shared_ptr<VisionDevice> device() const override { return camera; }
    bool isCameraAvailable() const override { return deviceAvailable(); }
    QString stateName() const override { return deviceStateName(); }
    bool isDeviceStopped() const override { return stopped->load(); }
    void setPollingInterval(float fps) override;

    void setStartTimeoutMs(int ms) { startTimeoutMs = ms; }
    bool isConnecting() const { return connecting; }

private:
    void initVisionDevice(const CameraTarget& target, float rate, ModesCallback onModes, SizeCallback onSize);
    void startAccepted(ModeList* modes, ModeEntry* entry, float accepted, const CameraTarget& target, float rate,
                       const ModesCallback& onModes, const SizeCallback& onSize);
    void endConnecting();
    void connectionTimedOut();

    std::shared_ptr<VisionStreamer> subscription;
    bool connecting = false;
    bool stopping = false;
    std::shared_ptr<std::atomic<bool>> stopped = std::make_shared<std::atomic<bool>>(true);
    QTimer* timer = nullptr;
    int startTimeoutMs = defaultStartTimeoutMs;
};

} // namespace Vision
