#include "param/records/AnchorPoint.h"

#include "param/DefaultParamMgr.h"
#include "records/EffectCompare.h"

namespace param {

namespace {

template <typename Pass, typename Self>
Pass& anchorPointKeys(Pass& pass, Self& self)
{
    return pass.field("type", self.type).field("point", self.point);
}

} // namespace

AnchorPoint::AnchorPoint()
{
    DefaultParamMgr::applyStoredDefaults("struct AnchorPoint", *this);
}

bool AnchorPoint::operator==(const AnchorPoint& other) const
{
    return type == other.type && nearlyEqual(point.x, other.point.x) && nearlyEqual(point.y, other.point.y);
}

PARAM_RECORD_IO(AnchorPoint, anchorPointKeys)

} // namespace param
