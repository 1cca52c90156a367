#include "capture/RTVisionAPI.h"

#include "base/TaskQueue.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QMutexLocker>
#include <QSet>

#include <atomic>
#include <utility>

// The registered stream and what its frames pass through: the caller's
// callback and the frame counter, touched only by the stream's thread.
struct RTVisionAPI::StreamEntry {
    std::shared_ptr<CaptureStream> stream;
};

namespace {

struct FrameRelay {
    RTVisionAPI::FrameCallback onFrame;
    quint32 counter = 0;

    void deliver(const QString& subtype, QSize size, const VisionPlaneList& planes, CaptureFrame* holder)
    {
        if (counter == 0) {
            qDebug().noquote() << "VISION_WINRT: frame: " << size.width() << size.height() << subtype;
            for (int i = 0; i < planes.size(); ++i)
                qDebug().noquote() << "VISION_WINRT: plane: " << i << planes[i].width << planes[i].height
                                   << planes[i].lineStep << planes[i].size;
        }
        if (onFrame)
            onFrame(counter, subtype, size, planes, holder);
        else
            delete holder;
        ++counter;
    }
};

} // namespace

RTVisionAPI::RTVisionAPI(std::shared_ptr<CaptureBackend> backend_, TaskQueue* queue_)
    : backend(std::move(backend_)), queue(queue_ ? *queue_ : globalTaskQueue())
{
}

RTVisionAPI::~RTVisionAPI()
{
    observer.reset();
    QMap<QString, QMap<int, std::shared_ptr<StreamEntry>>> left;
    {
        QMutexLocker lock(&registryMutex);
        left = std::exchange(registry, {});
    }
    for (const auto& modes : left)
        for (const auto& entry : modes)
            entry->stream->stop();
}

void RTVisionAPI::RT_runNow(const Work& work, const Completion& completion)
{
    QElapsedTimer clock;
    clock.start();
    bool failed = false;
    try {
        work();
    } catch (const CaptureError& error) {
        qDebug().noquote() << "VISION_WINRT: platform error" << error.logText();
        failed = true;
    } catch (...) {
        failed = true;
    }
    const auto elapsed = quint32(clock.elapsed());
    try {
        completion(failed, elapsed);
    } catch (...) {
    }
}

void RTVisionAPI::RT_freeFrame(void* holder)
{
    delete static_cast<CaptureFrame*>(holder);
}

void RTVisionAPI::RT_enumerateDevices(std::function<void(EntryList)> done)
{
    queue.enqueue(
        [platform = backend]() -> std::any {
            EntryList entries;
            QSet<QString> seen;
            for (const CaptureDevice& device : platform->devices()) {
                if (seen.contains(device.id))
                    continue;
                seen.insert(device.id);
                entries.append({{QStringLiteral("id"), device.id}, {QStringLiteral("name"), device.name}});
            }
            return entries;
        },
        [done = std::move(done)](std::any result, bool, quint32) {
            if (done)
                done(result.has_value() ? std::any_cast<EntryList>(result) : EntryList());
        });
}

void RTVisionAPI::RT_startDeviceObservers(CaptureBackend::DeviceEvent onChange)
{
    // A watcher still running is stopped (its thread joined) before the new one starts.
    observer.reset();
    observer = backend->watchDevices(std::move(onChange));
}

void RTVisionAPI::RT_stopDeviceObservers()
{
    if (!observer) {
        qDebug() << "VISION_WINRT: double stop of device observers";
        return;
    }
    observer.reset();
}

void RTVisionAPI::RT_enumerateModes(const QString& id, const std::function<void(EntryList)>& done)
{
    EntryList entries;
    RT_runNow(
        [&] {
            const QList<CaptureMode> modes = backend->modes(id);
            for (int i = 0; i < modes.size(); ++i) {
                Entry entry{{QStringLiteral("index"), i},
                            {QStringLiteral("frameSize"), modes[i].size},
                            {QStringLiteral("mediaType"), modes[i].mediaType},
                            {QStringLiteral("fps"), modes[i].fps()}};
                if (const std::optional<SensorWindow>& window = modes[i].window) {
                    entry.insert(QStringLiteral("sensorCrop"), window->crop);
                    entry.insert(QStringLiteral("pixelAspect"), window->pixelAspect);
                }
                entries.append(entry);
            }
        },
        [&](bool, quint32) {
            if (done)
                done(entries);
        });
}

RTVisionAPI::Entry RTVisionAPI::RT_controlSetting(const QString& displayName, CaptureStream& stream,
                                                  CameraControl control)
{
    Entry entry{{QStringLiteral("name"), displayName}};
    try {
        const ControlState state = stream.readControl(control);
        if (!state.present)
            return entry;
        entry.insert(QStringLiteral("has_value"), state.supported);
        entry.insert(QStringLiteral("has_auto"), state.hasAuto);
        entry.insert(QStringLiteral("default"), state.defaultValue);
        entry.insert(QStringLiteral("min"), state.minimum);
        entry.insert(QStringLiteral("max"), state.maximum);
        entry.insert(QStringLiteral("step"), state.step);
        if (state.supported)
            entry.insert(QStringLiteral("value"), state.value);
        if (state.hasAuto)
            entry.insert(QStringLiteral("auto"), state.autoOn);
    } catch (const CaptureError& error) {
        qWarning().noquote() << "[WinRT] RT_controlSetting: failed for" << displayName << error.logText();
    }
    return entry;
}

