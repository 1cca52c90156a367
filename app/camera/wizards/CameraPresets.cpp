#include "camera/wizards/CameraPresets.h"

#include "base/SecretStore.h"
#include "device/CameraTypes.h"
#include "device/UserDeviceCamera.h"
#include "device/UserDeviceCameraCalibration.h"
#include "laser/transport/Connection.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

QString tr(const char* text, const char* disambiguation)
{
    return QCoreApplication::translate("NewCameraWizard", text, disambiguation);
}

const char* const buttonContext = "Vendor camera type button description";

// A row's card and kind; the further keys are set by the caller.
VendorCameraPreset row(VendorCameraPreset::Offered offered, const QString& section, const QString& title,
                       const QString& description, const QString& icon, const QString& displayName, int type,
                       int mount)
{
    VendorCameraPreset preset;
    preset.offered = offered;
    preset.section = section;
    preset.title = title;
    preset.description = description;
    preset.iconPath = icon;
    preset.displayName = displayName;
    preset.cameraType = type;
    preset.mountType = mount;
    return preset;
}

// The Vexlar cards: the same icon, section and kind of record.
QList<VendorCameraPreset> quorvelPresets()
{
    const QString section = tr("Quorvel Labs", "Camera vendor section: Quorvel Labs");
    const QString icon = u":/res/vexlar/QuorvelBulb.png"_s;
    using Offered = VendorCameraPreset::Offered;
    QList<VendorCameraPreset> rows;
    VendorCameraPreset v2 = row(Offered::VexlarTwo, section, tr("Vexlar 2 USB", "Camera preset title: Vexlar 2 over USB"),
                                tr("Connection to Vexlar 2 USB camera", buttonContext), icon, u"V2 Camera"_s,
                                CameraUsb, MountHead);
    v2.lastCameraName = u"V2 Camera"_s;
    rows << v2;
    v2.title = tr("Vexlar 2 USB Shared", "Camera preset title: Vexlar 2 over USB, settings on its SD card");
    v2.description = tr("Connection to Vexlar 2 USB camera, with preferences saved to SD card", buttonContext);
    v2.displayName = u"V2 Camera Shared"_s;
    v2.sharedFile = u"lensdata.txt"_s;
    rows << v2;

    VendorCameraPreset wifi = row(Offered::VexlarProNetwork, section,
                                  tr("Vexlar Pro WiFi", "Camera preset title: Vexlar Pro over WiFi"),
                                  tr("Network connection to Vexlar Pro HTTP camera", buttonContext), icon,
                                  u"Vexlar Pro"_s, CameraHttp, MountHead);
    wifi.url = u"http://0.0.0.0:8001/streamJpg/2"_s;
    wifi.urlRate = 2;
    wifi.urlRewrite = u"device_ip"_s;
    wifi.warmUpFrames = 1;
    rows << wifi;
    wifi.title = tr("Vexlar Pro WiFi Shared", "Camera preset title: Vexlar Pro over WiFi, settings on its SD card");
    wifi.description = tr("Network connection to Vexlar Pro HTTP head mounted camera, with preferences saved to SD card",
                          buttonContext);
    wifi.sharedFile = u"lensdata.txt"_s;
    rows << wifi;

    VendorCameraPreset usb = row(Offered::VexlarProUsb, section,
                                 tr("Vexlar Pro USB", "Camera preset title: Vexlar Pro over USB"),
                                 tr("Video-class (UVC) camera device directly connected over USB",
                                    "Camera type button description"),
                                 icon, u"Vexlar Pro"_s, CameraUsb, MountUnknown);
    usb.lastCameraName = u"Vexlar Pro"_s;
    usb.warmUpFrames = 3;
    rows << usb;
    usb.title = tr("Vexlar Pro USB Shared", "Camera preset title: Vexlar Pro over USB, settings on its SD card");
    usb.description = tr("Connection to Vexlar Pro USB head mounted camera, with preferences saved to SD card",
                         buttonContext);
    usb.displayName = u"Vexlar Pro Shared"_s;
    usb.mountType = MountHead;
    usb.sharedFile = u"lensdata.txt"_s;
    rows << usb;
    return rows;
}

