#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class SecretStore;
class UserDeviceCamera;
struct UserDeviceCameraCalibration;

// The ready-made cameras of the new-camera wizard: the vendor cameras of the
// machines the program drives (one table) and the program's own cameras with
// their measured lens calibrations (the built-in preset file).

// One vendor camera: the card it shows and the record it makes.
struct VendorCameraPreset {
    // Which machines offer it: the Vexlar 2 / Core, the Vexlar Pro over its
    // network link or over any other link, or every machine.
    enum class Offered { VexlarTwo, VexlarProNetwork, VexlarProUsb, Always };

    Offered offered = Offered::Always;
    QString section; // shown; the cards of one section follow each other
    QString title;
    QString description;
    QString iconPath;
    QString displayName;
    int cameraType = 1; // CameraTypes: 1 USB, 2 network
    int mountType = 0;  // 0: the wizard's mount choice, not written
    // USB cameras: the device name looked for (no device id).
    QString lastCameraName;
    // Network cameras. Host "0.0.0.0" is the machine's own address, put in
    // when the camera is opened.
    QString url;
    // The address's login comes from the secret store under this key
    // ("user:password"), else the default; empty keys: no login.
    QString loginKey;
    QString defaultLogin;
    std::optional<double> urlRate;
    QString urlRewrite;
    std::optional<int> warmUpFrames;
    QString sharedFile;
};

// The table the wizard shows unless it is given another, texts translated now.
QList<VendorCameraPreset> builtInVendorPresets();

// Whether a machine of that driver name and transport kind offers it.
bool vendorPresetOffered(const VendorCameraPreset& preset, const QString& driverName, int connectionKind);

// The preset's login: the stored "user:password" (a text without a colon is
// a user name alone), else the default.
QString vendorPresetLogin(const VendorCameraPreset& preset, SecretStore& store);

// Writes the preset's keys into a fresh record (the GUID is the caller's).
void applyVendorPresetKeys(const VendorCameraPreset& preset, UserDeviceCamera& record, SecretStore& store);

// The program's own camera presets, compiled in.
inline constexpr const char* builtInCameraPresetFile = ":/res/misc/corvane-cameras.qvcm";

// The "LensCalibrations" entries of a preset file; none (with a warning for
// a file that cannot be opened) when it cannot be read or parsed.
QList<QJsonObject> readCameraPresetFile(const QString& path);

// "Halden-A (discontinued 2021)": the model "Halden-A"; the name shown with
// "discontinued" in the user's language.
QString cameraPresetModel(const QString& name);
QString cameraPresetShownName(const QString& name);

// The lens calibration of a preset entry, named name; missing numbers are 0
// (and make it not valid).
std::shared_ptr<UserDeviceCameraCalibration> calibrationFromPreset(const QJsonObject& entry, const QString& name);
