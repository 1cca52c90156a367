// The player's camera record: binding, registering, saving and restoring it,
// the sources built from it, its rates, lens calibration and alignment.
#include "player/StreamPlayer.h"

#include "base/LaserEvent.h"
#include "controls/VisionControl.h"
#include "device/UserDevice.h"
#include "device/UserDeviceCamera.h"
#include "streams/CalibratedStream.h"

#include <QCoreApplication>
#include <QDebug>
#include <QJsonValue>

namespace Vision {

namespace {

constexpr int zoomControl = 3;
constexpr float defaultNetworkRate = 15;
constexpr int defaultDownloadLimitMb = 20;
constexpr float fullPreviewRate = 60;

double jsonNumber(const QJsonObject& object, const char* key, double fallback)
{
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isDouble() ? value.toDouble() : fallback;
}

void writeSelectedName(UserDeviceCamera& record, const char* key, const QString& name)
{
    record.json.insert(QLatin1String(key), name); // also when empty
}

} // namespace

void StreamPlayer::setCamera(std::shared_ptr<UserDeviceCamera> record)
{
    camera = std::move(record);
    if (!camera)
        return;
    loadFromCamera(camera.get());
    loadSelectedCalibration();
}

bool StreamPlayer::registerCamera()
{
    UserDevice* owner = currentDevice();
    if (!camera || !owner)
        return false;
    if (!owner->Cameras.contains(camera))
        owner->Cameras.append(camera);
    sendLaserEvent(LE_SettingsChanged);
    return true;
}

bool StreamPlayer::deleteCamera()
{
    UserDevice* owner = currentDevice();
    if (!camera || !owner)
        return false;
    owner->Cameras.removeOne(camera);
    requestDisconnect();
    sendLaserEvent(LE_SettingsChanged);
    return true;
}

void StreamPlayer::saveCamera()
{
    if (!camera)
        return;
    QJsonObject object;
    writeCameraSettingsJson(*camera, object);
    auto copy = std::make_shared<UserDeviceCamera>();
    readCameraSettingsJson(*copy, object);
    savedCamera = std::move(copy);
}

void StreamPlayer::applyPendingCamera()
{
    if (!savedCamera)
        return;
    restoreCamera(savedCamera);
    savedCamera.reset();
}

void StreamPlayer::restoreCamera(const std::shared_ptr<UserDeviceCamera>& record)
{
    if (!record || !camera)
        return;
    const bool sourceChanged = record->LastCamera != lastDeviceId;
    QJsonObject object;
    writeCameraSettingsJson(*record, object);
    readCameraSettingsJson(*camera, object); // the same object: every holder sees the values
    lens.loadFirstValidCalibration(camera.get());
    lens.mapsStale = true;
    emitCalibrationState();
    const std::optional<float> rate = camera->CameraType == CameraHttp
                                          ? std::optional<float>(float(jsonNumber(camera->json, "CameraURLRate",
                                                                                  defaultNetworkRate)))
                                          : camera->CaptureFPS;
    if (sourceChanged) {
        qDebug().noquote() << "[StreamPlayer] restoreCamera: source changed, requesting reconnect"
                           << cameraUrlForLog(camera->LastCamera);
    } else if (current == ConnectionState::Connected) {
        qDebug().noquote() << "[StreamPlayer] restoreCamera: source unchanged, no reconnect needed";
        return;
    } else {
        qDebug().noquote() << "[StreamPlayer] restoreCamera: source unchanged but stream not connected, reconnecting";
    }
    requestDeviceSource(camera->LastCamera, camera->LastCameraName, camera->CaptureResolution, camera->CaptureFormat,
                        rate, camera->CameraType);
}

void StreamPlayer::writeCameraJson(QJsonObject& object) const
{
    if (camera)
        writeCameraSettingsJson(*camera, object);
}

void StreamPlayer::sendCameraEvents()
{
    if (camera)
        sendLaserEventArg(LE_CameraPrefsChanged, camera.get());
    sendLaserEvent(LE_SettingsChanged);
    sendLaserEvent(LE_CameraNotice);
}

void StreamPlayer::notifyCameraChanged()
{
    sendCameraEvents();
}

QString StreamPlayer::recordSelectedCalibrationName() const
{
    return camera ? camera->json.value(QLatin1String("SelectedCalibrationName")).toString() : QString();
}

std::shared_ptr<VisionControl> StreamPlayer::controlSet() const
{
    return currentStream && currentStream->isStreaming() ? currentStream->control() : nullptr;
}

void StreamPlayer::setScanZ(float z)
{
    if (camera)
        camera->setScanZ(z);
}

void StreamPlayer::requestDeviceSource(const QString& id, const QString& name, std::optional<QSize> resolution,
                                       std::optional<QString> pixelFormat, std::optional<float> rate, int kind)
{
    if (id.isEmpty())
        return;
    CameraTarget requested;
    requested.id = id;
    requested.name = name;
    requested.resolution = resolution;
    requested.pixelFormat = pixelFormat;
    requested.rate = rate;
    requested.kind = CameraKind(kind);
    requestSourceChange(requested);
}

void StreamPlayer::requestHttpSource(const QString& address)
{
    if (!camera || camera->CameraType != CameraHttp)
        return;
    CameraTarget requested;
    requested.id = address;
    requested.name = camera->DisplayName;
    requested.key = camera->GUID;
    requested.rate = float(jsonNumber(camera->json, "CameraURLRate", defaultNetworkRate));
    requested.kind = CameraKind::Network;
    requested.downloadLimitMb = int(jsonNumber(camera->json, "CameraURLDownloadLimit", defaultDownloadLimitMb));
    requestSourceChange(requested);
}

void StreamPlayer::requestHttpSourceFromCamera()
{
    if (!camera || camera->CameraType != CameraHttp)
        return;
    const QString address = camera->json.value(QLatin1String("CameraURL")).toString();
    if (!address.isEmpty())
        requestHttpSource(address);
}

void StreamPlayer::reset()
{
    qDebug().noquote() << "[StreamPlayer] reset";
    if (currentStream) {
        disconnectStream();
        clearStreamCallbacks(*currentStream, false);
        delete currentStream; // its destruction stops it
        currentStream = nullptr;
    }
    watchHotplug(false);
    current = ConnectionState::Disconnected;
    pendingTarget.clear();
    hasPendingTarget = false;
    clearConnection();
}

void StreamPlayer::setPreviewMode(bool preview)
{
    previewRate = preview && camera ? camera->PreviewFPS.value_or(service.streamAppearance().previewFps) : fullPreviewRate;
    if (currentStream)
        currentStream->setPollingInterval(previewRate);
}

void StreamPlayer::setPreviewFPS(float fps)
{
    if (!camera)
        return;
    camera->setPreviewFPS(fps);
    previewRate = fps;
    if (currentStream)
        currentStream->setPollingInterval(previewRate);
    sendCameraEvents();
}

void StreamPlayer::setFullRate(bool full)
{
    if (currentStream)
        currentStream->setPollingInterval(full ? 0 : previewRate);
}

void StreamPlayer::setActive(bool on)
{
    if (on == active)
        return;
    active = on;
    if (current != ConnectionState::Connected || !currentStream)
        return;
    if (on)
        currentStream->resumeStream();
    else
        currentStream->pauseStream();
}

void StreamPlayer::setOverlayScale(double scale)
{
    overlayScaleValue = scale;
    if (currentStream)
        currentStream->setOutputScale(scale);
}

void StreamPlayer::loadSelectedCalibration()
{
    const CalibrationEntry* entry = selectedCalibration();
    const std::shared_ptr<UserDeviceCameraCalibration> calibration = entry ? entry->calibration : nullptr;
    if (calibration) {
        UserDeviceCamera single;
        single.LensCalibrations = {calibration};
        lens.loadFirstValidCalibration(&single); // an invalid one leaves the model as it was
        qDebug().noquote() << "StreamPlayer: Loaded calibration:" << calibration->name;
    } else {
        lens.isCalibrated = false;
        qDebug().noquote() << "StreamPlayer: No calibration selected";
    }
    lens.mapsStale = true;
    emitCalibrationState();
    const auto saved = savedCameraControls();
    const auto control = currentStream ? currentStream->control() : nullptr;
    if (!saved || saved->isEmpty() || !controlsReady || !control || !saved->contains(zoomControl))
        return;
    control->applySettings({{zoomControl, saved->value(zoomControl)}}); // only the zoom goes back here
    emit cameraControlsChanged();
}

void StreamPlayer::reloadCalibration()
{
    if (!camera)
        return;
    lens.loadFirstValidCalibration(camera.get());
    lens.resetCaptures();
    lens.mapsStale = true;
    emitCalibrationState();
}

void StreamPlayer::loadCalibrationByName(const QString& name)
{
    if (!camera)
        return;
    const QString wanted = name.isEmpty() ? recordSelectedCalibrationName() : name;
    std::shared_ptr<UserDeviceCameraCalibration> match;
    if (!wanted.isEmpty())
        for (const auto& calibration : camera->LensCalibrations)
            if (calibration && calibration->name == wanted) {
                match = calibration;
                break;
            }
    if (match)
        lens.setCalibration(match.get());
    else
        lens.loadFirstValidCalibration(camera.get());
    lens.resetCaptures();
    lens.mapsStale = true;
    emitCalibrationState();
}

void StreamPlayer::loadCalibrationFrom(const UserDeviceCamera* record)
{
    lens.loadFirstValidCalibration(record);
    lens.mapsStale = true;
    emitCalibrationState();
}

std::optional<int> StreamPlayer::zoomControlValue(SavedCameraControl& saved) const
{
    const auto control = currentStream ? currentStream->control() : nullptr;
    if (!controlsReady || !control || !control->isSupported(zoomControl))
        return std::nullopt;
    saved.value = control->currentValue(zoomControl);
    saved.hasValue = true;
    saved.automatic = control->isAuto(zoomControl);
    return saved.value;
}

void StreamPlayer::addCalibration(const CameraReproject& model, const QString& cameraName)
{
    if (!camera)
        return;
    auto calibration = std::make_shared<UserDeviceCameraCalibration>();
    model.exportCalibration(calibration.get());
    calibration->setCameraName(cameraName);
    camera->replaceCalibration(calibration);
    camera->resolveSelectedCalibration();
    if (!camera->LensCalibrations.isEmpty()) {
        UserDeviceCameraCalibration& last = *camera->LensCalibrations.last();
        SavedCameraControl zoom;
        last.savedControls.clear();
        if (zoomControlValue(zoom))
            last.savedControls.insert(zoomControl, zoom);
        const QString selected =
            last.name.isEmpty()
                ? QCoreApplication::translate("Vision::StreamPlayer", "Legacy Calibration %1")
                      .arg(camera->LensCalibrations.size())
                : last.name;
        camera->setSelectedCalibrationName(selected);
        writeSelectedName(*camera, "SelectedCalibrationName", selected);
        camera->resolveSelectedCalibration(); // against the name just selected
    }
    sendCameraEvents();
}

std::optional<QMap<int, SavedCameraControl>> StreamPlayer::savedCameraControls() const
{
    if (!camera)
        return std::nullopt;
    const QString selected = recordSelectedCalibrationName();
    if (!selected.isEmpty())
        for (const auto& calibration : camera->LensCalibrations)
            if (calibration && calibration->name == selected && calibration->savedControls.contains(zoomControl))
                return QMap<int, SavedCameraControl>{{zoomControl, calibration->savedControls.value(zoomControl)}};
    SavedCameraControl zoom;
    if (zoomControlValue(zoom))
        return QMap<int, SavedCameraControl>{{zoomControl, zoom}};
    return std::nullopt;
}

void StreamPlayer::setAlignment(std::shared_ptr<UserDeviceCameraAlignment> record, int kind)
{
    alignment = std::move(record);
    alignmentMount = kind;
    if (currentStream)
        currentStream->setAlignment(alignment, kind);
}

void StreamPlayer::clearAlignment()
{
    alignment.reset();
    alignmentMount = 1;
    if (currentStream)
        currentStream->clearAlignment();
}

void StreamPlayer::storeSelectedAlignment()
{
    if (!camera)
        return;
    const bool inRange = alignmentIndex > 0 && alignmentIndex < alignmentEntries.size();
    const QString name = inRange ? alignmentEntries[alignmentIndex].name : QString();
    camera->setSelectedAlignmentName(name);
    writeSelectedName(*camera, "SelectedAlignmentName", name);
}

QList<std::shared_ptr<UserDeviceCameraAlignment>> StreamPlayer::copyAlignments() const
{
    QList<std::shared_ptr<UserDeviceCameraAlignment>> copies;
    if (!camera)
        return copies;
    for (const auto& record : camera->ImageAlignments)
        copies.append(record ? std::make_shared<UserDeviceCameraAlignment>(*record) : nullptr);
    return copies;
}

bool StreamPlayer::hasSelectedAlignment() const
{
    if (alignmentIndex <= 0 || alignmentIndex >= alignmentEntries.size())
        return false; // row 0 is "No Alignment"
    const auto& record = alignmentEntries[alignmentIndex].alignment;
    return record && record->valid;
}

bool StreamPlayer::isReadyForOverlay() const
{
    return current == ConnectionState::Connected && !streamLost && isCalibrated() && hasSelectedAlignment()
        && alignmentModeText().isEmpty();
}

void StreamPlayer::reimportCameraData()
{
    if (!camera)
        return;
    nameImportedCalibrations(*camera);
    nameImportedAlignments(*camera);
    camera->resolveSelectedCalibration();
    camera->resolveSelectedAlignment();
}

} // namespace Vision