// A network camera of another maker, polled 15 times a second.
VendorCameraPreset networkRow(const QString& section, const QString& title, const QString& description,
                              const QString& icon, const QString& displayName, int mount, const QString& url)
{
    VendorCameraPreset preset = row(VendorCameraPreset::Offered::Always, section, title, description, icon, displayName,
                                    CameraHttp, mount);
    preset.url = url;
    preset.urlRate = 15;
    return preset;
}

// Network cameras of other makers. The cameras with a fixed factory address
// of their own use "0.0.0.0", the machine's address, until that is known.
QList<VendorCameraPreset> networkPresets()
{
    const QString ethernet = u":/res/icons/ethernet-off-128.png"_s;
    QList<VendorCameraPreset> rows;
    rows << networkRow(tr("Creality", "Camera vendor section: Creality"),
                       tr("Creality Falcon A1 Pro", "Camera preset title: Creality Falcon A1 Pro"),
                       tr("Network connection to Creality Falcon A1 Pro camera over USB", buttonContext), ethernet,
                       u"Falcon A1 Pro"_s, MountOverhead, u"http://0.0.0.0:8080/media/getCapturePhoto"_s);
    VendorCameraPreset skarvo = networkRow(
        tr("Skarvo", "Camera vendor section: Skarvo"),
        tr("Skarvo Vision Overview", "Camera preset title: Skarvo overview camera"),
        tr("Network connection to Skarvo Vision System (Port 8091)", buttonContext), ethernet, u"Skarvo Camera"_s,
        MountOverhead, u"http://0.0.0.0:8091/?action=stream"_s);
    // The vendor's factory login, unless the user stored another.
    skarvo.loginKey = u"CameraPreset/Skarvo"_s;
    skarvo.defaultLogin = u"zelpt:zelpt"_s;
    rows << skarvo;
    skarvo.title = tr("Skarvo Vision Head-Mounted", "Camera preset title: Skarvo head camera");
    skarvo.description = tr("Network connection to Skarvo Vision System (Port 8089)", buttonContext);
    skarvo.displayName = u"Skarvo Head Camera"_s;
    skarvo.mountType = MountHead;
    skarvo.url = u"http://0.0.0.0:8089/?action=stream"_s;
    rows << skarvo;
    rows << networkRow(tr("WeCreat", "Camera vendor section: WeCreat"), tr("WeCreat", "Camera preset title: WeCreat camera"),
                       tr("Network connection to WeCreat camera over USB", buttonContext), ethernet, u"WeCreat"_s,
                       MountOverhead, u"http://0.0.0.0:8080/camera/take_photo"_s);
    rows << networkRow(tr("xTool", "Camera vendor section: xTool"), tr("xTool P2", "Camera preset title: xTool P2"),
                       tr("Network connection to xTool P2 camera over USB", buttonContext),
                       u":/res/icons/XTool_logo.png"_s, u"xTool P2"_s, MountOverhead,
                       u"http://0.0.0.0:8329/snap?stream=0&mode=origin"_s);
    return rows;
}

} // namespace

QList<VendorCameraPreset> builtInVendorPresets()
{
    return quorvelPresets() + networkPresets();
}

bool vendorPresetOffered(const VendorCameraPreset& preset, const QString& driverName, int connectionKind)
{
    using Offered = VendorCameraPreset::Offered;
    const bool pro = driverName == "Vexlar Pro"_L1;
    switch (preset.offered) {
    case Offered::VexlarTwo:
        return driverName == "Vexlar 2 / Core"_L1;
    case Offered::VexlarProNetwork:
        return pro && connectionKind == connectionKindNumber(ConnectionKind::TCP);
    case Offered::VexlarProUsb:
        return pro && connectionKind != connectionKindNumber(ConnectionKind::TCP);
    case Offered::Always:
        return true;
    }
    return false;
}

