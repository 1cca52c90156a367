#include "player/StreamPlayer.h"

#include "cameras/VisionDevice.h"
#include "device/UserDeviceCamera.h"
#include "modes/ModeEntry.h"
#include "service/CameraCap.h"
#include "streams/CalibratedStream.h"
#include "workers/VisionWorker.h"

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QPainter>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <cmath>

namespace Vision {

namespace {

const char* stateName(ConnectionState state)
{
    switch (state) {
    case ConnectionState::Disconnected: return "Disconnected";
    case ConnectionState::Disconnecting: return "Disconnecting";
    case ConnectionState::Connecting: return "Connecting";
    case ConnectionState::Connected: return "Connected";
    case ConnectionState::WaitingForDevice: return "WaitingForDevice";
    }
    return "Unknown";
}

void registerPlayerTypes()
{
    qRegisterMetaType<Vision::ConnectionState>("Vision::ConnectionState");
    qRegisterMetaType<Vision::StreamState>("Vision::StreamState");
    qRegisterMetaType<Vision::CalibrationState>("Vision::CalibrationState");
    qRegisterMetaType<Vision::AlignmentState>("Vision::AlignmentState");
    qRegisterMetaType<QList<Vision::ModeInfo>>("QList<Vision::ModeInfo>");
}

constexpr int smallestPlaceholderFont = 28;

// Twice the height over 15 pixels, at least 28; smaller (not below 28) while
// a word would be wider than the picture.
QFont placeholderFont(const QString& text, QSize pixels)
{
    QFont font;
    int size = std::max(smallestPlaceholderFont, 2 * pixels.height() / 15);
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (;; --size) {
        font.setPixelSize(size);
        const QFontMetrics metrics(font);
        int widest = 0;
        for (const QString& word : words)
            widest = std::max(widest, metrics.horizontalAdvance(word));
        if (widest < pixels.width() || size <= smallestPlaceholderFont)
            return font;
    }
}

} // namespace

StreamPlayer::StreamPlayer(QObject* parent) : StreamPlayer(cameraService(), parent) {}

StreamPlayer::StreamPlayer(CameraCap& cameraService, QObject* parent) : QObject(parent), service(cameraService)
{
    registerPlayerTypes();
    lens.resetCaptures();
    target.clear();
    pendingTarget.clear();
    for (ConnectionState state : {ConnectionState::Connecting, ConnectionState::Disconnected,
                                  ConnectionState::Disconnecting, ConnectionState::WaitingForDevice})
        placeholders[size_t(state)] = makePlaceholderPixmap(connectionStateText(state), QSize(256, 256), 1.0);
    connect(this, &StreamPlayer::connectionStateChanged, this, &StreamPlayer::stateChanged);
    connect(this, &StreamPlayer::calibrationStateChanged, this, &StreamPlayer::stateChanged);
    connect(this, &StreamPlayer::alignmentStateChanged, this, &StreamPlayer::stateChanged);
}

StreamPlayer::~StreamPlayer()
{
    shutdownAndWait(5000);
}

QPixmap StreamPlayer::makePlaceholderPixmap(const QString& text, QSize size, double pixelRatio)
{
    if (size.width() < 2 || size.height() < 2)
        size = QSize(256, 128);
    const QSize pixels(int(std::lround(size.width() * pixelRatio)), int(std::lround(size.height() * pixelRatio)));
    QPixmap pixmap(pixels);
    pixmap.fill(Qt::black);
    {
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        painter.setFont(placeholderFont(text, pixels));
        painter.setPen(Qt::white);
        // A text wider than the picture goes on more lines rather than being cut off.
        painter.drawText(QRect(QPoint(0, 0), pixels), Qt::AlignCenter | Qt::TextWordWrap, text);
    }
    pixmap.setDevicePixelRatio(pixelRatio);
    return pixmap;
}

bool StreamPlayer::sameRate(float a, float b)
{
    return std::fabs(double(a) - double(b)) * 100000.0 <= std::min(std::fabs(double(a)), std::fabs(double(b)));
}

void StreamPlayer::logState(ConnectionState state) const
{
    if (state == ConnectionState::WaitingForDevice)
        qDebug().noquote() << "[StreamPlayer] State: WaitingForDevice - keeping target for reconnect";
    else
        qDebug().noquote() << "[StreamPlayer] State:" << stateName(state);
}

void StreamPlayer::transitionTo(ConnectionState next)
{
    if (next == current)
        return;
    enterState(next);
    actOnState(next);
}

void StreamPlayer::enterState(ConnectionState next)
{
    if (current == ConnectionState::WaitingForDevice)
        watchHotplug(false);
    current = next;
    logState(next);
    if (next != ConnectionState::Connected && next != ConnectionState::Connecting)
        streamLost = false;
    if (next == ConnectionState::Connected) {
        stoppedBy.reset();
        if (target.kind == CameraKind::Network)
            networkAvailable = true;
        if (currentStream && !active)
            currentStream->pauseStream();
    }
    emit connectionStateChanged(next);
    emitStreamState();
}

void StreamPlayer::actOnState(ConnectionState next)
{
    switch (next) {
    case ConnectionState::Disconnecting: handleStopStream(); break;
    case ConnectionState::Connecting: handleStartStream(target); break;
    case ConnectionState::Connected: enterConnected(); return; // a live picture: no placeholder
    case ConnectionState::WaitingForDevice: watchHotplug(true); break;
    case ConnectionState::Disconnected: break;
    }
    emitPlaceholderFrame(next);
}

void StreamPlayer::enterConnected()
{
    refreshCalibrationErrors();
    refreshAlignmentErrors();
    const AlignmentEntry* selected = selectedAlignment();
    if (selected && selected->alignment && selected->alignment->valid)
        setAlignment(selected->alignment, selected->alignment->MountType);
    emitCalibrationState();
    emitAlignmentState();
}

void StreamPlayer::watchHotplug(bool on)
{
    disconnect(hotplug);
    hotplug = {};
    if (on)
        hotplug = connect(&service.sources(), &VisionSourceList::deviceChange, this, &StreamPlayer::onHotplug);
}

void StreamPlayer::emitPlaceholderFrame(ConnectionState state)
{
    if (state == ConnectionState::Connected && !streamLost)
        return;
    // A lost stream or a stop of the camera's own shows its reason in place
    // of the state's stock picture (and of the last frame, which is frozen).
    const QString text = connectionStateText();
    const QPixmap& stock = placeholders[size_t(state)];
    const QImage picture = text == connectionStateText(state) && !stock.isNull()
                               ? stock.toImage()
                               : makePlaceholderPixmap(text, QSize(256, 256), 1.0).toImage();
    auto data = std::make_shared<VisionFrameData>(picture);
    data->placeholder = true;
    data->text = text;
    emit visionFrameReady(VisionFrame(std::move(data)));
}

void StreamPlayer::requestSourceChange(const CameraTarget& requested)
{
    qDebug().noquote() << "[StreamPlayer] requestSourceChange:"
                       << "id=" << cameraUrlForLog(requested.id) << "name=" << requested.name
                       << "resolution=" << requested.resolution.value_or(QSize())
                       << "format=" << requested.pixelFormat.value_or(QStringLiteral("none"))
                       << "fps=" << (requested.rate ? QString::number(*requested.rate) : QStringLiteral("none"))
                       << "type=" << int(requested.kind) << "currentState=" << stateName(current);
    if (requested.kind == CameraKind::Network)
        networkAvailable = false;
    stoppedBy.reset();
    switch (current) {
    case ConnectionState::Disconnecting:
    case ConnectionState::Connecting:
        qDebug().noquote() << "[StreamPlayer] Queueing target (state transition in progress)";
        pendingTarget = requested;
        hasPendingTarget = true;
        if (current == ConnectionState::Connecting)
            transitionTo(ConnectionState::Disconnecting);
        return;
    case ConnectionState::Connected:
    case ConnectionState::WaitingForDevice:
        pendingTarget = requested;
        hasPendingTarget = true;
        transitionTo(ConnectionState::Disconnecting);
        return;
    case ConnectionState::Disconnected:
        target = requested;
        hasPendingTarget = false;
        if (isTargetAvailable(target)) {
            transitionTo(ConnectionState::Connecting);
        } else {
            qDebug().noquote() << "[StreamPlayer] target device unavailable — routing to WaitingForDevice";
            transitionTo(ConnectionState::WaitingForDevice);
        }
        return;
    }
}

void StreamPlayer::requestDisconnect()
{
    qDebug().noquote() << "[StreamPlayer] requestDisconnect, currentState=" << stateName(current);
    if (current == ConnectionState::Disconnected)
        return;
    hasPendingTarget = false;
    pendingTarget.clear();
    if (current == ConnectionState::Disconnecting)
        return;
    transitionTo(ConnectionState::Disconnecting);
}

void StreamPlayer::forceDisconnect()
{
    qDebug().noquote() << "[StreamPlayer] forceDisconnect, currentState=" << stateName(current);
    if (current != ConnectionState::Disconnected)
        onStreamStopped();
}

void StreamPlayer::reconnect()
{
    if (current != ConnectionState::WaitingForDevice) {
        qDebug().noquote() << "[StreamPlayer] reconnect: not in WaitingForDevice state, ignoring";
        return;
    }
    if (target.isValid()) {
        qDebug().noquote() << "[StreamPlayer] reconnect: device available, transitioning to Connecting";
        transitionTo(ConnectionState::Connecting);
    } else {
        qDebug().noquote() << "[StreamPlayer] reconnect: no valid target, going to Disconnected";
        transitionTo(ConnectionState::Disconnected);
    }
}

void StreamPlayer::onStreamStopped()
{
    if (shuttingDown)
        return;
    qDebug().noquote() << "[StreamPlayer] onStreamStopped, currentState=" << stateName(current);
    if (current != ConnectionState::Disconnecting) {
        qDebug().noquote() << "[StreamPlayer] Warning: onStreamStopped called but not in Disconnecting state - ignoring";
        return;
    }
    const CameraTarget next = pendingTarget;
    const bool wasPending = hasPendingTarget;
    hasPendingTarget = false;
    pendingTarget.clear();
    transitionTo(ConnectionState::Disconnected);
    if (wasPending && next.isValid()) {
        qDebug().noquote() << "[StreamPlayer] processNextTarget: processing captured pending target"
                           << cameraUrlForLog(next.id);
        target = next;
        QPointer<StreamPlayer> self(this);
        QTimer::singleShot(0, this, [self] {
            if (self)
                self->processNextTarget();
        });
    } else {
        qDebug().noquote() << "[StreamPlayer] processNextTarget: no pending target";
    }
}

void StreamPlayer::queueStreamStopped()
{
    QPointer<StreamPlayer> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (self)
                self->onStreamStopped();
        },
        Qt::QueuedConnection);
}

