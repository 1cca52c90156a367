#include "FakeDspDriver.h"

FakeDspDriver::FakeDspDriver(const QString& deviceName)
    : name(deviceName)
{
    // TopWisdom and Trocen have no Z axis; they keep a user origin, Ruida does not.
    if (name != QLatin1StringView("Ruida")) {
        answers.zAxis = false;
        answers.negativeZ = true;
        answers.relativeZDefault = false;
        answers.userOrigin = true;
    }
    if (name == QLatin1StringView("Ruida")) {
        answers.jobDelays = true;
        answers.networkTimeout = true;
        answers.frameBoundsCheck = true;
        answers.lasers = 2;
        answers.readsMotion = true;
        answers.rotaryInController = true;
    } else if (name == QLatin1StringView("Trocen-AWC")) {
        answers.networkTimeout = true;
        answers.lasers = 2;
        answers.readsMotion = true;
    }
}

bool FakeDspDriver::SupportsScanOffsets(int laser)
{
    calls.append(QStringLiteral("Supports(%1)").arg(laser));
    return laser >= 0 && laser < 2 && answers.scanOffsetTable[laser];
}

bool FakeDspDriver::ReadScanOffsets(QList<ScanOffsetEntry>& entries, int laser)
{
    calls.append(QStringLiteral("Read(%1)").arg(laser));
    if (laser < 0 || laser > 1 || !answers.readSucceeds)
        return false;
    entries = tables[laser];
    return true;
}

bool FakeDspDriver::WriteScanOffsets(const QList<ScanOffsetEntry>& entries, int laser)
{
    calls.append(QStringLiteral("Write(%1,%2)").arg(laser).arg(entries.size()));
    if (laser < 0 || laser > 1)
        return false;
    tables[laser] = entries;
    return true;
}

bool FakeDspDriver::LoadRotarySettings(bool* enabled, int* axis, float* stepsPerRotation, float* diameter)
{
    calls.append(QStringLiteral("LoadRotary"));
    if (!answers.rotaryReadSucceeds)
        return false;
    *enabled = rotary.enabled;
    *axis = rotary.axis;
    *stepsPerRotation = rotary.steps;
    *diameter = rotary.diameter;
    return true;
}

bool FakeDspDriver::SaveRotarySettings(bool enabled, int axis, float stepsPerRotation, float diameter)
{
    calls.append(QStringLiteral("SaveRotary(%1,%2,%3,%4)")
                     .arg(int(enabled))
                     .arg(axis)
                     .arg(double(stepsPerRotation))
                     .arg(double(diameter)));
    if (!answers.rotaryWriteSucceeds)
        return false;
    rotary = {enabled, axis, stepsPerRotation, diameter};
    return true;
}
