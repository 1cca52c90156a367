#include "param/records/CircularArrayParam.h"

#include "param/seri/RecordPass.h"
#include "records/EffectCompare.h"

namespace param {

namespace {

template <typename Pass, typename Self>
Pass& circularArrayParamKeys(Pass& pass, Self& self)
{
    return pass.field("count", self.count)
        .field("radius", self.radius)
        .field("clockwise", self.clockwise)
        .field("startAngle", self.startAngle)
        .field("angleIncrease", self.angleIncrease);
}

} // namespace

bool CircularArrayParam::operator==(const CircularArrayParam& other) const
{
    return count == other.count && exactlyEqual(radius, other.radius) && clockwise == other.clockwise &&
           nearlyEqual(startAngle, other.startAngle) && nearlyEqual(angleIncrease, other.angleIncrease);
}

PARAM_RECORD_IO(CircularArrayParam, circularArrayParamKeys)

} // namespace param