void StreamPlayer::onStreamHealth(StreamHealth health)
{
    if (shuttingDown)
        return;
    qDebug().noquote() << "[StreamPlayer] stream health=" << int(health) << "state=" << stateName(current);
    if (endsCapture(health)) {
        // The worker has stopped itself: asking again would fetch the same
        // picture or offer the same login, so the player stops and says why.
        stoppedBy = health;
        endFrameRequest();
        if (current == ConnectionState::Connected || current == ConnectionState::Connecting)
            transitionTo(ConnectionState::Disconnecting);
        return;
    }
    const bool lost = health == StreamHealth::Lost;
    if (lost == streamLost || (current != ConnectionState::Connected && current != ConnectionState::Connecting))
        return;
    streamLost = lost;
    if (lost)
        endFrameRequest(); // a capture waiting for the next frame says it cannot capture
    emit connectionStateChanged(current);
    emitStreamState();
    if (lost)
        emitPlaceholderFrame(current);
}

void StreamPlayer::endFrameRequest()
{
    Done done = std::move(frameRequestDone);
    frameRequest = {};
    frameRequestDone = {};
    if (done)
        done();
}

void StreamPlayer::processNextTarget()
{
    if (shuttingDown || current != ConnectionState::Disconnected)
        return; // a request or a shutdown came first
    if (isTargetAvailable(target)) {
        transitionTo(ConnectionState::Connecting);
    } else {
        qDebug().noquote() << "[StreamPlayer] processNextTarget: target unavailable — routing to WaitingForDevice";
        transitionTo(ConnectionState::WaitingForDevice);
    }
}

