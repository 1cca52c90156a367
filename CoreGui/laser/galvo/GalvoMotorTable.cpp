#include "laser/galvo/GalvoMotorTable.h"

#include "base/JsonValueHelpers.h"
#include "base/SaturatedCast.h"
#include "laser/galvo/GalvoDeviceSettings.h"
#include "laser/galvo/GalvoZKeys.h"

#include <algorithm>

namespace {

QLatin1StringView latin(const QByteArray& bytes) { return QLatin1StringView(bytes); }

QByteArray motorKey(int index, const char* suffix)
{
    return QByteArrayLiteral("motor") + QByteArray::number(index) + '_' + suffix;
}

template <typename T>
T readMotorKey(const QJsonObject& keys, int index, const char* suffix, T fallback)
{
    return readJsonOr(keys, latin(motorKey(index, suffix)), fallback);
}

// Record i from its "motor%1_" keys, each with its default afresh.
MotorRecord motorFromTable(const QJsonObject& keys, int i, bool softInvert)
{
    MotorRecord r;
    r.output = motorOutputOfRecord[size_t(i)];
    r.enabled = readMotorKey(keys, i, "Enable", false);
    const float distPerRound = readMotorKey(keys, i, "DistPerRound", 10.0f);
    const float pulsePerRound = readMotorKey(keys, i, "PulsePerRound", 12800.0f);
    const float minVel = readMotorKey(keys, i, "MinVel", 0.0f);
    const float maxVel = readMotorKey(keys, i, "MaxVel", 100.0f);
    const float acceleration = readMotorKey(keys, i, "Acceleration", 100.0f);
    const bool enableHome = readMotorKey(keys, i, "EnableHome", false);
    r.limitsEnabled = readMotorKey(keys, i, "EnableLimit", false);
    r.homeActiveLow = readMotorKey(keys, i, "HomeLowValid", false);
    r.homeDirectionPositive = readMotorKey(keys, i, "HomeDirPos", false);
    r.limitActiveLow = readMotorKey(keys, i, "LimitLowValid", false);
    r.invert = readMotorKey(keys, i, "Invert", false);
    r.reverseJog = readMotorKey(keys, i, "ReverseJog", false);
    r.homingUsed = enableHome || r.limitsEnabled;
    r.softwareInvert = softInvert;
    r.stepsPerUnit = distPerRound > 0.0f ? pulsePerRound / distPerRound : 0.0f;
    r.pulsesPerRevolution = pulsePerRound;
    r.minSpeed = saturatedInt32(double(r.stepsPerUnit) * minVel);
    r.maxSpeed = saturatedInt32(double(r.stepsPerUnit) * maxVel);
    if (acceleration > 0.0f && maxVel > minVel)
        r.accelTimeMs = quint16(saturatedInt32(double(maxVel - minVel) / acceleration * 1000.0));
    r.homingSpeed = r.maxSpeed;
    r.homingTimeoutS = 30;
    r.stepsUnits = 1.0f;
    return r;
}

// The first of the first count records bound to the output; null when none is.
template <typename Settings>
auto findMotor(Settings& s, int output, int count) -> decltype(&s.motors[0])
{
    for (int i = 0; i < count; ++i) {
        if (s.motors[size_t(i)].output == output)
            return &s.motors[size_t(i)];
    }
    return nullptr;
}

void writeExternalAxis(QJsonObject& keys, const char* prefix, const MotorRecord& m)
{
    auto name = [&](const char* suffix) { return QByteArray(prefix) + suffix; };
    writeJsonFloat(keys, latin(name("Steps")), m.stepsPerUnit);
    writeJsonInt(keys, latin(name("MinSpeed")), m.minSpeed);
    writeJsonInt(keys, latin(name("MaxSpeed")), m.maxSpeed);
    writeJsonInt(keys, latin(name("AccelTime")), m.accelTimeMs);
    writeJsonBool(keys, latin(name("DoHome")), m.homingUsed);
}

// Seeds the rotary, external-axis and Z keys from the table, once per device.
void migrateMotorTable(const GalvoDeviceSettings& s, QJsonObject& keys)
{
    using L = QLatin1StringView;
    const int count = s.motorCount;
    const int rotaryOutput = readJsonOr(keys, L("rotaryWireAxis"), 4);
    const int external0Output = readJsonOr(keys, L("external0_WireAxis"), 4);
    const int external1Output = readJsonOr(keys, L("external1_WireAxis"), 2);
    if (const MotorRecord* m = findMotor(s, rotaryOutput, count)) {
        writeJsonFloat(keys, L("rotarySteps"), m->pulsesPerRevolution);
        writeJsonInt(keys, L("rotaryMinSpeed"), m->minSpeed);
        writeJsonInt(keys, L("rotaryMaxSpeed"), m->maxSpeed);
        writeJsonInt(keys, L("rotaryAccelTime"), m->accelTimeMs);
    }
    if (const MotorRecord* m = findMotor(s, external1Output, count)) {
        writeJsonBool(keys, L("EnableZ"), m->enabled);
        writeJsonInt(keys, L("ZMotorIndex"), external1Output);
        writeJsonFloat(keys, L("ZStepsPerUnit"), m->stepsPerUnit);
        writeJsonFloat(keys, L("ZStepsUnits"), 1.0f);
        writeJsonInt(keys, L("ZminSpeed"), m->minSpeed);
        writeJsonInt(keys, L("ZmaxSpeed"), m->maxSpeed);
        writeJsonInt(keys, L("ZAccelTime"), m->accelTimeMs);
        writeJsonInt(keys, L("ZHomingTimeout"), 30);
    }
    if (const MotorRecord* m = findMotor(s, external0Output, count))
        writeExternalAxis(keys, "external0_", *m);
    if (const MotorRecord* m = findMotor(s, external1Output, count))
        writeExternalAxis(keys, "external1_", *m);
    writeJsonBool(keys, L("motorSettingsApplied"), true);
}

void loadFromMotorTable(GalvoDeviceSettings& s, QJsonObject& keys)
{
    using L = QLatin1StringView;
    s.motorCount = std::clamp(readJsonOr(keys, L("motorCount"), 0), 0, 6);
    readJsonBool(keys, L("useInterSoftInvert"), s.useInterSoftInvert);
    readJsonFloat(keys, L("FocusPos"), s.focusPos);
    for (int i = 0; i < s.motorCount; ++i)
        s.motors[size_t(i)] = motorFromTable(keys, i, s.useInterSoftInvert);
    if (!readJsonOr(keys, L("motorSettingsApplied"), false))
        migrateMotorTable(s, keys);
    const int zOutput = readJsonOr(keys, L("ZMotorIndex"), galvoZDefaults(GalvoKind::EzCad3).motor);
    MotorRecord* z = findMotor(s, zOutput, int(s.motors.size()));
    if (!z)
        return;
    z->stepsUnits = readJsonOr(keys, L("ZStepsUnits"), z->stepsUnits);
    z->homingSpeed = readJsonOr(keys, L("ZHomingSpeed"), int(z->homingSpeed));
    z->homingTimeoutS = quint16(readJsonOr(keys, L("ZHomingTimeout"), int(z->homingTimeoutS)));
}

// Without a table the Z keys describe the one motor of "ZMotorIndex".
void loadFromZKeys(GalvoDeviceSettings& s, QJsonObject& keys)
{
    const GalvoZKeys defaults = galvoZDefaults(GalvoKind::EzCad3);
    const GalvoZKeys z = readGalvoZKeys(&keys, defaults);
    int zOutput = z.motor;
    if (zOutput < 1 || zOutput > 6)
        zOutput = defaults.motor;
    writeJsonInt(keys, QLatin1StringView("ZMotorIndex"), zOutput);
    const auto at = std::find(motorOutputOfRecord.begin(), motorOutputOfRecord.end(), quint8(zOutput));
    const int i = int(at - motorOutputOfRecord.begin());
    MotorRecord& r = s.motors[size_t(i)];
    r.output = quint8(zOutput);
    r.enabled = true;
    r.stepsPerUnit = z.stepsPerUnit;
    r.stepsUnits = z.stepsUnits;
    r.minSpeed = z.minSpeed;
    r.maxSpeed = z.maxSpeed;
    r.accelTimeMs = quint16(z.accelTimeMs);
    r.homingSpeed = z.homingSpeed;
    r.homingTimeoutS = quint16(z.homingTimeoutS);
    r.homingUsed = true;
    r.homeActiveLow = readMotorKey(keys, i, "HomeLowValid", r.homeActiveLow);
    r.homeDirectionPositive = readMotorKey(keys, i, "HomeDirPos", r.homeDirectionPositive);
    r.limitsEnabled = readMotorKey(keys, i, "EnableLimit", r.limitsEnabled);
    r.limitActiveLow = readMotorKey(keys, i, "LimitLowValid", r.limitActiveLow);
    r.invert = readMotorKey(keys, i, "Invert", r.invert);
    r.reverseJog = readMotorKey(keys, i, "ReverseJog", r.reverseJog);
    s.motorCount = i + 1;
    s.hasMotorConfig = true;
}

} // namespace

void loadEzCad3MotorTable(GalvoDeviceSettings& s, QJsonObject& keys)
{
    s.motorCount = 0;
    s.hasMotorConfig = readJsonOr(keys, QLatin1StringView("hasMotorConfig"), false);
    if (s.hasMotorConfig)
        loadFromMotorTable(s, keys);
    else
        loadFromZKeys(s, keys);
}
