#include "device/CylinderCorrection.h"

#include "device/RotaryLimits.h"
#include "base/XmlValueBlock.h"

namespace {

template <typename Record, typename Visit>
void forEachField(Record& r, Visit visit)
{
    visit("Enabled", r.Enabled);
    visit("Axis", r.Axis);
    visit("Diameter", r.Diameter);
    visit("Focus", r.Focus);
    visit("Convex", r.Convex);
}

} // namespace

bool CylinderCorrection::isUsable() const
{
    return rotary::isAxis(Axis) && rotary::isLength(Diameter) && rotary::isLength(Focus);
}

bool readCylinderCorrection(CylinderCorrection& record, QXmlStreamReader& reader)
{
    readXmlValueBlock(reader, [&](auto visit) { forEachField(record, visit); });
    return true;
}

bool writeCylinderCorrection(const CylinderCorrection& record, QXmlStreamWriter& writer)
{
    writeXmlValueBlock(writer, [&](auto visit) { forEachField(record, visit); });
    return true;
}
