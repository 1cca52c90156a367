#pragma once

#include "frames/VisionFrame.h"
#include "modes/ModeList.h"
#include "values/StreamHealth.h"
#include "values/VisionCameraSettings.h"

#include <QMutex>
#include <QObject>

#include <memory>

// A capture worker: talks to one camera in its source's capture thread and
// turns what the camera delivers into frames. Its device drives it only by
// queued invocations of its slots by name ("start", "cancelStart", "stop",
// "destroy", "startMode", "stopMode", "accepted", "requestSettings",
// "updateSettings", "setPollingInterval") and hears from it only through its
// queued signals.
//
// The contract: `start` ends with `started` (the worker owns the list and
// keeps it until it is destroyed); a start given up by `cancelStart` before
// `started` ends with `finished`; `stop` ends with `finished` once no frame
// is outstanding; at most frameLimit frames are in flight, a newer one is
// dropped and counted, and each emitted frame comes back through `accepted`
// with its accept token when its last holder lets go. A worker that sees its
// camera stop answering, or stops itself for what the camera sent, says so
// with `healthChanged` (a StreamHealth) before anything else of it.
class VisionWorker : public QObject
{
    Q_OBJECT
public:
    static constexpr int frameLimit = 2;

    // Hands a frame's accept token back to its worker from any thread, also
    // after the worker is gone (then nothing happens).
    class FrameReturn
    {
    public:
        explicit FrameReturn(VisionWorker* worker) : worker(worker) {}
        void accepted(void* token);
        void detach();

    private:
        QMutex mutex;
        VisionWorker* worker;
    };

    explicit VisionWorker(QObject* parent = nullptr);
    ~VisionWorker() override;

    virtual bool isAvailable() const = 0;
    // Set by the worker's source as its camera comes and goes.
    virtual void setAvailable(bool on) = 0;
    // The mode whose hardware settings are cached; -1 without hardware controls.
    virtual int activeMode() const { return -1; }
    virtual VisionCameraSettings modeSettings(int mode) const;

    std::shared_ptr<FrameReturn> frameReturn() const { return returner; }
    int outstandingFrames() const { return outstanding.load(); }
    int droppedFrames() const { return dropped.load(); }

signals:
    void started(ModeList* modes);
    void cameraSettings(VisionCameraSettings settings);
    void frameReady(int mode, VisionFrame frame);
    void finished();
    void healthChanged(int health);

public slots:
    virtual void startMode(int mode) = 0;
    virtual void stopMode(int mode) = 0;
    virtual void accepted(void* token);
    virtual void requestSettings() = 0;
    virtual void updateSettings(VisionCameraSettings settings);
    virtual void setPollingInterval(int msecs);

protected slots:
    virtual void start() = 0;
    virtual void cancelStart() {}
    virtual void stop() = 0;
    virtual void destroy();

protected:
    // Emits frameReady while fewer than frameLimit frames are outstanding;
    // otherwise drops the frame and counts it. False when dropped.
    bool emitFrame(int mode, const VisionFrame& frame);
    // Emits healthChanged when the health differs from the last one told.
    void reportHealth(StreamHealth health);
    StreamHealth health() const { return currentHealth; }
    // Stops handing tokens back to this worker; derived destructors call it first.
    void detachFrameReturn() { returner->detach(); }

    std::atomic<int> outstanding{0};
    std::atomic<int> dropped{0};

private:
    std::shared_ptr<FrameReturn> returner;
    StreamHealth currentHealth = StreamHealth::Live;
};
