// The panel's life: construction and wiring to its stream player, the
// activity rule with its pause timer, start, shutdown and the hand-over of
// another player.
#include "camera/dock/DeviceCameraControls.h"

#include "camera/CameraSettingsWidget.h"
#include "camera/dock/CameraPreviewQueue.h"
#include "widgets/QExpandingFrame.h"

#include "player/StreamPlayer.h"
#include "service/CameraCap.h"
#include "widgets/AspectQLabel.h"

#include "device/UserDeviceCamera.h"
#include "device/UserDeviceCameraAlignment.h"

#include <QComboBox>
#include <QDebug>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace {

constexpr int shutdownWaitMs = 5000;

bool isConnected(const Vision::StreamPlayer& player)
{
    return player.state() == Vision::ConnectionState::Connected;
}

} // namespace

DeviceCameraControls::DeviceCameraControls(std::shared_ptr<Vision::StreamPlayer> givenPlayer, MultiCameraWidget* dock,
                                           Host host)
    : owner(dock), windowHost(std::move(host)), previewQueue(std::make_unique<CameraPreviewQueue>())
{
    qDebug().noquote() << "[NewStream] DeviceCameraControls ctor: connected="
                       << (givenPlayer && isConnected(*givenPlayer));
    player = std::move(givenPlayer);
    connectStreamPlayerToPreview();
    if (player)
        player->setPreviewMode(true);
    qDebug().noquote() << "[NewStream] DeviceCameraControls ctor: ReloadCalibration";
    reloadCalibration();
    qDebug().noquote() << "[NewStream] DeviceCameraControls ctor: done";
    flags[static_cast<size_t>(ActivityFlag::Minimised)] = true;
    pauseTimer = new QTimer(this);
    pauseTimer->setSingleShot(true);
    pauseTimer->setTimerType(Qt::CoarseTimer);
    connect(pauseTimer, &QTimer::timeout, this, &DeviceCameraControls::onPauseTimeout);
}

DeviceCameraControls::~DeviceCameraControls()
{
    qDebug().noquote() << "STREAM: ~DeviceCameraControls begin this=" << static_cast<const void*>(this);
    if (player) {
        disconnectPlayer();
        player->shutdownAndWait(shutdownWaitMs);
    }
    qDebug().noquote() << "STREAM: ~DeviceCameraControls complete";
    // The widgets hang below the dock; a panel that goes first takes its group box along.
    delete box.data();
}

UserDeviceCamera* DeviceCameraControls::cameraRecord() const
{
    return player ? player->cameraRecord().get() : nullptr;
}

QString DeviceCameraControls::cameraGuid() const
{
    const UserDeviceCamera* record = cameraRecord();
    return record ? record->GUID : QString();
}

void DeviceCameraControls::connectStreamPlayerToPreview()
{
    qDebug().noquote() << "[NewStream] connectStreamPlayerToPreview: enter";
    if (!player)
        return;
    if (preview)
        preview->setMinimumSize(1, 1);
    Vision::StreamPlayer* p = player.get();
    playerConnections << connect(p, &Vision::StreamPlayer::connectionStateChanged, this,
                                 [this](Vision::ConnectionState state) { onConnectionStateChanged(int(state)); });
    playerConnections << connect(p, &Vision::StreamPlayer::stateChanged, this,
                                 &DeviceCameraControls::updateControlsState);
    playerConnections << connect(p, &Vision::StreamPlayer::streamStateChanged, this, [this] {
        if (player && !player->isDeviceStreaming())
            temporarilyActive = false;
        updateStreamIndicator();
    });
    if (settings)
        settings->attachStream(p);
    playerConnections << connect(p, &Vision::StreamPlayer::visionFrameReady, this,
                                 &DeviceCameraControls::onFrameArrived);
    playerConnections << connect(p, &Vision::StreamPlayer::streamResolutionChanged, this, [this] {
        if (preview && player)
            setPreviewAspect(player->resolution());
        updateStatusIndicators(); // a calibration may not fit the new mode
    });
    playerConnections << connect(&cameraServiceOf(), &CameraCap::deviceListChanged, this,
                                 &DeviceCameraControls::updateStatusIndicators);
}

void DeviceCameraControls::disconnectPlayer()
{
    for (const QMetaObject::Connection& connection : std::as_const(playerConnections))
        disconnect(connection);
    playerConnections.clear();
}

CameraCap& DeviceCameraControls::cameraServiceOf() const
{
    return windowHost.service ? *windowHost.service : cameraService();
}

void DeviceCameraControls::reloadCalibration()
{
    if (!player)
        return;
    player->loadFromCamera(player->cameraRecord().get());
    player->loadSelectedCalibration();
    const Vision::AlignmentEntry* entry = player->selectedAlignment();
    if (entry && entry->alignment && entry->alignment->valid)
        player->setAlignment(entry->alignment, entry->alignment->MountType);
    else
        player->clearAlignment();
}

void DeviceCameraControls::Startup()
{
    const UserDeviceCamera* record = cameraRecord();
    if (!record)
        return;
    qDebug().noquote() << "[NewStream] Startup: type=" << record->CameraType << "connected=" << isConnected(*player)
                       << "visible=" << visible;
    setActivityFlag(int(ActivityFlag::Started), true);
    if (!isConnected(*player))
        connectToCamera();
    if (preview)
        preview->setToolTip(statusSummaryText());
    updateStatusIndicators();
    DeviceReady();
}