void StreamPlayer::onDeviceAvailableChanged(bool available)
{
    qDebug().noquote() << "[StreamPlayer] device availableChanged=" << available << "state=" << stateName(current);
    if (available && current == ConnectionState::WaitingForDevice) {
        reconnect();
        return;
    }
    if (!available && current == ConnectionState::Connected) {
        if (const auto dev = device())
            dev->stop({});
        // The target and the stream stay for the reconnection.
        transitionTo(ConnectionState::WaitingForDevice);
        return;
    }
    emit connectionStateChanged(current);
    emitStreamState();
}

void StreamPlayer::onHotplug()
{
    if (current != ConnectionState::WaitingForDevice || !target.isValid() || !deviceIdAvailable(target.id))
        return;
    qDebug().noquote() << "[StreamPlayer] hotplug: device appeared, reconnecting";
    reconnect();
}

bool StreamPlayer::deviceIdAvailable(const QString& id) const
{
    const auto found = service.sources().FindDeviceId(id, true);
    return found && found->worker() && found->worker()->isAvailable();
}

bool StreamPlayer::isTargetAvailable(const CameraTarget& candidate) const
{
    if (candidate.kind == CameraKind::Network)
        return true;
    return candidate.isValid() && deviceIdAvailable(candidate.id);
}

