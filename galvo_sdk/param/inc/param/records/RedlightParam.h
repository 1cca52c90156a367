#pragma once

#include "param/geometry/Point2dConcept.h"
#include "param/seri/SeriObject.h"

#include <cstdint>

namespace param {

// The red-light (aiming beam) preview. The lens correction applies offset and scale to every
// point marked with the red light; the other fields are kept for the caller.
struct RedlightParam {
    int32_t outlineType = 0;
    PointF2d focusOffset{0, 0};
    PointF2d offset{0, 0};  // mm
    PointF2d scale{1, 1};
    float speed = 3000.0F;
    bool bInnerSrc = false;

    SdkError load(const SeriObject& object);
    SdkError save(SeriObject& object) const;
};

} // namespace param
