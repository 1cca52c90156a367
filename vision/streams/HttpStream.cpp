#include "streams/HttpStream.h"

#include "modes/ModeList.h"
#include "service/CameraCap.h"
#include "sources/HTTPVisionDeviceSource.h"
#include "workers/VisionWorker.h"

#include <QDebug>
#include <QPointer>

namespace Vision {

HttpStream::HttpStream(CameraReproject* lensModel, CameraCap& service, QObject* parent)
    : CalibratedStream(lensModel, service, parent)
{
}

HttpStream::~HttpStream()
{
    endCapture();
    clearMode();
    setConnectionState("Disconnected");
    clearFrame();
    if (onDisconnected)
        onDisconnected();
    dropDevice();
}

void HttpStream::endCapture()
{
    token.cancel();
    dropSubscription(subscription);
    streaming = false;
}

void HttpStream::setTarget(const CameraTarget& target)
{
    dropDevice();
    wanted = target;
    clearMode();
    HTTPVisionDeviceSource* network = service.networkSource();
    if (!network)
        return;
    camera = network->CreateHTTPCamera(target.networkDeviceId(), target.name, target.id, QStringLiteral("JPG"),
                                       target.rate.value_or(defaultRate), target.downloadLimitMb,
                                       service.statistics());
    connectDeviceSignals(camera);
}

void HttpStream::startStream(const CameraTarget& target, float wantedRate, ModesCallback, SizeCallback onSize)
{
    if (target.id.isEmpty()) {
        setConnectionState("Enter camera URL");
        return;
    }
    setTarget(target);
    if (!camera) {
        setConnectionState("Disconnected");
        return;
    }
    setConnectionState("Connecting");
    initVisionDevice(wanted, wantedRate, std::move(onSize));
}

void HttpStream::initVisionDevice(const CameraTarget& target, float wantedRate, SizeCallback onSize)
{
    if (!camera)
        return;
    token = Cancellable();
    QPointer<HttpStream> self(this);
    startDeviceMode(target, [self, start = token, target, wantedRate,
                             onSize = std::move(onSize)](ModeList*, ModeEntry* entry, float accepted) {
        if (self && !start.isCancelled())
            self->startAccepted(entry, accepted, target, wantedRate, onSize);
    });
}

void HttpStream::startAccepted(ModeEntry* entry, float accepted, const CameraTarget& target, float wantedRate,
                               const SizeCallback& onSize)
{
    if (accepted == 0)
        accepted = 1; // a camera that gives no rate is fetched once a second
    acceptMode(entry, accepted, target, wantedRate);
    if (!entry)
        return;
    if (onSize)
        onSize(entry->size, SensorModes()); // a network camera says nothing of its sensor
    subscription = subscribe(entry, accepted, token, {});
}

void HttpStream::stopStream()
{
    endCapture();
    clearMode();
    setConnectionState("Disconnected");
    clearFrame();
    if (onDisconnected)
        onDisconnected();
}

void HttpStream::pauseStream()
{
    endCapture();
    setConnectionState("Paused");
    clearFrame();
}

void HttpStream::resumeStream()
{
    if (!camera) {
        qDebug().noquote() << "HttpStream: Cannot resume - no device";
        return;
    }
    if (mode) {
        qDebug().noquote() << "HttpStream: Resuming stream on existing device (re-subscribing capture)";
        setConnectionState("Connecting");
        token = Cancellable();
        subscription = subscribe(mode, rate, token, {});
        return;
    }
    qDebug().noquote() << "HttpStream: Resuming via full init (no prior capture settings)";
    setConnectionState("Connecting");
    initVisionDevice(active, requestedRate, {});
}

void HttpStream::setPollingInterval(float fps)
{
    const int interval = pollingIntervalMs(fps);
    if (subscription)
        subscription->intervalMs.store(interval);
    if (camera && camera->state() == VisionDevice::State::Running && camera->worker())
        QMetaObject::invokeMethod(camera->worker(), "setPollingInterval", Qt::QueuedConnection, Q_ARG(int, interval));
}

} // namespace Vision
