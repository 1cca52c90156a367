// The player's side of its stream: creating, wiring, starting, stopping and
// replacing it, and the canvas configuration each new stream gets.
#include "player/StreamPlayer.h"

#include "base/RenderPreferences.h"
#include "device/UserDevice.h"
#include "device/UserDeviceCamera.h"
#include "laser/framework/Protocol.h"
#include "machinehead/ToolModel.h"
#include "machinehead/ToolPosition.h"
#include "service/CameraCap.h"
#include "streams/CalibratedStream.h"
#include "streams/HttpStream.h"
#include "streams/StreamFactory.h"

#include <QDebug>
#include <QPointer>
#include <QTimer>

namespace Vision {

namespace {

// The head's machine position, 0 for an axis without a value.
QPointF headMachinePosition()
{
    ToolModel* model = existingToolModel();
    if (!model)
        return {};
    const ToolPosition position = model->state().position(OriginMachine);
    return {position.has(ToolPosition::X) ? position.value(ToolPosition::X) : 0.0,
            position.has(ToolPosition::Y) ? position.value(ToolPosition::Y) : 0.0};
}

CameraKind streamKind(const CalibratedStream* stream)
{
    return qobject_cast<const HttpStream*>(stream) ? CameraKind::Network : CameraKind::Usb;
}

constexpr int retiredPollMs = 30;

} // namespace

StreamConfig StreamPlayer::createStreamConfig()
{
    return createStreamConfig(cameraService());
}

StreamConfig StreamPlayer::createStreamConfig(const CameraCap& cameraService)
{
    const StreamAppearance look = cameraService.streamAppearance();
    StreamConfig config;
    config.background = look.darkBackground ? std::array<double, 4>{72, 72, 72, 255}
                                            : std::array<double, 4>{248, 248, 248, 255};
    if (const UserDevice* device = currentDevice()) {
        const QPointF size(device->Width, device->Height);
        config.workspaceSize = [size]() -> std::optional<QPointF> { return size; };
    } else {
        config.workspaceSize = []() -> std::optional<QPointF> { return std::nullopt; };
    }
    config.overheadOrigin = [] { return headMachinePosition(); };
    config.mirrorX = deviceMirrorX();
    config.mirrorY = deviceMirrorY();
    config.axisMapping = [](QPointF point) {
        return QPointF(deviceMirrorX() ? -point.x() : point.x(), deviceMirrorY() ? -point.y() : point.y());
    };
    config.headPosition = []() -> std::optional<QPointF> {
        Protocol* driver = currentProtocol();
        if (!driver || !driver->IsConnected() || !driver->IsReady())
            return std::nullopt;
        return headMachinePosition();
    };
    config.themeColour = look.themeColour;
    config.cameraModeRate = look.cameraModeFps;
    return config;
}

void StreamPlayer::handleStartStream(const CameraTarget& started)
{
    if (currentStream && streamKind(currentStream) != started.kind)
        retireStream(); // a USB stream cannot open an address, nor the reverse
    if (currentStream) {
        wireStreamCallbacks();
    } else if (!handleStartDevice(started)) {
        // Nothing runs: back to Disconnected once this turn is over.
        QPointer<StreamPlayer> self(this);
        QTimer::singleShot(0, this, [self] {
            if (self && !self->currentStream && self->current == ConnectionState::Connecting)
                self->transitionTo(ConnectionState::Disconnected);
        });
        return;
    }
    // lastDeviceId is still the previous connection's: it changes once this one is established.
    currentStream->setSameDeviceMark(!started.id.isEmpty() && started.id == lastDeviceId);
    qDebug().noquote() << "[StreamPlayer] handleStartStream: calling startStream id=" << cameraUrlForLog(started.id)
                       << "resolution=" << started.resolution.value_or(QSize())
                       << "format=" << started.pixelFormat.value_or(QString()) << "fps=" << started.rate.value_or(0.0f);
    QPointer<StreamPlayer> self(this);
    currentStream->startStream(
        started, 60,
        [self](QList<ModeInfo> list, int index) {
            if (!self)
                return;
            self->modes = list;
            self->modeIndex = index;
            emit self->modesAvailable(list, index);
        },
        [self](QSize size, const SensorModes& sensor) {
            if (!self)
                return;
            self->lens.setFrameSize(cv::Size(size.width(), size.height()));
            self->lens.setSensorModes(sensor);
            self->setSensorModes(sensor);
        });
}

bool StreamPlayer::handleStartDevice(const CameraTarget& started)
{
    qDebug().noquote() << "[StreamPlayer] handleStartDevice:"
                       << "id=" << cameraUrlForLog(started.id) << "name=" << started.name << "type=" << int(started.kind);
    if (!camera) {
        qWarning().noquote() << "[StreamPlayer] handleStartDevice: No pCamera";
        return false;
    }
    currentStream = StreamFactory(started, &lens, this, service);
    if (!currentStream) {
        qWarning().noquote() << "[StreamPlayer] handleStartStream: StreamFactory returned nullptr for type"
                             << int(started.kind);
        return false;
    }
    qDebug().noquote() << "[StreamPlayer] handleStartStream: new stream created type=" << int(started.kind);
    const StreamConfig config = createStreamConfig(service);
    currentStream->setConfig(config);
    overlayGridColour = config.themeColour;
    grid.reset();
    if (config.workspaceSize)
        if (const auto size = config.workspaceSize(); size && size->x() > 0 && size->y() > 0)
            grid = OverlayGridGeometry{float(size->x()), float(size->y()), 10.0, 20, 2400};
    wireStreamCallbacks();
    currentStream->setOutputScale(overlayScaleValue);
    currentStream->setDevicePixelRatio(pixelRatio);
    if (alignment)
        currentStream->setAlignment(alignment, alignmentMount);
    return true;
}

void StreamPlayer::wireStreamCallbacks()
{
    qDebug().noquote() << "[StreamPlayer] wireStreamCallbacks: stream=" << (currentStream ? "valid" : "null");
    if (!currentStream)
        return;
    QPointer<StreamPlayer> self(this);
    CalibratedStream& s = *currentStream;
    s.onFrame = [self](VisionFrame frame) {
        if (self)
            self->onFrame(frame);
    };
    s.onConnectionState = [self](QString, bool) {
        if (self)
            self->emitStreamState();
    };
    s.onAvailableChanged = [self](bool available) {
        if (self)
            self->onDeviceAvailableChanged(available);
    };
    s.onDeviceStateChanged = [self](int state) {
        if (!self)
            return;
        qDebug().noquote() << "[StreamPlayer] device stateChanged=" << state
                           << "connectionState=" << int(self->current);
        if (state == 0 && self->current == ConnectionState::Disconnecting)
            self->onStreamStopped();
    };
    s.onStreamingChanged = [self](bool streaming) {
        if (!self)
            return;
        qDebug().noquote() << "[StreamPlayer] device streamingChanged=" << streaming;
        self->emitStreamState();
    };
    s.onDisconnected = [self] {
        if (self)
            self->queueStreamStopped();
    };
    s.onHealthChanged = [self](StreamHealth health) {
        if (self)
            self->onStreamHealth(health);
    };
    disconnectStream();
    streamConnections.append(connect(&s, &CalibratedStream::connectionEstablished, this, [self](QSize size) {
        if (!self)
            return;
        QMetaObject::invokeMethod(
            self.data(),
            [self, size] {
                if (self)
                    self->onConnectionEstablished(size);
            },
            Qt::QueuedConnection);
    }));
    streamConnections.append(connect(
        &s, &CalibratedStream::controlEstablished, this,
        [this] {
            controlsReady = true;
            emit cameraControlsReady();
        },
        Qt::DirectConnection));
    streamConnections.append(connect(
        &s, &CalibratedStream::controlDestroyed, this,
        [this] {
            controlsReady = false;
            emit cameraControlsDestroyed();
        },
        Qt::DirectConnection));
}

void StreamPlayer::setDevicePixelRatio(double ratio)
{
    pixelRatio = ratio;
    if (currentStream)
        currentStream->setDevicePixelRatio(ratio);
}

void StreamPlayer::resetSameDeviceMark()
{
    if (currentStream)
        currentStream->setSameDeviceMark(false);
}

void StreamPlayer::disconnectStream()
{
    for (const auto& connection : streamConnections)
        disconnect(connection);
    streamConnections.clear();
}

void StreamPlayer::clearStreamCallbacks(CalibratedStream& stream, bool keepStopReports)
{
    stream.onFrame = {};
    stream.onConnectionState = {};
    stream.onAvailableChanged = {};
    stream.onStreamingChanged = {};
    stream.onHealthChanged = {};
    if (keepStopReports)
        return;
    stream.onDisconnected = {};
    stream.onDeviceStateChanged = {};
}

void StreamPlayer::handleStopStream()
{
    qDebug().noquote() << "[StreamPlayer] handleStopStream: stream=" << (currentStream ? "valid" : "null")
                       << "— nulling frame callbacks, keeping on_disconnected/on_state_changed for async stop";
    controlsReady = false;
    if (currentStream) {
        clearStreamCallbacks(*currentStream, true);
        currentStream->killStream();
    } else {
        queueStreamStopped(); // the disconnect still completes through the event loop
    }
    modes.clear();
    modeIndex = -1;
}

void StreamPlayer::retireStream()
{
    CalibratedStream* old = currentStream;
    currentStream = nullptr;
    disconnectStream();
    clearStreamCallbacks(*old, false);
    old->killStream();
    if (old->isDeviceStopped()) {
        delete old;
        return;
    }
    // Gone once its device has stopped; the poll goes with it.
    auto* poll = new QTimer(old);
    connect(poll, &QTimer::timeout, old, [old] {
        if (old->isDeviceStopped())
            old->deleteLater();
    });
    poll->start(retiredPollMs);
}

} // namespace Vision