void RTVisionAPI::RT_controlUpdate(const VisionCameraSettings& settings, const QString& key, CaptureStream& stream,
                                   CameraControl control)
{
    const auto found = settings.constFind(key);
    if (found == settings.constEnd())
        return;
    const auto& wanted = found.value();
    try {
        const ControlState state = stream.readControl(control);
        if (!state.present || !state.supported)
            return;
        if (wanted.contains(QStringLiteral("auto")) && state.hasAuto)
            stream.setControlAuto(control, wanted.value(QStringLiteral("auto")).toBool());
        if (wanted.contains(QStringLiteral("value")))
            stream.setControlValue(control, wanted.value(QStringLiteral("value")).toDouble());
    } catch (const CaptureError& error) {
        qWarning().noquote() << "[WinRT] RT_controlUpdate: failed for" << key << error.logText();
    }
}

void RTVisionAPI::forEachControl(const QString& id, int mode,
                                 const std::function<void(CaptureStream&, const CameraControlName&)>& visit) const
{
    const auto stream = RT_getVideoController(id, mode);
    if (!stream)
        return; // not streaming: nothing read, nothing written
    for (const CameraControlName& control : cameraControls())
        visit(*stream, control);
}

void RTVisionAPI::RT_getStreamSettings(const QString& id, int mode,
                                       const std::function<void(VisionCameraSettings)>& done)
{
    VisionCameraSettings settings;
    RT_runNow(
        [&] {
            forEachControl(id, mode, [&settings](CaptureStream& stream, const CameraControlName& control) {
                settings.insert(QString::fromLatin1(control.key),
                                RT_controlSetting(QString::fromLatin1(control.displayName), stream, control.control));
            });
        },
        [&](bool, quint32) {
            if (done)
                done(settings);
        });
}

void RTVisionAPI::RT_setStreamSettings(const QString& id, int mode, const VisionCameraSettings& settings,
                                       const std::function<void()>& done)
{
    RT_runNow(
        [&] {
            forEachControl(id, mode, [&settings](CaptureStream& stream, const CameraControlName& control) {
                RT_controlUpdate(settings, QString::fromLatin1(control.key), stream, control.control);
            });
        },
        [&](bool, quint32) {
            if (done)
                done();
        });
}

void RTVisionAPI::RT_startCapture(const QString& id, int mode, FrameCallback onFrame,
                                  const std::function<void()>& done, CaptureEndSink onEnded)
{
    if (RT_getStream(id, mode)) {
        // A second stream of a running mode would hold the camera out of reach of any stop.
        qDebug().noquote() << "VISION_WINRT: stream start refused, already streaming" << id << mode;
        if (done)
            done();
        return;
    }
    RT_runNow(
        [&] {
            auto relay = std::make_shared<FrameRelay>();
            relay->onFrame = std::move(onFrame);
            auto entry = std::make_shared<StreamEntry>();
            entry->stream = backend->open(
                id, mode,
                [relay](const QString& subtype, QSize size, const VisionPlaneList& planes, CaptureFrame* holder) {
                    relay->deliver(subtype, size, planes, holder);
                },
                [onEnded = std::move(onEnded), id, mode](const QString& why) {
                    qDebug().noquote() << "VISION_WINRT: capture of" << id << mode << "ended:" << why;
                    if (onEnded)
                        onEnded(why);
                });
            RT_setStream(id, mode, std::move(entry));
        },
        [&](bool failed, quint32 elapsed) {
            qDebug().noquote() << "VISION_WINRT: stream start " << (failed ? "failed" : "success") << elapsed << "ms";
            if (done)
                done();
        });
}

void RTVisionAPI::RT_stopCapture(const QString& id, int mode, const std::function<void()>& done)
{
    const auto entry = RT_getStream(id, mode);
    if (!entry) {
        qDebug().noquote() << "VISION_WINRT: could not find stop stream " << id << mode;
        if (done)
            done();
        return;
    }
    RT_runNow([&] { entry->stream->stop(); },
              [&](bool, quint32 elapsed) {
                  RT_setStream(id, mode, nullptr);
                  qDebug().noquote() << "VISION_WINRT: stream stop took " << elapsed << "ms";
                  if (done)
                      done();
              });
}

void RTVisionAPI::RT_setStream(const QString& id, int mode, std::shared_ptr<StreamEntry> entry)
{
    std::shared_ptr<StreamEntry> removed; // released after the lock: its stream may unmap
    QMutexLocker lock(&registryMutex);
    if (entry) {
        registry[id].insert(mode, std::move(entry));
        return;
    }
    auto modes = registry.find(id);
    if (modes == registry.end())
        return;
    removed = modes->take(mode);
    if (modes->isEmpty())
        registry.erase(modes);
}

std::shared_ptr<RTVisionAPI::StreamEntry> RTVisionAPI::RT_getStream(const QString& id, int mode) const
{
    QMutexLocker lock(&registryMutex);
    return registry.value(id).value(mode);
}

std::shared_ptr<CaptureStream> RTVisionAPI::RT_getVideoController(const QString& id, int mode) const
{
    const auto entry = RT_getStream(id, mode);
    return entry ? entry->stream : nullptr;
}
