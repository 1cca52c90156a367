// What the player answers about its connection and its camera.
#include "player/StreamPlayer.h"

#include "cameras/VisionDevice.h"
#include "controls/CameraControlTable.h"
#include "controls/VisionControl.h"
#include "device/AlignmentInterpolation.h"
#include "device/CalibrationModeFit.h"
#include "device/CameraZOffset.h"
#include "device/UserDevice.h"
#include "device/UserDeviceCamera.h"
#include "device/UserDeviceCameraAlignment.h"
#include "streams/CalibratedStream.h"

#include <QCoreApplication>
#include <QJsonValue>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace Vision {

namespace {

constexpr int overlayReferenceWidth = 2400;
constexpr int overlayQualityStep = 20;

QString infoLabel(const char* text)
{
    return QCoreApplication::translate("Vision::StreamPlayer", text);
}

QString infoRow(const char* label, const QString& value)
{
    return QStringLiteral("<tr><td><b>%1</b></td><td>%2</td></tr>").arg(infoLabel(label), value);
}

const char* stopReasonText(StreamHealth reason, const QString& address)
{
    if (reason == StreamHealth::TooLarge)
        return QT_TRANSLATE_NOOP("QObject", "Camera stopped: a picture above the download limit");
    if (reason == StreamHealth::Unreadable)
        return QT_TRANSLATE_NOOP("QObject", "Camera stopped: its stream cannot be read");
    if (reason == StreamHealth::LoginUnsupported)
        return QT_TRANSLATE_NOOP("QObject",
                                 "Camera stopped: it asks for an NTLM or Negotiate login; only Basic and Digest are supported");
    return QUrl(address).password().isEmpty() ? QT_TRANSLATE_NOOP("QObject", "Password needed")
                                              : QT_TRANSLATE_NOOP("QObject", "Password refused");
}

} // namespace

QString StreamPlayer::calibrationModeText() const
{
    if (!lens.isCalibrated)
        return {};
    return ::calibrationModeText(QSize(lens.calibrationSize.width, lens.calibrationSize.height),
                                 QSize(lens.imageSize.width, lens.imageSize.height), lens.sensorModes);
}

QString StreamPlayer::alignmentModeText() const
{
    if (!alignment || !alignment->valid)
        return {};
    const QList<const UserDeviceCameraAlignment*> overlay =
        camera ? overlayAlignmentsAt(*camera, alignment.get(), currentCameraZOffset())
               : QList<const UserDeviceCameraAlignment*>{};
    return alignmentsModeText(alignment.get(), overlay, QSize(lens.imageSize.width, lens.imageSize.height),
                              lens.sensorModes);
}

int StreamPlayer::connectionAlertState() const
{
    switch (current) {
    case ConnectionState::Connected: return streamLost ? 1 : 0;
    case ConnectionState::Disconnected: return 2;
    default: return 1;
    }
}

QString StreamPlayer::connectionStateText(ConnectionState state)
{
    const char* text = "Disconnected";
    switch (state) {
    case ConnectionState::Disconnected: text = QT_TRANSLATE_NOOP("QObject", "Disconnected"); break;
    case ConnectionState::Disconnecting:
        text = QT_TRANSLATE_NOOP("QObject", "Disconnecting...");
        break;
    case ConnectionState::Connecting: text = QT_TRANSLATE_NOOP("QObject", "Connecting..."); break;
    case ConnectionState::Connected: text = QT_TRANSLATE_NOOP("QObject", "Connected"); break;
    case ConnectionState::WaitingForDevice:
        text = QT_TRANSLATE_NOOP("QObject", "Waiting for device...");
        break;
    }
    return QCoreApplication::translate("QObject", text, "camera connection state");
}

QString StreamPlayer::connectionStateText() const
{
    const char* text = nullptr;
    if (streamLost && current == ConnectionState::Connected)
        text = QT_TRANSLATE_NOOP("QObject", "Stream lost, retrying");
    else if (streamLost && current == ConnectionState::Connecting)
        text = QT_TRANSLATE_NOOP("QObject", "Camera not answering, retrying");
    else if (stoppedBy && current == ConnectionState::Disconnected)
        text = stopReasonText(*stoppedBy, target.id);
    if (!text)
        return connectionStateText(current);
    return QCoreApplication::translate("QObject", text, "camera connection state");
}

