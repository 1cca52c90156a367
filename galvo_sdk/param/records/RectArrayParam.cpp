#include "param/records/RectArrayParam.h"

#include "param/DefaultParamMgr.h"
#include "records/EffectCompare.h"

namespace param {

namespace {

template <typename Pass, typename Self>
Pass& rectArrayParamKeys(Pass& pass, Self& self)
{
    return pass.field("flags", self.flags.value)
        .field("rowCount", self.rowCount)
        .field("colCount", self.colCount)
        .field("rowDistIncrease", self.rowDistIncrease)
        .field("colDistIncrease", self.colDistIncrease);
}

} // namespace

RectArrayParam::RectArrayParam()
{
    DefaultParamMgr::applyStoredDefaults("struct RectArrayParam", *this);
}

bool RectArrayParam::operator==(const RectArrayParam& other) const
{
    return flags.value == other.flags.value && rowCount == other.rowCount && colCount == other.colCount &&
           nearlyEqual(rowDistIncrease, other.rowDistIncrease) && nearlyEqual(colDistIncrease, other.colDistIncrease);
}

PARAM_RECORD_IO(RectArrayParam, rectArrayParamKeys)

} // namespace param
