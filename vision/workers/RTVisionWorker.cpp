#include "workers/RTVisionWorker.h"

#include "frames/MediaFrameConverters.h"
#include "workers/StallWatch.h"
#include "workers/StreamRestart.h"

#include <QDebug>
#include <QMutexLocker>

#include <utility>

namespace {

// A frame on its way to the worker's thread: when the queued call is
// dropped (the worker went first), the buffer still goes back.
class PendingFrame
{
public:
    explicit PendingFrame(void* holder) : holder(holder) {}
    ~PendingFrame() { RTVisionAPI::RT_freeFrame(holder); }
    PendingFrame(const PendingFrame&) = delete;
    PendingFrame& operator=(const PendingFrame&) = delete;
    void* take() { return std::exchange(holder, nullptr); }

private:
    void* holder;
};

} // namespace

RTVisionWorker::RTVisionWorker(std::shared_ptr<RTVisionAPI> api_, const QMap<QString, QVariant>& entry_)
    : api(std::move(api_)), entry(entry_), id(entry_.value(QStringLiteral("id")).toString()),
      name(entry_.value(QStringLiteral("name")).toString()), stallWatch(new StallWatch(this)),
      restart(new StreamRestart(this))
{
    connect(stallWatch, &StallWatch::stalled, this, &RTVisionWorker::stallTimeout);
    connect(restart, &StreamRestart::due, this, &RTVisionWorker::restartDue);
}

RTVisionWorker::~RTVisionWorker()
{
    detachFrameReturn();
    if (active.load() != -1)
        api->RT_stopCapture(id, active.load(), {});
}

void RTVisionWorker::publishModes(ModeList& list, const RTVisionAPI::EntryList& entries)
{
    list.clear();
    for (const auto& mode : entries) {
        std::optional<SensorWindow> window;
        if (mode.contains(QStringLiteral("sensorCrop")))
            window = SensorWindow{mode.value(QStringLiteral("sensorCrop")).toRect(),
                                  mode.value(QStringLiteral("pixelAspect")).toSize()};
        list.addMode(mode.value(QStringLiteral("index")).toInt(), mode.value(QStringLiteral("frameSize")).toSize(),
                     mode.value(QStringLiteral("mediaType")).toString(), mode.value(QStringLiteral("fps")).toFloat(),
                     false, window);
    }
    list.sortByArea();
}

VisionCameraSettings RTVisionWorker::modeSettings(int mode) const
{
    QMutexLocker lock(&settingsMutex);
    return settingsCache.value(mode);
}

void RTVisionWorker::start()
{
    qDebug() << "VISION_WINRT: starting camera device";
    RTVisionAPI::RT_threadInit();
    api->RT_enumerateModes(id, [this](const RTVisionAPI::EntryList& list) {
        publishModes(modes, list);
        emit started(&modes);
    });
}

void RTVisionWorker::stop()
{
    qDebug() << "VISION_WINRT: stopping camera device";
    stopStream(true);
}

void RTVisionWorker::startMode(int mode)
{
    const char* refusal = nullptr;
    switch (current) {
    case State::Idle: break;
    case State::Stopping: refusal = " - already stopping"; break;
    case State::Starting:
    case State::Started: refusal = " - already started"; break;
    case State::Finishing: refusal = " - already finishing"; break;
    }
    if (refusal) {
        qDebug().noquote() << "VISION_WINRT: starting camera stream" << mode << refusal;
        return;
    }
    outstanding = 0;
    dropped = 0;
    qDebug().noquote() << "VISION_WINRT: starting camera stream" << mode;
    current = State::Starting;
    active = mode;
    stallWatch->restart(frameIntervalMs(mode));
    startCapture(mode);
}

qint64 RTVisionWorker::frameIntervalMs(int mode) const
{
    // The worker's modes are the entries' rates, each a mode of its own.
    for (int i = 0; i < modes.count(); ++i) {
        const QMap<float, int>& rates = modes.at(i)->rateMode;
        for (auto it = rates.cbegin(); it != rates.cend(); ++it)
            if (it.value() == mode && it.key() > 0.0f)
                return qint64(1000.0f / it.key());
    }
    return 0;
}

void RTVisionWorker::stallTimeout()
{
    if (active.load() == -1)
        return;
    qDebug() << "VISION_WINRT: no frame for" << stallWatch->waitMs() << "ms, the stream is lost";
    restartAfterLoss("the stream stalled");
}

