#include "device/UserDeviceCamera.h"

#include "device/CameraLogins.h"

#include "base/JsonValueHelpers.h"
#include "device/UserDevice.h"

#include <QImage>
#include <QJsonArray>
#include <QPixmap>
#include <QUrl>

#include <climits>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

UserDeviceCamera::UserDeviceCamera()
    : DisplayName(QStringLiteral("unnamed"))
{
}

void UserDeviceCamera::setCameraType(int type)
{
    CameraType = type;
    json.insert(QLatin1String("CameraType"), cameraTypeId(type));
}

void UserDeviceCamera::setDisplayName(const QString& name)
{
    DisplayName = name;
    json.insert(QLatin1String("DisplayName"), name);
}

void UserDeviceCamera::setGUID(const QString& id)
{
    GUID = id;
    json.insert(QLatin1String("GUID"), id);
}

void UserDeviceCamera::setNonEmptyText(const char* key, QString& field, const QString& value)
{
    field = value;
    if (value.isEmpty())
        json.remove(QLatin1String(key));
    else
        json.insert(QLatin1String(key), value);
}

void UserDeviceCamera::setOptionalNumber(const char* key, std::optional<float>& field, std::optional<float> value)
{
    field = value;
    if (value)
        writeJsonFloat(json, QLatin1StringView(key), *value);
    else
        json.remove(QLatin1String(key));
}

void UserDeviceCamera::setLastCamera(const QString& id, const QString& name)
{
    setNonEmptyText("LastCamera", LastCamera, id);
    setNonEmptyText("LastCameraName", LastCameraName, name);
}

void UserDeviceCamera::setCaptureResolution(std::optional<QSize> size)
{
    CaptureResolution = size;
    if (size)
        json.insert(QLatin1String("CaptureResolution"), QJsonArray{size->width(), size->height()});
    else
        json.remove(QLatin1String("CaptureResolution"));
}

void UserDeviceCamera::setCaptureFormat(std::optional<QString> format)
{
    CaptureFormat = format;
    if (format)
        json.insert(QLatin1String("CaptureFormat"), *format);
    else
        json.remove(QLatin1String("CaptureFormat"));
}

void UserDeviceCamera::setCaptureFPS(std::optional<float> fps)
{
    setOptionalNumber("CaptureFPS", CaptureFPS, fps);
}

void UserDeviceCamera::setPreviewFPS(std::optional<float> fps)
{
    setOptionalNumber("PreviewFPS", PreviewFPS, fps);
}

void UserDeviceCamera::setScanZ(std::optional<float> z)
{
    setOptionalNumber("ScanZ", ScanZ, z);
}

void UserDeviceCamera::setSelectedAlignmentName(const QString& name)
{
    setNonEmptyText("SelectedAlignmentName", SelectedAlignmentName, name);
}

void UserDeviceCamera::setSelectedCalibrationName(const QString& name)
{
    setNonEmptyText("SelectedCalibrationName", SelectedCalibrationName, name);
}

void UserDeviceCamera::setMountType(int mount)
{
    MountType = mount;
    json.insert(QLatin1String("MountType"), mountTypeId(mount));
}

bool UserDeviceCamera::addCalibration(std::shared_ptr<UserDeviceCameraCalibration> calibration)
{
    if (!calibration)
        return false;
    LensCalibrations.append(std::move(calibration));
    return true;
}

bool UserDeviceCamera::replaceCalibration(std::shared_ptr<UserDeviceCameraCalibration> calibration)
{
    if (!calibration)
        return false;
    LensCalibrations = {std::move(calibration)};
    return true;
}

void UserDeviceCamera::resolveSelectedAlignment()
{
    SelectedAlignmentValid = false;
    if (SelectedAlignmentName.isEmpty())
        return;
    for (const auto& alignment : ImageAlignments) {
        if (alignment && alignment->AlignmentName == SelectedAlignmentName) {
            SelectedAlignmentValid = alignment->valid;
            return;
        }
    }
}

void UserDeviceCamera::resolveSelectedCalibration()
{
    SelectedCalibrationValid = false;
    if (SelectedCalibrationName.isEmpty())
        return;
    for (const auto& calibration : LensCalibrations) {
        if (calibration && calibration->name == SelectedCalibrationName) {
            SelectedCalibrationValid = calibration->valid;
            return;
        }
    }
}

bool UserDeviceCamera::readJsonOptionalFloat(QLatin1StringView key, std::optional<float>& out) const
{
    float value = 0.0f;
    if (!readJsonFloat(json, key, value)) {
        out.reset();
        return false;
    }
    out = value;
    return true;
}