void StreamPlayer::requestFrame(FrameRequest onFrame, Done onDone)
{
    if (current == ConnectionState::Connected && !streamLost && onFrame) {
        frameRequest = std::move(onFrame);
        frameRequestDone = std::move(onDone);
        return;
    }
    if (onDone)
        onDone();
}

void StreamPlayer::deviceStream(int skipFrames, int frameCount, float fps,
                                std::function<void(std::shared_ptr<VisionStreamer>)> onStreamer, FrameRequest onFrame,
                                Done onFinished)
{
    if (!currentStream) {
        if (onFinished)
            onFinished();
        return;
    }
    currentStream->DeviceStream(skipFrames, frameCount, fps, std::move(onStreamer), std::move(onFrame),
                                std::move(onFinished));
}

void StreamPlayer::onFrame(const VisionFrame& frame)
{
    if (current == ConnectionState::WaitingForDevice && (!frame || !frame->placeholder))
        transitionTo(ConnectionState::Connected); // the camera is back
    if (frameRequest && frame) {
        FrameRequest request = std::move(frameRequest);
        Done done = std::move(frameRequestDone);
        frameRequest = {};
        frameRequestDone = {};
        request(frame);
        if (done)
            done();
    }
    emit visionFrameReady(frame);
}

void StreamPlayer::onConnectionEstablished(QSize size)
{
    if (shuttingDown)
        return;
    qDebug().noquote() << "[StreamPlayer] onConnectionEstablished:"
                       << "resolution=" << size << "currentState=" << stateName(current);
    if (current == ConnectionState::Disconnecting) {
        if (hasPendingTarget) {
            pendingTarget.resolution = size;
            qDebug().noquote() << "[StreamPlayer] Updated pending target resolution (disconnecting)";
        }
        return;
    }
    if (current != ConnectionState::Connecting) {
        if (currentStream)
            currentStream->setPollingInterval(previewRate);
        return;
    }
    target.resolution = size;
    if (syncModeFps()) {
        qDebug().noquote() << "[StreamPlayer] onConnectionEstablished: syncModeFps triggered reconnect — bailing";
        return;
    }
    setCameraState(camera ? camera->LastCameraName : QString(), size);
    emit streamResolutionChanged(size);
    lastDeviceId = target.id;
    resolutionOfConnection = target.resolution.value_or(QSize());
    transitionTo(ConnectionState::Connected);
    if (currentStream)
        currentStream->setPollingInterval(previewRate);
}

