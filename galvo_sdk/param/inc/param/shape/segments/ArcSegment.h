#pragma once

#include "param/geometry/Point2dConcept.h"
#include "param/shape/segments/SegmentBase.h"

#include <cstdint>

namespace param {

// How an arc is given.
enum class ArcParamType : uint8_t {
    ThreePoints = 1,  // start, a point on the arc, end
    Bulge = 2,        // start, end and the bulge
};

// A circular arc. Both forms share start and end; arc belongs to the three-point form and bulge
// to the bulge form, and each form reads and writes only its own members.
class ArcSegment : public SegmentBase {
public:
    explicit ArcSegment(ArcParamType paramType = ArcParamType::ThreePoints)
        : SegmentBase(SegmentType::Arc), paramType(paramType)
    {
    }

    // A paramType of another value neither loads nor saves its points (NotSupported).
    SdkError load(const SeriObject& object) override;
    SdkError save(SeriObject& object) const override;

    ArcParamType paramType;
    PointF2d start;
    PointF2d arc;
    PointF2d end;
    float bulge = 0;
};

} // namespace param
