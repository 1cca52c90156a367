#include "device/UserDevice.h"

#include "cutsettings/CutSetting.h"
#include "cutsettings/CutSettingJson.h"
#include "base/JsonValueHelpers.h"
#include "device/UserDeviceCamera.h"
#include "device/UserDeviceFields.h"

#include <QJsonArray>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {
const QString JCZFiber = QStringLiteral("JCZFiber");

// Appends each object element of the array as a new setting, image settings
// to images and all others to vectors; the lists are not cleared first.
void readCutSettings(const QJsonObject& o, QLatin1StringView key, CutSettingList& vectors, CutSettingList& images)
{
    const QJsonValue stored = o.value(key);
    if (!stored.isArray())
        return;
    for (const QJsonValue& element : stored.toArray()) {
        if (!element.isObject())
            continue;
        auto setting = std::make_shared<CutSetting>();
        readCutSettingJson(element.toObject(), setting.get());
        (setting->IsImage() ? images : vectors).append(setting);
    }
}

// Appends the non-null settings of list, tool settings to tools (or nowhere
// when tools is null) and all others to others. Hidden state is not kept.
void appendCutSettings(const CutSettingList& list, QJsonArray& others, QJsonArray* tools)
{
    for (const auto& setting : list) {
        if (!setting || (setting->IsTool() && !tools))
            continue;
        QJsonObject object;
        setting->WriteJson(object, false);
        (setting->IsTool() ? *tools : others).append(object);
    }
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

void UserDevice::readCutLists(const QJsonObject& o)
{
    readCutSettings(o, "DefaultCutList"_L1, DefaultCutList, DefaultImageCutList);
    // The tool layers are written apart; reading them back keeps a round trip
    // from losing them.
    readCutSettings(o, "DefaultToolCutList"_L1, DefaultCutList, DefaultImageCutList);
    if (Name == JCZFiber)
        readCutSettings(o, "CutList"_L1, CutList, ImageCutList);
}

void UserDevice::writeCutLists(QJsonObject& o) const
{
    QJsonArray defaults;
    QJsonArray tools;
    appendCutSettings(DefaultCutList, defaults, &tools);
    appendCutSettings(DefaultImageCutList, defaults, nullptr);
    o.insert("DefaultCutList"_L1, defaults);
    o.insert("DefaultToolCutList"_L1, tools);
    if (Name != JCZFiber)
        return;
    QJsonArray own;
    appendCutSettings(CutList, own, nullptr);
    appendCutSettings(ImageCutList, own, nullptr);
    o.insert("CutList"_L1, own);
}

void UserDevice::setLayerTables(const QList<CutSetting*>& settings, bool image)
{
    CutSettingList& table = image ? ImageCutList : CutList;
    table.clear(); // copies of the record that still hold the old settings keep them
    for (const CutSetting* setting : settings) {
        if (setting)
            table.append(std::make_shared<CutSetting>(*setting));
    }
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

ScanOffsetEntry UserDevice::reverseIntervalAt(float speed, bool second) const
{
    ScanOffsetEntry result{speed, 0.0f, 0.0f};
    ScanOffsetTable table = second ? ReverseIntervals2 : ReverseIntervals;
    if (!ReverseIntervalCompensation || table.isEmpty())
        return result;
    if (table.size() == 1) {
        result.LineShift = table.first().LineShift;
        result.StartAdjust = table.first().StartAdjust;
        return result;
    }
    // Tables are kept in the order the user entered them.
    std::stable_sort(table.begin(), table.end(),
                     [](const ScanOffsetEntry& a, const ScanOffsetEntry& b) { return a.Speed < b.Speed; });
    qsizetype upper = 1;
    while (upper < table.size() - 1 && speed >= table.at(upper).Speed)
        ++upper;
    const ScanOffsetEntry& a = table.at(upper - 1);
    const ScanOffsetEntry& b = table.at(upper);
    // Two rows at one speed give no slope: the later row holds.
    const float t = b.Speed == a.Speed ? 1.0f : (speed - a.Speed) / (b.Speed - a.Speed);
    result.LineShift = a.LineShift + (b.LineShift - a.LineShift) * t;
    result.StartAdjust = a.StartAdjust + (b.StartAdjust - a.StartAdjust) * t;
    const ScanOffsetEntry& first = table.first();
    if (speed <= first.Speed) {
        if (first.LineShift == 0.0f)
            result.LineShift = 0.0f;
        if (first.StartAdjust == 0.0f)
            result.StartAdjust = 0.0f;
    }
    return result;
}

bool UserDevice::ReadJson(const QJsonObject& o, const ConnectionKindNames& kinds)
{
    readJsonString(o, "Name"_L1, Name);
    readJsonString(o, "ProfilePath"_L1, ProfilePath);
    if (ProfilePath.isEmpty())
        ProfilePath = Name;
    splitProfilePath();

    QString type;
    readJsonString(o, "Type"_L1, type);
    DisplayName = type.isEmpty() ? Name : Name + QStringLiteral(" - ") + type;
    MirrorX = MirrorY = false;
    readUserDeviceFields(o, *this);
    readCutLists(o);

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
    writeUserDeviceFields(*this, o);
    writeCutLists(o);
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
