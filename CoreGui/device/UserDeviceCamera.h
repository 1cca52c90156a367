#pragma once

#include "device/CameraTypes.h"
#include "device/UserDeviceCameraAlignment.h"
#include "device/UserDeviceCameraAlignmentLayout.h"
#include "device/UserDeviceCameraCalibration.h"

#include <QIcon>
#include <QJsonObject>
#include <QList>
#include <QSize>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

// One camera of a machine. Keeps the JSON object it was read from; setters
// mirror their value into it, and keys this code does not know (the camera
// URL and its limits, for example) survive a read and a write.
class UserDeviceCamera
{
public:
    UserDeviceCamera();

    void setCameraType(int type);
    void setDisplayName(const QString& name);
    void setGUID(const QString& id);
    // An empty text removes its key.
    void setLastCamera(const QString& id, const QString& name);
    // Unset removes the key.
    void setCaptureResolution(std::optional<QSize> size);
    void setCaptureFormat(std::optional<QString> format);
    void setCaptureFPS(std::optional<float> fps);
    void setPreviewFPS(std::optional<float> fps);
    void setScanZ(std::optional<float> z);
    void setSelectedAlignmentName(const QString& name);
    void setSelectedCalibrationName(const QString& name);
    void setMountType(int mount);

    // Appends; a null calibration is refused.
    bool addCalibration(std::shared_ptr<UserDeviceCameraCalibration> calibration);
    // Makes it the only calibration; a null calibration is refused.
    bool replaceCalibration(std::shared_ptr<UserDeviceCameraCalibration> calibration);
    // The validity of the first alignment (calibration) whose name equals the
    // selected name exactly; false for an empty name or no match.
    void resolveSelectedAlignment();
    void resolveSelectedCalibration();

    // A number with a finite float value under key goes into out and gives
    // true; anything else empties out and gives false.
    bool readJsonOptionalFloat(QLatin1StringView key, std::optional<float>& out) const;

    // The stored "DeviceIcon" image (Base64), an empty icon when that does
    // not load, or the camera type's default icon.
    QIcon icon() const;

    QJsonObject json;
    int CameraType = CameraUnknown;
    int MountType = 0;
    QString DisplayName;
    QString GUID;
    QString LastCamera;     // null when never set
    QString LastCameraName;
    std::optional<QSize> CaptureResolution;
    std::optional<QString> CaptureFormat;
    std::optional<float> CaptureFPS;
    std::optional<float> PreviewFPS;
    std::optional<float> ScanZ;
    QString SelectedCalibrationName;
    QString SelectedAlignmentName;
    bool SelectedCalibrationValid = false;
    bool SelectedAlignmentValid = false;
    UserDeviceCameraAlignmentLayout AlignmentLayout;
    QList<std::shared_ptr<UserDeviceCameraCalibration>> LensCalibrations;
    QList<std::shared_ptr<UserDeviceCameraAlignment>> ImageAlignments;

private:
    void setOptionalNumber(const char* key, std::optional<float>& field, std::optional<float> value);
    void setNonEmptyText(const char* key, QString& field, const QString& value);
};

// Replaces the camera from the object (which it keeps): every field starts
// from a new record's value, so nothing of an earlier read survives a key the
// object lacks. Always true.
bool readCameraSettingsJson(UserDeviceCamera& camera, const QJsonObject& object);
// Brings the kept object up to date and copies its keys into object.
bool writeCameraSettingsJson(UserDeviceCamera& camera, QJsonObject& object);

// A camera address may carry a login ("http://user:secret@host/"): these
// keep it out of logs and exported files.
QString cameraUrlForLog(const QString& url);
// For text fields and information texts: the address with its password (if
// any) shown as "****".
QString cameraUrlForDisplay(const QString& url);
// The address a text field commits: a password still shown as "****" is the
// stored address's password, as long as the address keeps its origin
// (scheme, host, port); pointed elsewhere it has no password.
QString committedCameraUrl(const QString& typed, const QString& stored);
// A camera address as requested: the host "0.0.0.0" stands for the current
// device's address ("Info"), taken when that is not empty.
QUrl resolveCameraHost(const QString& address);
// The camera wizards' name for it: a stored or typed camera address.
inline QUrl resolveCameraUrl(const QString& text)
{
    return resolveCameraHost(text);
}
// Removes the user-info part of "CameraURL" in a camera object.
void removeCameraUrlLogin(QJsonObject& camera);
