#pragma once

#include "capture/CaptureBackend.h"
#include "values/VisionCameraSettings.h"

#include <QList>
#include <QMap>
#include <QMutex>
#include <QSize>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

class TaskQueue;

// The media-capture operations the USB camera worker and source call, over
// a capture back end (V4L2 and udev in the program, a fake in tests). Each
// operation is a work step that may fail and a completion that hands the
// result to the caller's callback, run at once on the calling thread
// (RT_runNow) or, for the device list, queued on the back end's enumeration
// queue with its completion on the queue's owning thread (the GUI thread).
// A failure never reaches a caller as an exception: it is the completion's
// failed flag, and the callback is still called.
//
// The stream registry (one per API; the program has one API) holds each
// running stream under (device id, mode index), guarded by one mutex that
// is never held across a platform call.
class RTVisionAPI
{
public:
    using Entry = QMap<QString, QVariant>;
    using EntryList = QList<Entry>;
    using Work = std::function<void()>;
    using Completion = std::function<void(bool failed, quint32 elapsedMs)>;
    // (frame number, media subtype, frame size, planes, holder); the receiver
    // frees the holder with RT_freeFrame exactly once.
    using FrameCallback = std::function<void(quint32, QString, QSize, VisionPlaneList, void*)>;

    // The queue defaults to the program's shared one (globalTaskQueue).
    explicit RTVisionAPI(std::shared_ptr<CaptureBackend> backend, TaskQueue* queue = nullptr);
    // Stops the observers and every stream still registered.
    ~RTVisionAPI();
    RTVisionAPI(const RTVisionAPI&) = delete;
    RTVisionAPI& operator=(const RTVisionAPI&) = delete;

    static void RT_runNow(const Work& work, const Completion& completion);
    // Prepares the calling thread for platform calls; Linux needs nothing.
    static void RT_threadInit() {}
    static void RT_freeFrame(void* holder);

    // Maps with "id" and "name", one per distinct id.
    void RT_enumerateDevices(std::function<void(EntryList)> done);
    void RT_startDeviceObservers(CaptureBackend::DeviceEvent onChange);
    void RT_stopDeviceObservers();
    // Maps with "index", "frameSize", "mediaType" and "fps".
    void RT_enumerateModes(const QString& id, const std::function<void(EntryList)>& done);
    void RT_getStreamSettings(const QString& id, int mode, const std::function<void(VisionCameraSettings)>& done);
    void RT_setStreamSettings(const QString& id, int mode, const VisionCameraSettings& settings,
                              const std::function<void()>& done);
    // onEnded: the capture ended by itself (CaptureEndSink), from the stream's thread.
    void RT_startCapture(const QString& id, int mode, FrameCallback onFrame, const std::function<void()>& done,
                         CaptureEndSink onEnded = {});
    void RT_stopCapture(const QString& id, int mode, const std::function<void()>& done);

    // The registered stream's control handle; null when none is registered.
    std::shared_ptr<CaptureStream> RT_getVideoController(const QString& id, int mode) const;
    bool RT_isStreaming(const QString& id, int mode) const { return RT_getVideoController(id, mode) != nullptr; }

    // One control's entry: "name" alone for a control the camera lacks.
    static Entry RT_controlSetting(const QString& displayName, CaptureStream& stream, CameraControl control);
    // Applies the settings' entry for the key: "auto" first, then "value".
    static void RT_controlUpdate(const VisionCameraSettings& settings, const QString& key, CaptureStream& stream,
                                 CameraControl control);

private:
    struct StreamEntry;

    void RT_setStream(const QString& id, int mode, std::shared_ptr<StreamEntry> entry);
    std::shared_ptr<StreamEntry> RT_getStream(const QString& id, int mode) const;
    // Each control of the table in order, on the registered stream (none when none is).
    void forEachControl(const QString& id, int mode,
                        const std::function<void(CaptureStream&, const CameraControlName&)>& visit) const;

    std::shared_ptr<CaptureBackend> backend;
    TaskQueue& queue;
    std::unique_ptr<CaptureObserver> observer;
    mutable QMutex registryMutex;
    QMap<QString, QMap<int, std::shared_ptr<StreamEntry>>> registry;
};
