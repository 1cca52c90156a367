#include "streams/CalibratedStream.h"

#include "controls/VisionControl.h"
#include "device/CameraReproject.h"
#include "device/UserDeviceCamera.h"
#include "device/UserDeviceCameraAlignment.h"
#include "modes/ModeList.h"
#include "service/CameraCap.h"
#include "sources/HTTPVisionDeviceSource.h"
#include "workers/VisionWorker.h"

#include <QCoreApplication>
#include <QDebug>
#include <QPointer>

#include <cmath>

namespace Vision {

CalibratedStream::CalibratedStream(CameraReproject* lensModel, CameraCap& service, QObject* parent)
    : QObject(parent), service(service), lens(lensModel), fillColour(canvas.background)
{
    qDebug().noquote() << "CalibratedStream: Initializing with CameraReproject object";
}

CalibratedStream::~CalibratedStream()
{
    qDebug().noquote() << "[CalibratedStream] ~CalibratedStream: destroying, is_streaming=" << streaming;
    // Nothing calls back into the player while the stream goes.
    onDisconnected = {};
    onFrame = {};
    onAvailableChanged = {};
    onDeviceStateChanged = {};
    onStreamingChanged = {};
    disconnectDeviceSignals();
    destroyControl();
}

void CalibratedStream::setTarget(const CameraTarget&) {}

void CalibratedStream::setConfig(const StreamConfig& config)
{
    canvas = config;
    fillColour = config.background;
}

void CalibratedStream::setPollingInterval(float) {}

void CalibratedStream::setAlignment(std::shared_ptr<UserDeviceCameraAlignment> record, int kind)
{
    alignmentRecord = std::move(record);
    mountKind = kind;
    qDebug().noquote() << "CalibratedStream: Alignment set, IsAligned:" << (alignmentRecord && alignmentRecord->valid);
}

void CalibratedStream::clearAlignment()
{
    alignmentRecord.reset();
    qDebug().noquote() << "CalibratedStream: Alignment cleared";
}

int CalibratedStream::pollingIntervalMs(float fps)
{
    return fps > 0.1f ? int(1000.0f / fps) : 0;
}

ModeEntry* CalibratedStream::chooseMode(const ModeList& modes, const std::optional<QSize>& resolution,
                                        const std::optional<QString>& format, const std::optional<float>& fps,
                                        float* chosenRate)
{
    ModeEntry* entry = nullptr;
    if (resolution)
        for (int i = 0; i < modes.count() && !entry; ++i) {
            ModeEntry* candidate = modes.at(i);
            if (candidate->size == *resolution && (!format || candidate->format == *format))
                entry = candidate;
        }
    if (!entry)
        entry = modes.largestMode(format);
    if (!entry)
        entry = modes.largestMode();
    float accepted = 0;
    if (entry)
        entry->deviceModeFor(fps.value_or(1.0f), nullptr, &accepted);
    if (chosenRate)
        *chosenRate = accepted;
    return entry;
}

void CalibratedStream::startDeviceMode(const CameraTarget& target, ModeCallback onMode)
{
    // A camera with no rate of its own runs at the configured camera mode
    // rate (the preference "CameraModeFps"): the mode's frame interval is
    // what the capture sets, and so the exposure the camera can take.
    startDeviceMode(target.resolution, target.pixelFormat, target.rate.value_or(canvas.cameraModeRate),
                    std::move(onMode));
}

void CalibratedStream::startDeviceMode(std::optional<QSize> resolution, std::optional<QString> format,
                                       std::optional<float> fps, ModeCallback onMode)
{
    const auto dev = device();
    if (!dev)
        return;
    QPointer<CalibratedStream> self(this);
    dev->start([self, resolution, format, fps, onMode = std::move(onMode)](ModeList* modes) {
        if (!self || !onMode)
            return;
        float accepted = 0;
        ModeEntry* entry = modes ? chooseMode(*modes, resolution, format, fps, &accepted) : nullptr;
        onMode(modes, entry, accepted);
    });
}

void CalibratedStream::acceptMode(ModeEntry* entry, float accepted, const CameraTarget& target, float requested)
{
    mode = entry;
    rate = accepted;
    active = target;
    requestedRate = requested;
}

std::shared_ptr<VisionStreamer> CalibratedStream::subscribe(ModeEntry* entry, float accepted,
                                                            const Cancellable& start, std::function<void()> onEnded)
{
    QPointer<CalibratedStream> self(this);
    auto onFrameOfStart = [self, start](VisionFrame frame) {
        if (self)
            self->promiseFrame(frame, start);
    };
    auto onEnd = [self, start, onEnded = std::move(onEnded)] {
        if (!self || start.isCancelled())
            return;
        self->streaming = false;
        self->clearFrame();
        if (onEnded)
            onEnded();
    };
    return service.Stream(device(), entry->position, accepted, 0, 0, requestedRate, onFrameOfStart, onEnd);
}

void CalibratedStream::promiseFrame(const VisionFrame& frame, const Cancellable& start)
{
    if (start.isCancelled()) {
        qDebug().noquote() << "[CalibratedStream] promiseFrame: Cancellable cancelled — dropping frame (is_streaming="
                           << streaming << ")";
        return;
    }
    if (!streaming) {
        const QSize size = frame ? frame->size : QSize(0, 0);
        qDebug().noquote() << "[CalibratedStream] Receiving first frame: size=" << size
                           << "has_control=" << bool(controlSet);
        streaming = true;
        firstFrameSize = size;
        setConnectionState("Connected",
                           true);
        qDebug().noquote() << "[CalibratedStream] initializeControls for" << cameraUrlForLog(wanted.id);
        destroyControl();
        createControl(wanted);
        if (controlSet)
            emit controlEstablished();
        qDebug().noquote() << "[CalibratedStream] emitting connectionEstablished:" << size;
        emit connectionEstablished(size);
    }
    if (onFrame)
        onFrame(frame);
}

void CalibratedStream::DeviceStream(int skipFrames, int frameCount, float fps, StreamerCallback onStreamer,
                                    VisionDevice::FrameCallback frames, VisionDevice::StopCallback onFinished)
{
    if (!device()) {
        if (onFinished)
            onFinished();
        return;
    }
    QPointer<CalibratedStream> self(this);
    startDeviceMode(wanted, [self, skipFrames, frameCount, fps, onStreamer, frames,
                             onFinished](ModeList*, ModeEntry* entry, float accepted) {
        const auto dev = self ? self->device() : nullptr;
        if (!dev || !entry) {
            if (onFinished)
                onFinished();
            return;
        }
        auto streamer = dev->streamMode(entry->position, accepted, skipFrames, frameCount, fps, frames, onFinished);
        if (streamer && !streamer->finished.load() && onStreamer)
            onStreamer(streamer);
    });
}

void CalibratedStream::killStream()
{
    qDebug().noquote() << "[CalibratedStream] killStream: is_streaming=" << streaming
                       << "has_control=" << bool(controlSet);
    destroyControl();
    stopStream();
}

void CalibratedStream::initializeControls(std::shared_ptr<VisionControl> control)
{
    if (controlSet) {
        qWarning().noquote() << "[CalibratedStream] Control already exists, destroying old";
        destroyControl();
    }
    controlSet = std::move(control);
    qDebug().noquote() << "[CalibratedStream] Control initialized:" << (controlSet ? "valid" : "nullptr");
}

void CalibratedStream::destroyControl()
{
    if (!controlSet)
        return;
    qDebug().noquote() << "[CalibratedStream] Destroying control";
    controlSet->disconnectFromStream(); // restores the camera's defaults
    controlSet.reset();
    emit controlDestroyed();
}

void CalibratedStream::setConnectionState(const char* text, bool connected)
{
    if (onConnectionState)
        onConnectionState(QCoreApplication::translate("Vision::CalibratedStream", text, "camera connection state"),
                          connected);
}

void CalibratedStream::clearFrame()
{
    if (onFrame)
        onFrame(VisionFrame());
}

void CalibratedStream::clearMode()
{
    mode = nullptr;
    rate = 0;
}

void CalibratedStream::dropSubscription(std::shared_ptr<VisionStreamer>& subscription)
{
    if (subscription)
        subscription->stop();
    subscription.reset();
}

void CalibratedStream::dropDevice()
{
    disconnectDeviceSignals();
    if (!camera)
        return;
    HTTPVisionDeviceSource* network = service.networkSource();
    if (network && network->FindDevice(camera->id()) == camera)
        service.DestroyCamera(camera); // a network camera is the stream's own
    camera.reset();
}

bool CalibratedStream::deviceAvailable() const
{
    return camera && camera->worker() && camera->worker()->isAvailable();
}

QString CalibratedStream::deviceStateName() const
{
    return camera ? VisionDevice::stateName(int(camera->state())) : QString();
}

void CalibratedStream::connectDeviceSignals(const std::shared_ptr<VisionDevice>& dev)
{
    disconnectDeviceSignals();
    if (!dev)
        return;
    QPointer<CalibratedStream> self(this);
    deviceConnections.append(connect(dev.get(), &VisionDevice::availableChanged, this, [self](bool available) {
        if (self && self->onAvailableChanged)
            self->onAvailableChanged(available);
    }));
    deviceConnections.append(connect(dev.get(), &VisionDevice::stateChanged, this, [self](int state) {
        if (self && self->onDeviceStateChanged)
            self->onDeviceStateChanged(state);
    }));
    deviceConnections.append(connect(dev.get(), &VisionDevice::streamingChanged, this, [self](bool on) {
        if (self && self->onStreamingChanged)
            self->onStreamingChanged(on);
    }));
    deviceConnections.append(connect(dev.get(), &VisionDevice::healthChanged, this, [self](int health) {
        if (self && self->onHealthChanged)
            self->onHealthChanged(StreamHealth(health));
    }));
}

void CalibratedStream::disconnectDeviceSignals()
{
    for (const auto& connection : deviceConnections)
        disconnect(connection);
    deviceConnections.clear();
}

} // namespace Vision
