#include "param/records/FillLayerParam.h"

#include "param/DefaultParamMgr.h"
#include "records/EffectCompare.h"

#include <algorithm>

namespace param {

namespace {

template <typename Pass, typename Self>
Pass& fillLayerParamKeys(Pass& pass, Self& self)
{
    return pass.field("enabled", self.enabled)
        .field("fillType", self.fillType)
        .field("penID", self.penID)
        .field("enableOutline", self.enableOutline)
        .field("caclAsOne", self.caclAsOne)
        .field("enableFillEvenly", self.enableFillEvenly)
        .field("enableCrossFill", self.enableCrossFill)
        .field("fillAngle", self.fillAngle)
        .field("fillSpace", self.fillSpace)
        .field("rayStartAngle", self.rayStartAngle)
        .field("rayLineCount", self.rayLineCount)
        .field("startOffset", self.startOffset)
        .field("endOffset", self.endOffset)
        .field("outlineOffset", self.outlineOffset)
        .field("clipType", self.clipType);
}

// What every kind compares: pen, outline, the one-piece switch, outline offset and clipping.
bool sameCommonFill(const FillLayerParam& a, const FillLayerParam& b)
{
    return a.penID == b.penID && a.enableOutline == b.enableOutline && a.caclAsOne == b.caclAsOne &&
           exactlyEqual(a.outlineOffset, b.outlineOffset) && a.clipType == b.clipType;
}

bool sameLineFill(const FillLayerParam& a, const FillLayerParam& b)
{
    if (a.enableCrossFill != b.enableCrossFill || !exactlyEqual(a.fillAngle, b.fillAngle) ||
        !exactlyEqual(a.fillSpace, b.fillSpace) || a.enableFillEvenly != b.enableFillEvenly)
        return false;
    // An even fill spreads its lines over the shape: the end offsets play no part.
    return a.enableFillEvenly || (nearlyEqual(a.startOffset, b.startOffset) && nearlyEqual(a.endOffset, b.endOffset));
}

bool sameRayFill(const FillLayerParam& a, const FillLayerParam& b)
{
    return exactlyEqual(a.rayStartAngle, b.rayStartAngle) && a.rayLineCount == b.rayLineCount;
}

} // namespace

FillLayerParam::FillLayerParam()
{
    DefaultParamMgr::applyStoredDefaults("struct FillLayerParam", *this);
}

bool FillLayerParam::isSameEffect(const FillLayerParam& other) const
{
    if (enabled != other.enabled)
        return false;
    if (!enabled)
        return true;
    if (fillType != other.fillType || !sameCommonFill(*this, other))
        return false;
    if (fillType >= 1 && fillType <= 4)
        return sameLineFill(*this, other);
    if (fillType == 5)
        return exactlyEqual(fillSpace, other.fillSpace);
    if (fillType >= 6 && fillType <= 8)
        return sameRayFill(*this, other);
    return false;
}

bool FillLayerParam::fillAffectOnShapeRange(float& range) const
{
    range = enabled ? std::max(0.0F, -outlineOffset) : 0.0F;
    return true;
}

PARAM_RECORD_IO(FillLayerParam, fillLayerParamKeys)

} // namespace param
