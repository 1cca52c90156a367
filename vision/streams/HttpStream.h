#pragma once

#include "streams/CalibratedStream.h"

namespace Vision {

// The stream of a network camera. It owns its camera: setTarget creates (or
// revives) the camera in the network source, and the stream removes it
// again when it gives the device up. Pause keeps the mode, so resume
// subscribes again at once.
class HttpStream : public CalibratedStream
{
    Q_OBJECT
public:
    static constexpr float defaultRate = 15;

    HttpStream(CameraReproject* lensModel, CameraCap& service, QObject* parent = nullptr);
    ~HttpStream() override;

    void setTarget(const CameraTarget& target) override;
    void startStream(const CameraTarget& target, float rate, ModesCallback onModes, SizeCallback onSize) override;
    void stopStream() override;
    void pauseStream() override;
    void resumeStream() override;
    void createControl(const CameraTarget&) override {}
    std::shared_ptr<VisionDevice> device() const override { return camera; }
    bool isCameraAvailable() const override { return deviceAvailable(); }
    QString stateName() const override { return deviceStateName(); }
    void setPollingInterval(float fps) override;

private:
    void initVisionDevice(const CameraTarget& target, float rate, SizeCallback onSize);
    void startAccepted(ModeEntry* entry, float accepted, const CameraTarget& target, float rate,
                       const SizeCallback& onSize);
    void endCapture();

    std::shared_ptr<VisionStreamer> subscription;
};

} // namespace Vision
