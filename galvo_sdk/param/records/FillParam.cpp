#include "param/records/FillParam.h"

#include "param/seri/RecordPass.h"

#include <algorithm>
#include <limits>

namespace param {

namespace {

template <typename Pass, typename Self>
Pass& fillParamKeys(Pass& pass, Self& self)
{
    return pass.field("layer", self.layer)
        .field("enableEdge", self.enableEdge)
        .field("edgeFirst", self.edgeFirst)
        .field("simplify", self.simplify);
}

} // namespace

bool FillParam::isFillEnabled() const
{
    return enabledFillLayerCount() > 0;
}

bool FillParam::disableFill()
{
    const bool wasEnabled = isFillEnabled();
    for (FillLayerParam& each : layer)
        each.enabled = false;
    return wasEnabled;
}

size_t FillParam::enabledFillLayerCount() const
{
    return static_cast<size_t>(std::count_if(layer.begin(), layer.end(), [](const FillLayerParam& l) { return l.enabled; }));
}

bool FillParam::isSameEffect(const FillParam& other) const
{
    if (isFillEnabled() != other.isFillEnabled())
        return false;
    if (!isFillEnabled())
        return true;
    if (enableEdge != other.enableEdge || edgeFirst != other.edgeFirst || simplify != other.simplify)
        return false;
    for (size_t i = 0; i < kLayerCount; ++i) {
        if (!layer[i].isSameEffect(other.layer[i]))
            return false;
    }
    return true;
}

bool FillParam::fillAffectOnShapeRange(float& range) const
{
    range = std::numeric_limits<float>::lowest();
    for (const FillLayerParam& each : layer) {
        float reach = 0;
        each.fillAffectOnShapeRange(reach);
        range = std::max(range, reach);
    }
    return true;
}

PARAM_RECORD_IO(FillParam, fillParamKeys)

} // namespace param