void RTVisionWorker::captureEnded(int mode, const QString& why)
{
    if (mode != active.load() || (current != State::Starting && current != State::Started))
        return;
    qDebug().noquote() << "VISION_WINRT: the capture of mode" << mode << "ended:" << why;
    restartAfterLoss("the capture ended");
}

void RTVisionWorker::restartAfterLoss(const char* what)
{
    const int mode = active.load();
    reportHealth(StreamHealth::Lost);
    stallWatch->stop();
    if (api->RT_isStreaming(id, mode))
        api->RT_stopCapture(id, mode, {});
    const int pause = restart->schedule();
    qDebug().noquote() << "VISION_WINRT:" << what << "- starting mode" << mode << "again in" << pause << "ms";
}

void RTVisionWorker::restartDue()
{
    const int mode = active.load();
    if (mode == -1 || (current != State::Starting && current != State::Started))
        return;
    qDebug().noquote() << "VISION_WINRT: starting mode" << mode << "again, restart" << restart->attempts();
    stallWatch->restart(frameIntervalMs(mode));
    startCapture(mode);
}

void RTVisionWorker::startCapture(int mode)
{
    auto onFrame = [this, mode](quint32 number, const QString& subtype, QSize size, const VisionPlaneList& planes,
                                void* holder) {
        auto pending = std::make_shared<PendingFrame>(holder);
        QMetaObject::invokeMethod(
            this,
            [this, mode, number, subtype, size, planes, pending] {
                frameChanged(mode, number, subtype, size, planes, pending->take());
            },
            Qt::QueuedConnection);
    };
    auto onEnded = [this, mode](const QString& why) {
        QMetaObject::invokeMethod(this, [this, mode, why] { captureEnded(mode, why); }, Qt::QueuedConnection);
    };
    api->RT_startCapture(
        id, mode, onFrame,
        [this, mode] {
            current = State::Started;
            api->RT_getStreamSettings(id, mode, [this, mode](const VisionCameraSettings& settings) {
                cacheSettings(mode, settings);
            });
        },
        onEnded);
    // A start the camera refused is tried again, as a lost stream is.
    if (!api->RT_isStreaming(id, mode))
        restartAfterLoss("the start failed");
}

void RTVisionWorker::cacheSettings(int mode, const VisionCameraSettings& settings)
{
    QMutexLocker lock(&settingsMutex);
    settingsCache.insert(mode, settings);
    qDebug().noquote() << "VISION_WINRT: cached" << settings.size() << "VDC properties for mode" << mode;
}

void RTVisionWorker::stopMode(int mode)
{
    if (mode == active.load() && mode != -1)
        stopStream(false);
}

void RTVisionWorker::stopStream(bool finish)
{
    switch (current) {
    case State::Idle:
        if (finish)
            emit finished();
        return;
    case State::Stopping:
        if (finish)
            current = State::Finishing;
        return;
    case State::Finishing: return;
    case State::Starting:
    case State::Started: break;
    }
    const int mode = active.exchange(-1);
    stallWatch->stop();
    restart->cancel();
    {
        QMutexLocker lock(&settingsMutex);
        settingsCache.remove(mode);
    }
    current = finish ? State::Finishing : State::Stopping;
    api->RT_stopCapture(id, mode, [this, mode] {
        if (current == State::Finishing) {
            qDebug().noquote() << "VISION_WINRT: finished camera stream" << mode;
            current = State::Idle;
            emit finished();
            return;
        }
        qDebug().noquote() << "VISION_WINRT: stopped camera stream" << mode;
        current = State::Idle;
    });
}

void RTVisionWorker::frameChanged(int mode, uint, QString subtype, QSize size, VisionPlaneList planes, void* holder)
{
    if (current != State::Starting && current != State::Started) {
        RTVisionAPI::RT_freeFrame(holder);
        return;
    }
    reportHealth(StreamHealth::Live);
    restart->frameCame();
    stallWatch->restart(frameIntervalMs(mode));
    VisionFrame frame = mediaFrame(subtype, size, std::move(planes), holder);
    // The frame keeps the buffer; a dropped frame gives it back here.
    frame->keeper = std::shared_ptr<void>(holder, RTVisionAPI::RT_freeFrame);
    emitFrame(mode, frame);
}

void RTVisionWorker::requestSettings()
{
    const int mode = active.load();
    if (mode == -1)
        return;
    api->RT_getStreamSettings(id, mode, [this](const VisionCameraSettings& settings) { emit cameraSettings(settings); });
}

void RTVisionWorker::updateSettings(VisionCameraSettings settings)
{
    const int mode = active.load();
    if (mode != -1)
        api->RT_setStreamSettings(id, mode, settings, {});
}
