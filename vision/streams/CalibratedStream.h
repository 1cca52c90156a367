#pragma once

#include "base/Cancellable.h"
#include "base/TaskQueue.h"
#include "device/SensorModes.h"
#include "cameras/VisionDevice.h"
#include "streams/CameraTarget.h"
#include "streams/FrameProcessing.h"
#include "streams/StreamConfig.h"
#include "values/ModeInfo.h"

#include <QList>
#include <QMetaObject>
#include <QImage>
#include <QObject>
#include <QSize>

#include <functional>
#include <memory>
#include <optional>

class CameraCap;
class CameraReproject;
class ModeEntry;
class ModeList;
class VisionControl;
struct UserDeviceCameraAlignment;

namespace Vision {

// The live connection between the stream player and one camera: it opens
// the camera's device for a target, chooses the capture mode, subscribes to
// its frames, confirms the connection on the first frame, holds the camera's
// control set, and pauses, resumes and stops the capture. GUI thread only.
//
// Every start makes a new start token; pause and stop cancel it, and every
// handler of that start (mode continuation, frames, end of subscription)
// then does nothing. Handlers hold a guarded pointer to the stream, so none
// keeps it alive and none reaches it once it is gone.
class CalibratedStream : public QObject
{
    Q_OBJECT
public:
    using ModesCallback = std::function<void(QList<ModeInfo>, int)>;
    // The frame size of the mode started, and where the camera's modes lie on its sensor.
    using SizeCallback = std::function<void(QSize, const SensorModes&)>;
    using ModeCallback = std::function<void(ModeList*, ModeEntry*, float)>;
    using StreamerCallback = std::function<void(std::shared_ptr<VisionStreamer>)>;

    CalibratedStream(CameraReproject* lensModel, CameraCap& service, QObject* parent = nullptr);
    ~CalibratedStream() override;

    // Set by the player; an empty one is skipped.
    std::function<void(VisionFrame)> onFrame; // an empty frame clears the picture
    std::function<void(QString, bool)> onConnectionState;
    std::function<void()> onDisconnected;
    std::function<void(bool)> onAvailableChanged;
    std::function<void(int)> onDeviceStateChanged;
    std::function<void(bool)> onStreamingChanged;
    std::function<void(StreamHealth)> onHealthChanged;

    virtual void setTarget(const CameraTarget& target);
    virtual void startStream(const CameraTarget& target, float rate, ModesCallback onModes, SizeCallback onSize) = 0;
    virtual void stopStream() = 0;
    virtual void pauseStream() = 0;
    virtual void resumeStream() = 0;
    virtual void createControl(const CameraTarget& target) = 0;
    virtual std::shared_ptr<VisionDevice> device() const { return {}; }
    virtual bool isCameraAvailable() const { return false; }
    virtual QString stateName() const { return {}; }
    virtual bool isDeviceStopped() const { return true; }
    virtual void setPollingInterval(float fps);

    // A second subscription to the device in the stream's mode choice, for
    // single captures after skipFrames warm-up frames.
    void DeviceStream(int skipFrames, int frameCount, float fps, StreamerCallback onStreamer,
                      VisionDevice::FrameCallback onFrame, VisionDevice::StopCallback onFinished);
    void killStream();

    // The entry for a wanted size, format and rate: the first of that size
    // (and format), else the largest of the format, else the largest of all;
    // the rate nearest the wanted one (1 when none is wanted), 0 without entry.
    static ModeEntry* chooseMode(const ModeList& modes, const std::optional<QSize>& resolution,
                                 const std::optional<QString>& format, const std::optional<float>& fps, float* rate);
    // 1000 / fps truncated above 0.1 per second, else 0.
    static int pollingIntervalMs(float fps);

    std::shared_ptr<VisionControl> control() const { return controlSet; }
    bool isStreaming() const { return streaming; }
    QSize frameSize() const { return firstFrameSize; }
    ModeEntry* currentMode() const { return mode; }
    float currentRate() const { return rate; }
    const CameraTarget& target() const { return wanted; }
    const CameraTarget& activeTarget() const { return active; }
    const StreamConfig& config() const { return canvas; }
    void setConfig(const StreamConfig& config);
    CameraReproject* lensModel() const { return lens; }
    double scale() const { return outputScale; }
    void setOutputScale(double scale) { outputScale = scale; }
    // The alignment the processing applies, with its mount type (1 overhead, 2 head).
    void setAlignment(std::shared_ptr<UserDeviceCameraAlignment> record, int kind);
    // Drops the record; the mount type stays.
    void clearAlignment();
    const std::shared_ptr<UserDeviceCameraAlignment>& alignment() const { return alignmentRecord; }
    int alignmentKind() const { return mountKind; }
    // The screen pixel density the player's previews are drawn at.
    void setDevicePixelRatio(double ratio) { pixelRatio = ratio; }
    double devicePixelRatio() const { return pixelRatio; }
    // Set by the player when this stream started for the device it used
    // before; a source edit in a wizard clears it.
    void setSameDeviceMark(bool on) { sameDevice = on; }
    bool hasSameDeviceMark() const { return sameDevice; }

