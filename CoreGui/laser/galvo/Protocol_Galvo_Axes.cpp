// The rotary, external-axis and split-marking settings of the galvo drivers,
// kept as device keys and handed to the callers as one record type.
#include "laser/galvo/Protocol_Galvo.h"

#include "base/JsonValueHelpers.h"
#include "device/GalvoAxisKeys.h"
#include "device/GalvoRotaryConfig.h"
#include "device/UserDevice.h"

namespace {

using L = QLatin1StringView;

// KQW's drive-current keys, copied unchanged between the device and the record.
constexpr const char* driveCurrentKeys[] = {"rotaryUseDriveCurrent", "rotaryDrivePeriod", "rotaryDriveStartPulse",
                                            "rotaryDriveRunningPulse", "rotaryDriveStandbyPulse"};

// EZCad 3 names the motor output of the rotary and the axes by its wire.
L rotaryPortKey(GalvoKind kind)
{
    return kind == GalvoKind::EzCad3 ? L("rotaryWireAxis") : L("rotaryPort");
}

} // namespace

bool Protocol_Galvo::LoadGalvoRotarySettings(GalvoRotaryConfig& config)
{
    UserDevice* record = attachedDevice();
    if (!record)
        return false;
    const QJsonObject& keys = record->Settings;
    config = GalvoRotaryConfig();
    readGalvoRotaryKeys(keys, config);
    readJsonInt(keys, rotaryPortKey(galvoKind), config.motor);
    if (galvoKind == GalvoKind::Kqw) {
        for (const char* key : driveCurrentKeys) {
            if (keys.contains(L(key)))
                config.extra.insert(L(key), keys.value(L(key)));
        }
    }
    return true;
}

bool Protocol_Galvo::SaveGalvoRotarySettings(const GalvoRotaryConfig& config)
{
    UserDevice* record = attachedDevice();
    if (!record)
        return false;
    QJsonObject& keys = record->Settings;
    writeGalvoRotaryKeys(keys, config);
    writeJsonInt(keys, rotaryPortKey(galvoKind), config.motor);
    if (galvoKind == GalvoKind::Kqw) {
        for (const char* key : driveCurrentKeys) {
            if (config.extra.contains(L(key)))
                keys.insert(L(key), config.extra.value(L(key)));
        }
    }
    return true;
}

void Protocol_Galvo::LoadRotaryDriveSettings()
{
    UserDevice* record = attachedDevice();
    if (galvoKind != GalvoKind::Kqw || !record)
        return;
    const QJsonObject& keys = record->Settings;
    readJsonBool(keys, L(driveCurrentKeys[0]), drive.use);
    readJsonInt(keys, L(driveCurrentKeys[1]), drive.period);
    readJsonInt(keys, L(driveCurrentKeys[2]), drive.startPulse);
    readJsonInt(keys, L(driveCurrentKeys[3]), drive.runningPulse);
    readJsonInt(keys, L(driveCurrentKeys[4]), drive.standbyPulse);
}

bool Protocol_Galvo::externalAxisReachable(int index) const
{
    return attachedDevice() && (index == 0 || index == 1);
}

// The record is not reset first: a missing key keeps the record's value.
bool Protocol_Galvo::LoadExternalAxisSettings(GalvoRotaryConfig& settings, int index)
{
    if (!externalAxisReachable(index))
        return false;
    const QJsonObject& keys = attachedDevice()->Settings;
    readExternalAxisKeys(keys, index, settings);
    if (galvoKind == GalvoKind::EzCad3)
        readJsonInt(keys, L(externalAxisKey(index, "WireAxis")), settings.motor);
    else
        settings.motor = index;
    if (galvoKind == GalvoKind::Jcz)
        readJsonFloat(keys, L(externalAxisKey(index, "UnitCount")), settings.unitsPerStep);
    return true;
}

bool Protocol_Galvo::SaveExternalAxisSettings(const GalvoRotaryConfig& settings, int index)
{
    if (!externalAxisReachable(index))
        return false;
    QJsonObject& keys = attachedDevice()->Settings;
    writeExternalAxisKeys(keys, index, settings);
    if (galvoKind == GalvoKind::EzCad3)
        writeJsonInt(keys, L(externalAxisKey(index, "WireAxis")), settings.motor);
    if (galvoKind == GalvoKind::Jcz)
        writeJsonFloat(keys, L(externalAxisKey(index, "UnitCount")), settings.unitsPerStep);
    return true;
}

bool Protocol_Galvo::LoadSplitMarkSettings(GalvoRotaryConfig& settings, int index)
{
    if (galvoKind != GalvoKind::Jcz || !externalAxisReachable(index))
        return false;
    readExternalSplitKeys(attachedDevice()->Settings, index, settings);
    return true;
}

bool Protocol_Galvo::SaveSplitMarkSettings(const GalvoRotaryConfig& settings, int index)
{
    if (galvoKind != GalvoKind::Jcz || !externalAxisReachable(index))
        return false;
    writeExternalSplitKeys(attachedDevice()->Settings, index, settings);
    return true;
}

bool Protocol_Galvo::GetSplitMarkMode(bool* enabled)
{
    UserDevice* record = attachedDevice();
    if (galvoKind != GalvoKind::Jcz || !record || !enabled)
        return false;
    *enabled = false;
    readJsonBool(record->Settings, L("splitMarkMode"), *enabled);
    return true;
}

bool Protocol_Galvo::SetSplitMarkMode(int mode)
{
    UserDevice* record = attachedDevice();
    if (galvoKind != GalvoKind::Jcz || !record)
        return false;
    writeJsonBool(record->Settings, L("splitMarkMode"), mode != 0);
    return true;
}