bool StreamPlayer::syncModeFps()
{
    if (!camera || !currentStream)
        return false;
    ModeEntry* entry = currentStream->currentMode();
    const float rate = currentStream->currentRate();
    if (entry) {
        target.resolution = entry->size;
        target.pixelFormat = entry->format;
    }
    if (rate > 0)
        target.rate = rate;
    const auto& wantedSize = camera->CaptureResolution;
    const auto& wantedFormat = camera->CaptureFormat;
    const auto& wantedRate = camera->CaptureFPS;
    if (!wantedSize && !wantedFormat && !wantedRate) {
        qDebug().noquote() << "[StreamPlayer] m_pCamera has no Mode/FPS.";
        modeRetried = false;
        return false;
    }
    const bool sizeMismatch = wantedSize && entry && entry->size != *wantedSize;
    const bool formatMismatch = wantedFormat && entry && entry->format != *wantedFormat;
    // Without a mode entry there is nothing to adopt, so a rate alone does not count.
    const bool rateMismatch = wantedRate && entry && rate > 0 && !sameRate(*wantedRate, rate);
    if (!sizeMismatch && !formatMismatch && !rateMismatch) {
        modeRetried = false;
        return false;
    }
    if (!modeRetried) {
        modeRetried = true;
        qDebug().noquote() << "[StreamPlayer] Mode/FPS mismatch — retrying:"
                           << "pCam size=" << wantedSize.value_or(QSize()) << "format=" << wantedFormat.value_or(QString())
                           << "fps=" << wantedRate.value_or(0.0f) << "actual mode=" << (entry ? entry->name : QString())
                           << "fps=" << rate;
        requestDeviceSource(target.id, target.name, wantedSize, wantedFormat, wantedRate, int(target.kind));
        return true;
    }
    acceptDeliveredMode(entry, rate);
    return false;
}

void StreamPlayer::acceptDeliveredMode(ModeEntry* entry, float rate)
{
    qDebug().noquote() << "[StreamPlayer] Mode/FPS retry failed, accepting device default:"
                       << "mode=" << (entry ? entry->name : QString()) << "fps=" << rate;
    if (entry) {
        camera->setCaptureResolution(entry->size);
        camera->setCaptureFormat(entry->format);
    }
    camera->setCaptureFPS(rate);
    modeRetried = false;
    if (modes.isEmpty() || !entry)
        return;
    for (int i = 0; i < modes.size(); ++i)
        if (modes[i].modeIndex == entry->position && sameRate(modes[i].fps, rate)) {
            modeIndex = i;
            break;
        }
    emit modesAvailable(modes, modeIndex);
}

void StreamPlayer::shutdownAndWait(int timeoutMs)
{
    qDebug().noquote() << "[StreamPlayer] shutdownAndWait: enter, state=" << stateName(current)
                       << "stream=" << (currentStream ? "valid" : "null");
    shuttingDown = true;
    hasPendingTarget = false;
    pendingTarget.clear();
    current = ConnectionState::Disconnecting;
    if (currentStream) {
        disconnectStream();
        clearStreamCallbacks(*currentStream, false); // before the stop, so that it reports nothing
        currentStream->killStream();
        QElapsedTimer elapsed;
        elapsed.start();
        while (!currentStream->isDeviceStopped() && elapsed.elapsed() < timeoutMs) {
            QThread::msleep(30);
            QCoreApplication::sendPostedEvents();
        }
        if (currentStream->isDeviceStopped())
            qDebug().noquote() << "[StreamPlayer] shutdownAndWait: device stopped in" << elapsed.elapsed() << "ms";
        else
            qWarning().noquote() << "[StreamPlayer] shutdownAndWait: timeout after" << timeoutMs
                                 << "ms — device worker may still be running";
        delete currentStream;
        currentStream = nullptr;
    }
    watchHotplug(false);
    current = ConnectionState::Disconnected;
    clearConnection();
    shuttingDown = false;
    qDebug().noquote() << "[StreamPlayer] shutdownAndWait: complete";
}

void StreamPlayer::clearConnection()
{
    controlsReady = false;
    target.clear();
    lastDeviceId.clear();
    resolutionOfConnection = QSize();
    modes.clear();
    modeIndex = -1;
    modeRetried = false;
    streamLost = false;
    stoppedBy.reset();
}

void StreamPlayer::emitStreamState()
{
    StreamState state;
    if (currentStream) {
        state.device = currentStream->device();
        state.mode = currentStream->currentMode();
        state.fps = currentStream->currentRate();
    }
    state.camera = camera;
    state.status = connectionAlertState();
    state.stateText = connectionStateText();
    emit streamStateChanged(state);
}

CalibrationState StreamPlayer::calibrationState() const
{
    return {calibrationStatus(), selectedCalibrationError()};
}

AlignmentState StreamPlayer::alignmentState() const
{
    return {alignmentStatus(), selectedAlignmentError()};
}

void StreamPlayer::emitCalibrationState()
{
    emit calibrationStateChanged(calibrationState());
}

void StreamPlayer::emitAlignmentState()
{
    emit alignmentStateChanged(alignmentState());
}

} // namespace Vision
