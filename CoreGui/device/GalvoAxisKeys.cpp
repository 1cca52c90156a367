#include "device/GalvoAxisKeys.h"

#include "base/JsonValueHelpers.h"
#include "device/GalvoRotaryConfig.h"

namespace {

template <typename Record, typename Visit>
void visitRotaryKeys(Record& r, Visit visit)
{
    visit("rotaryAxis", r.axis);
    visit("rotarySteps", r.stepsPerUnit);
    visit("rotaryDiameter", r.diameter);
    visit("rotaryObjDiameter", r.objDiameter);
    visit("rotaryIsChuck", r.isChuck);
    visit("rotaryMinSpeed", r.minSpeed);
    visit("rotaryMaxSpeed", r.maxSpeed);
    visit("rotaryAccelTime", r.accelTimeMs);
    visit("rotaryReverse", r.reverseDirection);
    visit("rotaryReturnSpeed", r.returnSpeed);
    visit("rotaryReturnToStart", r.doReturn);
    visit("rotarySplitSize", r.splitSize);
    visit("rotarySplitOverlap", r.splitOverlap);
    visit("rotaryMaxShapeSize", r.maxShapeSize);
    visit("rotarySplitByShape", r.splitByShape);
    visit("rotaryRunWholeSlice", r.runWholeSlice);
    visit("rotaryOutputCenter", r.outputCenter);
}

// The suffixes after "external<N>_".
template <typename Record, typename Visit>
void visitExternalAxisKeys(Record& r, Visit visit)
{
    visit("Axis", r.axis);
    visit("Steps", r.stepsPerUnit);
    visit("MinSpeed", r.minSpeed);
    visit("MaxSpeed", r.maxSpeed);
    visit("AccelTime", r.accelTimeMs);
    visit("ReturnSpeed", r.returnSpeed);
    visit("ReturnToStart", r.doReturn);
    visit("HomeSpeed", r.homeSpeed);
    visit("DoHome", r.doHome);
    visit("HomeTimeout", r.homeTimeout);
    visit("IsRotary", r.isRotary);
    visit("Reverse", r.reverseDirection);
}

template <typename Record, typename Visit>
void visitExternalSplitKeys(Record& r, Visit visit)
{
    visit("SplitSize", r.splitSize);
    visit("SplitOverlap", r.splitOverlap);
    visit("MaxShapeSize", r.maxShapeSize);
    visit("SplitByShape", r.splitByShape);
    visit("RunWholeSlice", r.runWholeSlice);
    visit("OutputCenter", r.outputCenter);
}

auto keyReader(const QJsonObject& keys)
{
    return [&keys](const char* key, auto& field) { readJsonValue(keys, QLatin1StringView(key), field); };
}

auto keyWriter(QJsonObject& keys)
{
    return [&keys](const char* key, const auto& field) { writeJsonValue(keys, QLatin1StringView(key), field); };
}

template <typename Visit>
auto externalPrefixed(int axis, Visit visit)
{
    return [axis, visit](const char* suffix, auto& field) { visit(externalAxisKey(axis, suffix).constData(), field); };
}

} // namespace

void readGalvoRotaryKeys(const QJsonObject& keys, GalvoRotaryConfig& record)
{
    visitRotaryKeys(record, keyReader(keys));
}

void writeGalvoRotaryKeys(QJsonObject& keys, const GalvoRotaryConfig& record)
{
    visitRotaryKeys(record, keyWriter(keys));
}

QByteArray externalAxisKey(int axis, const char* suffix)
{
    return QByteArrayLiteral("external") + QByteArray::number(axis) + '_' + suffix;
}

void readExternalAxisKeys(const QJsonObject& keys, int axis, GalvoRotaryConfig& record)
{
    visitExternalAxisKeys(record, externalPrefixed(axis, keyReader(keys)));
}

void writeExternalAxisKeys(QJsonObject& keys, int axis, const GalvoRotaryConfig& record)
{
    visitExternalAxisKeys(record, externalPrefixed(axis, keyWriter(keys)));
}

void readExternalSplitKeys(const QJsonObject& keys, int axis, GalvoRotaryConfig& record)
{
    visitExternalSplitKeys(record, externalPrefixed(axis, keyReader(keys)));
}

void writeExternalSplitKeys(QJsonObject& keys, int axis, const GalvoRotaryConfig& record)
{
    visitExternalSplitKeys(record, externalPrefixed(axis, keyWriter(keys)));
}

GalvoRotaryConfig loadGalvoRotaryRecord(const QJsonObject& keys)
{
    GalvoRotaryConfig record;
    readGalvoRotaryKeys(keys, record);
    readJsonValue(keys, QLatin1StringView("rotaryPort"), record.motor);
    return record;
}

GalvoRotaryConfig loadExternalAxisRecord(const QJsonObject& keys, int axis)
{
    GalvoRotaryConfig record;
    readExternalAxisKeys(keys, axis, record);
    readExternalSplitKeys(keys, axis, record);
    record.motor = axis;
    return record;
}