QIcon UserDeviceCamera::icon() const
{
    const QJsonValue stored = json.value(QLatin1String("DeviceIcon"));
    if (!stored.isString())
        return defaultCameraIcon(CameraType);
    const QImage image = QImage::fromData(QByteArray::fromBase64(stored.toString().toLatin1()));
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

namespace {
bool fitsInt(double number)
{
    return std::trunc(number) >= double(INT_MIN) && std::trunc(number) <= double(INT_MAX);
}

// All elements numbers, the first two width and height (further ones ignored).
void readResolution(const QJsonObject& object, std::optional<QSize>& resolution)
{
    QList<double> numbers;
    if (!readJsonDoubleList(object, "CaptureResolution"_L1, numbers) || numbers.size() < 2)
        return;
    if (fitsInt(numbers[0]) && fitsInt(numbers[1]))
        resolution = QSize(int(numbers[0]), int(numbers[1]));
}

template <typename Record, typename Read>
QList<std::shared_ptr<Record>> readRecords(const QJsonObject& object, const char* key, Read read)
{
    QList<std::shared_ptr<Record>> records;
    for (const QJsonValue& element : object.value(QLatin1String(key)).toArray()) {
        if (!element.isObject())
            continue;
        auto record = std::make_shared<Record>();
        read(*record, element.toObject());
        records.append(record);
    }
    return records;
}

void setArrayOrRemove(QJsonObject& object, const char* key, const QJsonArray& array)
{
    if (array.isEmpty())
        object.remove(QLatin1String(key));
    else
        object.insert(QLatin1String(key), array);
}
} // namespace

bool readCameraSettingsJson(UserDeviceCamera& camera, const QJsonObject& object)
{
    // The stream player reads a saved copy into a record that is in use.
    camera = UserDeviceCamera();
    QString type;
    readJsonString(object, "CameraType"_L1, type);
    camera.CameraType = cameraTypeFromName(type);
    camera.json = object;
    QString mount;
    if (readJsonString(object, "MountType"_L1, mount))
        camera.MountType = mountTypeFromName(mount);
    readJsonString(object, "DisplayName"_L1, camera.DisplayName);
    readJsonString(object, "GUID"_L1, camera.GUID);
    readJsonString(object, "LastCamera"_L1, camera.LastCamera);
    readJsonString(object, "LastCameraName"_L1, camera.LastCameraName);
    readResolution(object, camera.CaptureResolution);
    QString format;
    camera.CaptureFormat = readJsonString(object, "CaptureFormat"_L1, format) ? std::optional<QString>(format) : std::nullopt;
    camera.readJsonOptionalFloat("CaptureFPS"_L1, camera.CaptureFPS);
    camera.readJsonOptionalFloat("PreviewFPS"_L1, camera.PreviewFPS);
    camera.readJsonOptionalFloat("ScanZ"_L1, camera.ScanZ);
    readJsonString(object, "SelectedCalibrationName"_L1, camera.SelectedCalibrationName);
    readJsonString(object, "SelectedAlignmentName"_L1, camera.SelectedAlignmentName);

    camera.json.remove(QLatin1String("ImageSettings"));
    camera.AlignmentLayout.reset();
    const QJsonValue layout = object.value(QLatin1String("AlignmentLayout"));
    if (layout.isObject())
        readAlignmentLayoutJson(camera.AlignmentLayout, layout.toObject());

    camera.LensCalibrations = readRecords<UserDeviceCameraCalibration>(object, "LensCalibrations", readLensCalibrationJson);
    camera.ImageAlignments = readRecords<UserDeviceCameraAlignment>(object, "ImageAlignments", readCameraAlignmentJson);
    camera.resolveSelectedCalibration();
    camera.resolveSelectedAlignment();
    return true;
}

bool writeCameraSettingsJson(UserDeviceCamera& camera, QJsonObject& object)
{
    QJsonObject& kept = camera.json;
    const auto setText = [&kept](const char* key, const QString& text) {
        if (text.isEmpty())
            kept.remove(QLatin1String(key));
        else
            kept.insert(QLatin1String(key), text);
    };
    setText("LastCamera", camera.LastCamera);
    setText("LastCameraName", camera.LastCameraName);
    setText("SelectedCalibrationName", camera.SelectedCalibrationName);
    setText("SelectedAlignmentName", camera.SelectedAlignmentName);
    kept.insert(QLatin1String("AlignmentLayout"), camera.AlignmentLayout.json);

    QJsonArray calibrations;
    for (const auto& calibration : camera.LensCalibrations) {
        QJsonObject written;
        if (calibration && writeLensCalibrationJson(*calibration, written))
            calibrations.append(written);
    }
    setArrayOrRemove(kept, "LensCalibrations", calibrations);
    QJsonArray alignments;
    for (const auto& alignment : camera.ImageAlignments) {
        if (alignment)
            alignments.append(alignment->json);
    }
    setArrayOrRemove(kept, "ImageAlignments", alignments);
    kept.remove(QLatin1String("ImageSettings"));
    return copyJsonObjectKeys(kept, object);
}

QString cameraUrlForLog(const QString& url)
{
    return QUrl(url).toString(QUrl::RemoveUserInfo);
}

namespace {
const QString kPasswordMask = QStringLiteral("****");
} // namespace

QString cameraUrlForDisplay(const QString& url)
{
    QUrl shown(url);
    if (shown.password().isEmpty())
        return url;
    shown.setPassword(kPasswordMask);
    return shown.toString();
}

QString committedCameraUrl(const QString& typed, const QString& stored)
{
    QUrl committed(typed);
    if (committed.password() != kPasswordMask)
        return typed;
    // The stored password belongs to the stored address's origin: an edit
    // that points the address elsewhere takes none along (it is asked again).
    const QUrl before(stored);
    const bool sameOrigin = cameraLoginOrigin(committed) == cameraLoginOrigin(before);
    committed.setPassword(sameOrigin ? before.password(QUrl::FullyDecoded) : QString(), QUrl::DecodedMode);
    return committed.toString();
}

QUrl resolveCameraHost(const QString& address)
{
    QUrl url(address);
    if (url.host() == QLatin1String("0.0.0.0")) {
        const UserDevice* device = currentDevice();
        if (device && !device->Info.isEmpty())
            url.setHost(device->Info);
    }
    return url;
}

void removeCameraUrlLogin(QJsonObject& camera)
{
    const QUrl url(camera.value(QLatin1String("CameraURL")).toString());
    if (!url.userInfo().isEmpty())
        camera.insert(QLatin1String("CameraURL"), url.toString(QUrl::RemoveUserInfo));
}
