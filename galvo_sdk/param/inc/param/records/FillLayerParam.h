#pragma once

#include "param/seri/SeriObject.h"

#include <cstdint>

namespace param {

// One fill layer of a shape: its kind (1 to 4 line fills, 5 the spacing alone, 6 to 8 ray
// fills), pen, spacing and offsets; starts from the stored defaults ("struct FillLayerParam").
struct FillLayerParam {
    bool enabled = false;
    uint8_t fillType = 4;
    uint8_t penID = 0;
    bool enableOutline = false;
    bool caclAsOne = false;
    bool enableFillEvenly = false;
    bool enableCrossFill = false;
    float fillAngle = 0.0F;
    float fillSpace = 1.0F;
    float rayStartAngle = 0.0F;
    uint64_t rayLineCount = 360;
    float startOffset = 0.0F;
    float endOffset = 0.0F;
    float outlineOffset = 0.0F;
    uint8_t clipType = 4;

    FillLayerParam();

    // Both off, or on with the same kind and the fields that kind uses equal (kind 0 and kinds
    // above 8 never).
    bool isSameEffect(const FillLayerParam& other) const;
    // How far the layer reaches outside the shape: -outlineOffset when on and positive, else 0.
    bool fillAffectOnShapeRange(float& range) const;

    SdkError load(const SeriObject& object);
    SdkError save(SeriObject& object) const;
};

} // namespace param