void DeviceCameraControls::Shutdown()
{
    qDebug().noquote() << "STREAM: Shutdown begin this=" << static_cast<const void*>(this);
    if (pauseTimer)
        pauseTimer->stop();
    setActivityFlag(int(ActivityFlag::Started), false);
    if (player) {
        disconnectPlayer();
        player->shutdownAndWait(shutdownWaitMs);
    }
    qDebug().noquote() << "STREAM: Shutdown complete";
}

void DeviceCameraControls::connectToCamera()
{
    const UserDeviceCamera* record = cameraRecord();
    if (!record)
        return;
    if (record->CameraType == CameraUsb && !record->LastCamera.isEmpty())
        player->requestDeviceSource(record->LastCamera, record->LastCameraName, record->CaptureResolution,
                                    record->CaptureFormat, record->CaptureFPS, 1);
    else if (record->CameraType == CameraHttp)
        player->requestHttpSource(record->json.value(QLatin1String("CameraURL")).toString());
}

bool DeviceCameraControls::activityFlag(int index) const
{
    return index >= 0 && index < activityFlagCount && flags[static_cast<size_t>(index)];
}

bool DeviceCameraControls::recomputeVisible() const
{
    const auto on = [this](ActivityFlag flag) { return flags[static_cast<size_t>(flag)]; };
    return on(ActivityFlag::Started) &&
           (on(ActivityFlag::OverlayScan) || (on(ActivityFlag::DockVisible) && on(ActivityFlag::MonitorAwake) &&
                                              on(ActivityFlag::NoAddWizard) && !on(ActivityFlag::Minimised)));
}

void DeviceCameraControls::setActivityFlag(int index, bool value)
{
    if (index < 0 || index >= activityFlagCount)
        return;
    flags[static_cast<size_t>(index)] = value;
    const bool now = recomputeVisible();
    if (now == visible)
        return;
    visible = now;
    if (!player)
        return;
    if (visible) {
        pauseTimer->stop();
        if (isConnected(*player))
            player->setActive(true);
        else if (!player->isDeviceAvailable() && !player->needsPassword())
            connectToCamera(); // otherwise a connection is under way, waits for the device or for a password
    } else if (isConnected(*player)) {
        startPauseTimer();
    }
}

void DeviceCameraControls::startPauseTimer()
{
    if (pauseTimer)
        pauseTimer->start(pauseGraceMs);
}

void DeviceCameraControls::onPauseTimeout()
{
    if (!visible && player)
        player->setActive(false);
}

void DeviceCameraControls::replaceStreamPlayer(std::shared_ptr<Vision::StreamPlayer> newPlayer)
{
    if (!newPlayer)
        return;
    if (player) {
        disconnectPlayer();
        player->requestDisconnect();
    }
    player = std::move(newPlayer);
    connectStreamPlayerToPreview();
    player->setPreviewMode(true);
}

void DeviceCameraControls::onConnectionStateChanged(int state)
{
    qDebug().noquote() << "[NewStream] onConnectionStateChanged:" << state << "lblImg=" << preview.data();
    using Vision::ConnectionState;
    const auto current = ConnectionState(state);
    if (current == ConnectionState::Connected) {
        if (preview && player)
            setPreviewAspect(player->resolution());
        if (!visible && !activityFlag(int(ActivityFlag::OwnWizard)) && player)
            player->setActive(false);
    } else if (current == ConnectionState::Connecting || current == ConnectionState::WaitingForDevice) {
        previewQueue->restart();
    }
    if (preview)
        preview->setToolTip(statusSummaryText());
    updateStatusIndicators();
    updateControlsState();
    updateStreamIndicator();
}

void DeviceCameraControls::setUpdating(bool on)
{
    updating = on;
    updateStreamIndicator();
}

void DeviceCameraControls::setTemporarilyActive(bool on)
{
    temporarilyActive = on;
    updateStreamIndicator();
}

QGroupBox* DeviceCameraControls::groupBox() const { return box; }
QWidget* DeviceCameraControls::previewContainer() const { return previewFrame; }
AspectQLabel* DeviceCameraControls::previewLabel() const { return preview; }
QToolButton* DeviceCameraControls::minimiseButton() const { return minimise; }
QLabel* DeviceCameraControls::streamDot() const { return dot; }
QLabel* DeviceCameraControls::titleLabel() const { return title; }
QToolButton* DeviceCameraControls::overlayRefreshButton() const { return refreshOverlay; }
QToolButton* DeviceCameraControls::overlayIncludeButton() const { return includeOverlay; }
QToolButton* DeviceCameraControls::connectionIndicator() const { return indicators[0]; }
QToolButton* DeviceCameraControls::calibrationIndicator() const { return indicators[1]; }
QToolButton* DeviceCameraControls::alignmentIndicator() const { return indicators[2]; }
QExpandingFrame* DeviceCameraControls::settingsExpander() const { return expandSettings; }
QExpandingFrame* DeviceCameraControls::advancedExpander() const { return expandAdvanced; }
CameraSettingsWidget* DeviceCameraControls::settingsWidget() const { return settings; }
QComboBox* DeviceCameraControls::previewRateBox() const { return rateBox; }
QLabel* DeviceCameraControls::resolutionLabel() const { return resolution; }
QPushButton* DeviceCameraControls::captureCalibratedButton() const { return captureCalibrated; }
QPushButton* DeviceCameraControls::captureRawButton() const { return captureRaw; }
QPushButton* DeviceCameraControls::passwordButton() const { return askPassword; }
