#include "device/GalvoRotaryConfig.h"

#include "device/RotaryLimits.h"
#include "base/XmlValueBlock.h"

namespace {

// The record's fields in the block's order (after "Enabled").
template <typename Record, typename Visit>
void forEachField(Record& r, Visit visit)
{
    visit("diameter", r.diameter);
    visit("objDiameter", r.objDiameter);
    visit("isChuck", r.isChuck);
    visit("splitByShape", r.splitByShape);
    visit("runWholeSlice", r.runWholeSlice);
    visit("splitSize", r.splitSize);
    visit("splitOverlap", r.splitOverlap);
    visit("maxShapeSize", r.maxShapeSize);
    visit("outputCenter", r.outputCenter);
    visit("axis", r.axis);
    visit("stepsPerUnit", r.stepsPerUnit);
    visit("minSpeed", r.minSpeed);
    visit("maxSpeed", r.maxSpeed);
    visit("accelTimeMs", r.accelTimeMs);
    visit("returnSpeed", r.returnSpeed);
    visit("homeSpeed", r.homeSpeed);
    visit("homeTimeout", r.homeTimeout);
    visit("isRotary", r.isRotary);
    visit("reverseDirection", r.reverseDirection);
    visit("doReturn", r.doReturn);
    visit("doHome", r.doHome);
}

bool isRate(int value)
{
    return value >= 0 && value <= 10000000;
}

bool isExtent(float mm)
{
    return std::isfinite(mm) && mm >= 0.0f && mm <= rotary::maxLength;
}

} // namespace

bool GalvoRotaryConfig::sameProjectFields(const GalvoRotaryConfig& other) const
{
    // Every field widens to double exactly, so one list per record compares them.
    QList<double> left;
    QList<double> right;
    forEachField(*this, [&](const char*, const auto& field) { left << double(field); });
    forEachField(other, [&](const char*, const auto& field) { right << double(field); });
    return left == right;
}

bool GalvoRotaryConfig::isUsable() const
{
    return (axis == 0 || axis == 1) && rotary::isSteps(stepsPerUnit) && isRate(minSpeed) && isRate(maxSpeed)
        && isRate(accelTimeMs) && isRate(returnSpeed) && isRate(homeSpeed) && isRate(homeTimeout)
        && rotary::isLength(diameter) && rotary::isLength(objDiameter) && isExtent(splitSize)
        && isExtent(splitOverlap) && isExtent(maxShapeSize) && std::isfinite(outputCenter)
        && std::abs(outputCenter) <= rotary::maxLength;
}

GalvoRotaryConfig defaultGalvoRotaryRecord()
{
    return {};
}

bool readGalvoRotaryConfig(bool& enabled, GalvoRotaryConfig& record, QXmlStreamReader& reader)
{
    readXmlValueBlock(reader, [&](auto visit) {
        visit("Enabled", enabled);
        forEachField(record, visit);
    });
    return true;
}

bool writeGalvoRotaryConfig(bool enabled, const GalvoRotaryConfig& record, QXmlStreamWriter& writer)
{
    writeXmlValueBlock(writer, [&](auto visit) {
        visit("Enabled", enabled);
        forEachField(record, visit);
    });
    return true;
}
