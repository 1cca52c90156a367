#include "device/GantryRotaryConfig.h"

#include "device/RotaryLimits.h"
#include "base/XmlValueBlock.h"

namespace {

template <typename Record, typename Visit>
void forEachField(Record& r, Visit visit)
{
    visit("Enabled", r.Enabled);
    visit("Axis", r.Axis);
    visit("Diameter", r.Diameter);
    visit("StepsPerRotation", r.StepsPerRotation);
    visit("MirrorOutput", r.MirrorOutput);
    visit("IsChuck", r.IsChuck);
    visit("ObjectDiameter", r.ObjectDiameter);
}

} // namespace

bool GantryRotaryConfig::isUsable() const
{
    return rotary::isAxis(Axis) && rotary::isLength(Diameter) && rotary::isSteps(StepsPerRotation)
        && rotary::isLength(ObjectDiameter);
}

bool readGantryRotaryConfig(GantryRotaryConfig& record, QXmlStreamReader& reader)
{
    readXmlValueBlock(reader, [&](auto visit) { forEachField(record, visit); });
    return true;
}

bool writeGantryRotaryConfig(const GantryRotaryConfig& record, QXmlStreamWriter& writer)
{
    writeXmlValueBlock(writer, [&](auto visit) { forEachField(record, visit); });
    return true;
}