QString vendorPresetLogin(const VendorCameraPreset& preset, SecretStore& store)
{
    if (preset.loginKey.isEmpty())
        return {};
    const std::optional<QString> stored = store.read(preset.loginKey);
    return stored && !stored->isEmpty() ? *stored : preset.defaultLogin;
}

void applyVendorPresetKeys(const VendorCameraPreset& preset, UserDeviceCamera& record, SecretStore& store)
{
    record.setCameraType(preset.cameraType);
    if (preset.mountType != MountUnknown)
        record.setMountType(preset.mountType);
    record.json.insert(u"OverlayInclude"_s, true);
    record.setDisplayName(preset.displayName);
    if (!preset.lastCameraName.isEmpty())
        record.setLastCamera({}, preset.lastCameraName);
    if (!preset.url.isEmpty()) {
        QUrl url(preset.url);
        const QString login = vendorPresetLogin(preset, store);
        if (!login.isEmpty()) {
            // Set as parts, so a colon or "@" in a stored password stays in it.
            const qsizetype colon = login.indexOf(u':');
            url.setUserName(colon < 0 ? login : login.left(colon), QUrl::DecodedMode);
            if (colon >= 0)
                url.setPassword(login.mid(colon + 1), QUrl::DecodedMode);
        }
        record.json.insert(u"CameraURL"_s, url.toString());
    }
    if (preset.urlRate)
        record.json.insert(u"CameraURLRate"_s, *preset.urlRate);
    if (!preset.urlRewrite.isEmpty())
        record.json.insert(u"CameraURLRewrite"_s, preset.urlRewrite);
    if (preset.warmUpFrames)
        record.json.insert(u"CameraWarmUpFrames"_s, *preset.warmUpFrames);
    if (!preset.sharedFile.isEmpty())
        record.json.insert(u"CameraSharedFile"_s, preset.sharedFile);
}

QList<QJsonObject> readCameraPresetFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qWarning() << "Failed to open corvane-cameras.qvcm";
        return {};
    }
    const QByteArray text = file.readAll();
    file.close();
    QList<QJsonObject> entries;
    for (const QJsonValue& entry : QJsonDocument::fromJson(text).object().value("LensCalibrations"_L1).toArray())
        entries << entry.toObject();
    return entries;
}

QString cameraPresetModel(const QString& name)
{
    const qsizetype bracket = name.indexOf(" ("_L1);
    return bracket < 0 ? name : name.left(bracket);
}

QString cameraPresetShownName(const QString& name)
{
    QString shown = name;
    return shown.replace("discontinued"_L1, tr("discontinued", "label indicating a product that is no longer being sold"));
}

namespace {

QList<double> numbers(const QJsonValue& value)
{
    QList<double> out;
    for (const QJsonValue& number : value.toArray())
        out << (number.isDouble() ? number.toDouble() : 0.0);
    return out;
}

} // namespace

std::shared_ptr<UserDeviceCameraCalibration> calibrationFromPreset(const QJsonObject& entry, const QString& name)
{
    auto calibration = std::make_shared<UserDeviceCameraCalibration>();
    calibration->setCalibrationName(name);
    calibration->setCameraSize(QSize(entry.value("CameraSizeX"_L1).toInt(0), entry.value("CameraSizeY"_L1).toInt(0)));
    calibration->setIsFisheye(entry.value("IsFisheye"_L1).toBool(false));
    calibration->setCameraMatrix(numbers(entry.value("CameraMatrix"_L1)));
    calibration->setDistortionMatrix(numbers(entry.value("DistortionMatrix"_L1)));
    calibration->updateValid();
    return calibration;
}
