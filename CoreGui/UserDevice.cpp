#include "UserDevice.h"

#include "UserDeviceCamera.h"

#include <QJsonArray>

namespace {
const QString JCZFiber = QStringLiteral("JCZFiber");

// The readers keep the field when the value has another JSON type.
void readText(const QJsonObject& o, const char* key, QString& field)
{
    field = o.value(QLatin1String(key)).toString(field);
}

void readBool(const QJsonObject& o, const char* key, bool& field)
{
    field = o.value(QLatin1String(key)).toBool(field);
}

void readFloat(const QJsonObject& o, const char* key, float& field)
{
    field = float(o.value(QLatin1String(key)).toDouble(double(field)));
}

float floatOr(const QJsonObject& o, const char* key, float fallback)
{
    return float(o.value(QLatin1String(key)).toDouble(double(fallback)));
}

// Cleared, then filled from a non-empty object.
void readCodeMap(const QJsonObject& o, const char* key, QVariantMap& map)
{
    map = o.value(QLatin1String(key)).toObject().toVariantMap();
}
} // namespace

UserDevice::UserDevice()
    : DisplayName(QStringLiteral("unnamed"))
{
}

void UserDevice::splitProfilePath()
{
    const QStringList parts = ProfilePath.split(QLatin1Char('/'));
    ProfileVendor.clear();
    if (!parts.isEmpty())
        ProfileVendor = parts[0];
    // Fewer than two parts keep the model the record had.
    if (parts.size() >= 2)
        ProfileModel = parts[1];
}

void UserDevice::readScalars(const QJsonObject& o)
{
    readBool(o, "MirrorX", MirrorX);
    readBool(o, "MirrorY", MirrorY);
    readBool(o, "HomeOnStartup", HomeOnStartup);
    readText(o, "LastCamera", LastCamera);
    readText(o, "LastCameraName", LastCameraName);
    readText(o, "LastDevLibraryPath", LastDevLibraryPath);
    readBool(o, "EnableProcessOffset", EnableProcessOffset);
    readBool(o, "EnableLaser2Offset", EnableLaser2Offset);
    readBool(o, "ReverseIntervalCompensation", ReverseIntervalCompensation);
    readText(o, "Checklist", Checklist);
    readScanOffsetTable(o, QStringLiteral("ReverseIntervals"), ReverseIntervals);
    readScanOffsetTable(o, QStringLiteral("ReverseIntervals2"), ReverseIntervals2);
    readFloat(o, "MoveJogDistance", MoveJogDistance);
    readFloat(o, "MoveJogSpeed", MoveJogSpeed);
    readFloat(o, "MoveJogZDistance", MoveJogZDistance);
    readFloat(o, "MoveJogZSpeed", MoveJogZSpeed);
    readFloat(o, "ToolPower", ToolPower);
    readBool(o, "MoveJogFromOrigin", MoveJogFromOrigin);
    readBool(o, "JogContinuous", JogContinuous);
    readBool(o, "PositionTimerEnable", PositionTimerEnable);
}

void UserDevice::readCameras()
{
    // Indexing adds a null "Cameras" to settings that had none; the writer
    // replaces or removes it.
    const QJsonValue cameras = Settings[QLatin1String("Cameras")];
    for (const QJsonValue& element : cameras.toArray()) {
        if (!element.isObject())
            continue;
        auto camera = std::make_shared<UserDeviceCamera>();
        readCameraSettingsJson(*camera, element.toObject());
        Cameras.append(camera);
    }
}

bool UserDevice::ReadJson(const QJsonObject& o, const ConnectionKindNames& kinds)
{
    readText(o, "Name", Name);
    readText(o, "ProfilePath", ProfilePath);
    if (ProfilePath.isEmpty())
        ProfilePath = Name;
    splitProfilePath();

    const QString type = o.value(QLatin1String("Type")).toString();
    readText(o, "Info", Info);
    DisplayName = type.isEmpty() ? Name : Name + QStringLiteral(" - ") + type;
    MirrorX = MirrorY = false;
    readText(o, "DisplayName", DisplayName);
    readText(o, "GUID", GUID);

    readScalars(o);
    // The cut-setting lists ("DefaultCutList", "DefaultToolCutList", "CutList")
    // are not handled yet: they need the cut-setting JSON form.

    const QJsonValue coords = o.value(QLatin1String("UserCoords"));
    if (coords.isArray()) {
        QList<StoredPosition> positions;
        for (const QJsonValue& element : coords.toArray()) {
            if (element.isObject())
                positions.append(readStoredPositionJson(element.toObject()));
        }
        UserCoords = positions;
    }
    // A second template read into the same record resets these to the defaults.
    Width = floatOr(o, "Width", 300.0f);
    Height = floatOr(o, "Height", 200.0f);
    ProcessOffsetX = floatOr(o, "ProcessOffsetX", 0.0f);
    ProcessOffsetY = floatOr(o, "ProcessOffsetY", 0.0f);
    Laser2OffsetX = floatOr(o, "Laser2OffsetX", 0.0f);
    Laser2OffsetY = floatOr(o, "Laser2OffsetY", 0.0f);

    readCodeMap(o, "CustomErrorCodes", CustomErrorCodes);
    readCodeMap(o, "CustomAlarmCodes", CustomAlarmCodes);
    const QJsonValue settings = o.value(QLatin1String("Settings"));
    if (settings.isObject())
        Settings = settings.toObject();
    readCameras();
    if (!readMacrosJson(o, Macros))
        migrateLegacyMacros(Settings, Macros);

    const std::optional<int> kind = kinds.kindOfName ? kinds.kindOfName(type) : std::nullopt;
    if (kind) {
        ConnectionKind = *kind;
        UnknownConnectionType.clear();
        return true;
    }
    if (!type.isEmpty()) {
        // Kept as text so the device survives a program without this
        // transport; it has no usable kind here.
        ConnectionKind = -1;
        UnknownConnectionType = type;
    }
    return false;
}

