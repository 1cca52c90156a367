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