int StreamPlayer::mountType() const
{
    return camera ? camera->MountType : 1;
}

bool StreamPlayer::isDeviceAvailable() const
{
    if (current == ConnectionState::Disconnected)
        return false;
    if (target.kind == CameraKind::Network)
        return networkAvailable && !streamLost;
    const QString id = target.id.isEmpty() ? lastDeviceId : target.id;
    return !id.isEmpty() && deviceIdAvailable(id);
}

bool StreamPlayer::isDeviceStreaming() const
{
    if (!currentStream)
        return false;
    if (const auto dev = currentStream->device())
        return dev->hasSubscriptions();
    return currentStream->isStreaming();
}

bool StreamPlayer::isStreamRunning() const
{
    return currentStream && currentStream->isStreaming() && currentStream->currentMode();
}

std::shared_ptr<VisionDevice> StreamPlayer::device() const
{
    return currentStream ? currentStream->device() : nullptr;
}

ModeEntry* StreamPlayer::currentMode() const
{
    return currentStream ? currentStream->currentMode() : nullptr;
}

void StreamPlayer::requestCameraSettings(std::function<void(VisionCameraSettings)> onSettings) const
{
    if (const auto dev = device()) {
        dev->RequestSettings(std::move(onSettings));
        return;
    }
    if (onSettings)
        onSettings(VisionCameraSettings());
}

OverlayResolution StreamPlayer::overlayResolution() const
{
    const UserDevice* owner = currentDevice();
    if (!owner)
        return {};
    const double scale = overlayScaleValue > 0 ? overlayScaleValue : 1.0;
    const double side = std::max(owner->Width, owner->Height);
    if (!(side > 0))
        return {};
    return {scale * overlayReferenceWidth / side, int(std::lround(scale * overlayQualityStep)), overlayReferenceWidth};
}

CameraInfo StreamPlayer::cameraInfo() const
{
    CameraInfo info;
    info.connected = current == ConnectionState::Connected;
    info.status = connectionAlertState();
    info.stateText = connectionStateText();
    if (!camera)
        return info;
    info.cameraType = camera->CameraType;
    if (camera->CameraType == CameraHttp) {
        info.source = camera->json.value(QLatin1String("CameraURL")).toString();
        const QJsonValue rate = camera->json.value(QLatin1String("CameraURLRate"));
        info.pollingRate = rate.isDouble() ? float(rate.toDouble()) : 15.0f;
    } else {
        info.source = camera->LastCameraName;
    }
    if (!info.connected)
        return info;
    info.resolution = resolutionOfConnection;
    info.rate = currentStream ? currentStream->currentRate() : 0;
    const auto control = currentStream ? currentStream->control() : nullptr;
    if (controlsReady && control) {
        info.controlKind = QStringLiteral("hardware");
        for (int id : control->findProperties())
            info.controls.append(cameraControlLabel(id));
    }
    return info;
}

QString StreamPlayer::cameraInfoHtml() const
{
    const CameraInfo info = cameraInfo();
    QString html = QStringLiteral("<table style='width:100%;'>");
    if (info.resolution.isValid())
        html += QStringLiteral("<tr><td><b>%1</b></td><td>%2x%3</td></tr>")
                    .arg(infoLabel("Resolution:"))
                    .arg(info.resolution.width())
                    .arg(info.resolution.height());
    if (info.cameraType == CameraHttp)
        html += infoRow("Network Polling Rate:", QString::number(info.pollingRate, 'f', 1));
    else if (info.rate > 0)
        html += infoRow("FPS:", QString::number(info.rate, 'f', 1));
    const char* kind = info.controlKind == QLatin1String("hardware")   ? "Hardware camera controls"
                       : info.controlKind == QLatin1String("software") ? "Software image controls"
                                                                        : "Not available";
    html += infoRow("Camera Control:", infoLabel(kind));
    if (!info.controls.isEmpty())
        html += infoRow("Available Controls:", info.controls.join(QStringLiteral(", ")).toHtmlEscaped());
    html += QStringLiteral("</table>");
    return html;
}

} // namespace Vision
