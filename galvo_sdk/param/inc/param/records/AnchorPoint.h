#pragma once

#include "param/geometry/Point2dConcept.h"
#include "param/seri/SeriObject.h"

#include <cstdint>

namespace param {

// An anchor kind and its point; starts from the stored defaults ("struct AnchorPoint").
struct AnchorPoint {
    uint8_t type = 4;
    PointF2d point{kOriginPoint.x, kOriginPoint.y};

    AnchorPoint();

    // type equal, x and y within 1e-4.
    bool operator==(const AnchorPoint& other) const;

    SdkError load(const SeriObject& object);
    SdkError save(SeriObject& object) const;
};

} // namespace param