void UserDevice::writeScalars(QJsonObject& o) const
{
    const auto number = [&o](const char* key, float value) { o.insert(QLatin1String(key), double(value)); };
    const auto flag = [&o](const char* key, bool value) { o.insert(QLatin1String(key), value); };
    const auto text = [&o](const char* key, const QString& value) { o.insert(QLatin1String(key), value); };
    text("DisplayName", DisplayName);
    text("Info", Info);
    text("GUID", GUID);
    number("Width", Width);
    number("Height", Height);
    flag("MirrorX", MirrorX);
    flag("MirrorY", MirrorY);
    flag("HomeOnStartup", HomeOnStartup);
    number("ProcessOffsetX", ProcessOffsetX);
    number("ProcessOffsetY", ProcessOffsetY);
    number("Laser2OffsetX", Laser2OffsetX);
    number("Laser2OffsetY", Laser2OffsetY);
    flag("EnableProcessOffset", EnableProcessOffset);
    flag("EnableLaser2Offset", EnableLaser2Offset);
    number("MoveJogDistance", MoveJogDistance);
    number("MoveJogSpeed", MoveJogSpeed);
    number("MoveJogZDistance", MoveJogZDistance);
    number("MoveJogZSpeed", MoveJogZSpeed);
    number("ToolPower", ToolPower);
    flag("MoveJogFromOrigin", MoveJogFromOrigin);
    flag("JogContinuous", JogContinuous);
    flag("PositionTimerEnable", PositionTimerEnable);
    o.insert(QLatin1String("CustomErrorCodes"), QJsonObject::fromVariantMap(CustomErrorCodes));
    o.insert(QLatin1String("CustomAlarmCodes"), QJsonObject::fromVariantMap(CustomAlarmCodes));
    if (!UserCoords.isEmpty()) {
        QJsonArray coords;
        for (const StoredPosition& position : UserCoords)
            coords.append(writeStoredPositionJson(position));
        o.insert(QLatin1String("UserCoords"), coords);
    }
    text("LastCamera", LastCamera);
    text("LastCameraName", LastCameraName);
    text("LastDevLibraryPath", LastDevLibraryPath);
    flag("ReverseIntervalCompensation", ReverseIntervalCompensation);
    text("Checklist", Checklist);
    writeScanOffsetTable(ReverseIntervals, o, QStringLiteral("ReverseIntervals"));
    writeScanOffsetTable(ReverseIntervals2, o, QStringLiteral("ReverseIntervals2"));
}

void UserDevice::writeCameras()
{
    QJsonArray cameras;
    for (const auto& camera : Cameras) {
        QJsonObject written;
        if (camera && writeCameraSettingsJson(*camera, written))
            cameras.append(written);
    }
    if (cameras.isEmpty())
        Settings.remove(QLatin1String("Cameras"));
    else
        Settings.insert(QLatin1String("Cameras"), cameras);
    Settings.remove(QLatin1String("CameraAlignmentLayouts"));
}

bool UserDevice::WriteJson(QJsonObject& o, bool identityOnly, const ConnectionKindNames& kinds)
{
    // Identity and scalars are written whether or not the connection kind is
    // registered, so that a device of an unknown kind is never lost.
    o.insert(QLatin1String("Name"), Name);
    if (ProfilePath.isEmpty())
        ProfilePath = Name;
    o.insert(QLatin1String("ProfilePath"), ProfilePath);
    if (identityOnly)
        return true;
    const QString registered = kinds.nameOfKind ? kinds.nameOfKind(ConnectionKind) : QString();
    const QString type = registered.isEmpty() ? UnknownConnectionType : registered;
    if (!type.isEmpty())
        o.insert(QLatin1String("Type"), type);
    writeScalars(o);
    // The cut-setting lists ("DefaultCutList", "DefaultToolCutList", "CutList")
    // are not handled yet: they need the cut-setting JSON form.
    writeCameras();
    o.insert(QLatin1String("Settings"), Settings);
    writeMacrosJson(Macros, o);
    return true;
}

void removeCameraLogins(QJsonObject& device)
{
    QJsonObject settings = device.value(QLatin1String("Settings")).toObject();
    const QJsonValue cameras = settings.value(QLatin1String("Cameras"));
    if (!cameras.isArray())
        return;
    QJsonArray stripped;
    for (const QJsonValue& element : cameras.toArray()) {
        QJsonObject camera = element.toObject();
        if (element.isObject())
            removeCameraUrlLogin(camera);
        stripped.append(element.isObject() ? QJsonValue(camera) : element);
    }
    settings.insert(QLatin1String("Cameras"), stripped);
    device.insert(QLatin1String("Settings"), settings);
}
