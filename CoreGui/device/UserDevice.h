#pragma once

#include "device/DeviceMacro.h"
#include "device/ScanOffsetEntry.h"
#include "device/StoredPosition.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class CutSetting;
class UserDeviceCamera;

// The connection registry as the device record sees it: the kind number of a
// registered name, and the name of a registered kind (empty when the kind is
// not registered).
// hook-given: kindOfName and nameOfKind, by each reader's caller
struct ConnectionKindNames {
    std::function<std::optional<int>(const QString& name)> kindOfName;
    std::function<QString(int kind)> nameOfKind;
};

using CutSettingList = QList<std::shared_ptr<CutSetting>>;

// The profile of one configured machine. A plain value: copies share the
// cut settings and cameras (shared pointers) and everything else is copied.
// Lengths in mm, speeds in mm/s.
struct UserDevice {
    UserDevice();

    // Fills the record from a device object. Returns whether "Type" names a
    // registered connection kind; the record is filled from every other key
    // either way. A kind this program does not know is kept as text in
    // UnknownConnectionType, so writing the record gives it back intact: the
    // device list keeps such a device rather than dropping it.
    bool ReadJson(const QJsonObject& object, const ConnectionKindNames& kinds);
    // Writes the record into object (other keys of object stay). With
    // identityOnly, only "Name" and "ProfilePath" (the catalogue index entry).
    bool WriteJson(QJsonObject& object, bool identityOnly, const ConnectionKindNames& kinds);

    // The scanning offsets of bidirectional raster lines at a speed: the
    // speed and the two values, interpolated along the table
    // ("ReverseIntervals2" when second) and extended past its ends; zeros
    // when compensation is off or the table is empty. Below the first speed a
    // value that is 0 there stays 0.
    ScanOffsetEntry reverseIntervalAt(float speed, bool second) const;

    // ProfileVendor and ProfileModel from ProfilePath ("vendor/model").
    void splitProfilePath();
    // Whether the device talks over the network (UDP, TCP, relay, packet TCP,
    // HTTP). Defined with the transports (laser/Connection.cpp).
    bool usesNetworkConnection() const;
    // Replaces the machine's own vector table (image: the image table) with
    // new copies of the given settings, in order; null entries are skipped.
    void setLayerTables(const QList<CutSetting*>& settings, bool image);

    QJsonObject Settings;        // the driver's own keys
    QString Name;                // device kind: a driver name of the kind registry
    int ConnectionKind = -1;     // transport kind number; -1 none
    QString UnknownConnectionType; // "Type" text of a kind not registered here
    QString Info;                // network address for the network kinds
    QString ProfilePath;
    QString ProfileVendor;
    QString ProfileModel;
    QString DisplayName;
    QString GUID;
    float Width = 0.0f;
    float Height = 0.0f;
    float ZTravel = 0.0f;        // from the controller; never stored
    bool MirrorX = false;
    bool MirrorY = false;
    bool HomeOnStartup = true;
    bool ControllerHoming = false; // from the controller; never stored
    bool EnableProcessOffset = false;
    bool EnableLaser2Offset = false;
    float ProcessOffsetX = 0.0f;
    float ProcessOffsetY = 0.0f;
    float Laser2OffsetX = 0.0f;
    float Laser2OffsetY = 0.0f;
    bool AsyncSerial = false;    // from the driver; never stored
    bool IsGalvo = false;        // from the driver; never stored
    QString LastCamera;
    QString LastCameraName;
    QList<std::shared_ptr<UserDeviceCamera>> Cameras;
    QString LastDevLibraryPath;
    bool ReverseIntervalCompensation = false;
    ScanOffsetTable ReverseIntervals;
    ScanOffsetTable ReverseIntervals2;
    QList<StoredPosition> UserCoords;
    CutSettingList DefaultCutList;
    CutSettingList DefaultImageCutList;
    CutSettingList CutList;      // own layer tables of "JCZFiber" machines
    CutSettingList ImageCutList;
    DeviceMacroList Macros;
    QVariantMap CustomErrorCodes;
    QVariantMap CustomAlarmCodes;
    QString Checklist;
    float MoveJogSpeed = 800.0f / 60.0f;
    float MoveJogZSpeed = 4.1666f;
    float MoveJogDistance = 10.0f;
    float MoveJogZDistance = 10.0f;
    float ToolPower = 0.0f;
    bool MoveJogFromOrigin = true;
    bool JogContinuous = false;
    bool PositionTimerEnable = true;

private:
    void readCutLists(const QJsonObject& object);
    void writeCutLists(QJsonObject& object) const;
    void readCameras();
    void writeCameras();
};

// Strips the login from every camera address of a device object, for files
// that leave the machine (device exports and bundles).
void removeCameraLogins(QJsonObject& device);

// The selected machine (owned by the preferences' device list), null when none
// is selected or the global state does not exist yet; asking never creates it.
UserDevice* currentDevice();