    // Frame processing. The synchronous forms work on a lens copy of their
    // own; the asynchronous ones post one job to the stream's queue, working
    // on what the stream holds when they are called, and hand the result to
    // the callback on this thread unless the returned Cancellable has been
    // cancelled. An empty callback queues nothing.
    using ImageCallback = std::function<void(QImage)>;
    using MatrixCallback = std::function<void(cv::Mat)>;
    QImage undistort(const VisionFrame& frame);
    cv::Mat undistortLuma(const VisionFrame& frame);
    QImage align(const VisionFrame& frame);
    cv::Mat alignLuma(const VisionFrame& frame);
    // In pixels of the canvas align produces.
    std::optional<QPointF> imageCentreOnCanvas() const;
    Cancellable undistortAsync(const VisionFrame& frame, ImageCallback callback);
    Cancellable undistortLumaAsync(const VisionFrame& frame, MatrixCallback callback);
    Cancellable alignAsync(const VisionFrame& frame, ImageCallback callback);
    Cancellable alignLumaAsync(const VisionFrame& frame, MatrixCallback callback);
    // No callback for a frame without a picture.
    Cancellable previewImageAsync(const VisionFrame& frame, QSize size, ImageCallback callback,
                                  Qt::TransformationMode mode = Qt::SmoothTransformation);
    bool isProcessingIdle() const { return queue.isIdle(); }
    // A job of the caller's own on the stream's queue, working on what the
    // stream holds now (its lens copy, canvas, alignment). The callback runs
    // on this thread with the work's result (empty when the work threw) and
    // always runs unless the stream is destroyed first.
    using ProcessingWork = std::function<std::any(const FrameProcessing&)>;
    void processAsync(ProcessingWork work, std::function<void(std::any)> callback);

signals:
    void controlEstablished();
    void controlDestroyed();
    void connectionEstablished(QSize resolution);

protected:
    void startDeviceMode(const CameraTarget& target, ModeCallback onMode);
    void startDeviceMode(std::optional<QSize> resolution, std::optional<QString> format, std::optional<float> fps,
                         ModeCallback onMode);
    // The frame handler of every subscription: drops the frames of a
    // cancelled start; the first frame confirms the connection.
    void promiseFrame(const VisionFrame& frame, const Cancellable& token);
    // Subscribes to entry at rate with the token's handlers; onEnded runs
    // (token not cancelled) when the subscription ends by itself.
    std::shared_ptr<VisionStreamer> subscribe(ModeEntry* entry, float rate, const Cancellable& token,
                                              std::function<void()> onEnded);
    // Records the chosen mode of a start.
    void acceptMode(ModeEntry* entry, float accepted, const CameraTarget& target, float requested);
    void initializeControls(std::shared_ptr<VisionControl> control);
    void destroyControl();
    // Translated in the context "camera connection state".
    void setConnectionState(const char* text, bool connected = false);
    void clearFrame();
    void clearMode();
    void dropSubscription(std::shared_ptr<VisionStreamer>& subscription);
    void dropDevice();
    // The kinds' answers about the device they hold.
    bool deviceAvailable() const;
    QString deviceStateName() const;
    void connectDeviceSignals(const std::shared_ptr<VisionDevice>& device);
    void disconnectDeviceSignals();

private:
    // What a job posted now works on; ownLens gives it a lens copy no job shares.
    FrameProcessing processing(bool ownLens);
    // The lens copy the jobs share, replaced when the model has changed since.
    std::shared_ptr<CameraReproject> jobLens();
    template <typename Result, typename Work>
    Cancellable post(Work work, std::function<void(Result)> callback);

protected:

    CameraCap& service;
    CameraReproject* lens;
    StreamConfig canvas;
    std::array<double, 4> fillColour;
    CameraTarget wanted;
    bool streaming = false;
    QSize firstFrameSize{0, 0};
    CameraTarget active;
    ModeEntry* mode = nullptr;
    float rate = 0;
    float requestedRate = 0;
    Cancellable token;
    double outputScale = 1.0;
    TaskQueue queue;
    std::shared_ptr<VisionControl> controlSet;
    QList<QMetaObject::Connection> deviceConnections;
    std::shared_ptr<VisionDevice> camera;
    std::shared_ptr<UserDeviceCameraAlignment> alignmentRecord;
    int mountKind = 1;
    double pixelRatio = 1.0;
    bool sameDevice = false;
    std::shared_ptr<CameraReproject> jobLensCopy;
    std::unique_ptr<CameraReproject> jobLensSource; // what jobLensCopy was taken from
    // The jobs' aligned-picture tables, kept from frame to frame (the jobs run one at a time).
    std::shared_ptr<CanvasFrameMaps> jobMaps = std::make_shared<CanvasFrameMaps>();
};

} // namespace Vision
