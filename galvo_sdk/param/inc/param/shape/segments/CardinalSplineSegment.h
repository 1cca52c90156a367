#pragma once

#include "param/path/PathConcept.h"
#include "param/shape/segments/SegmentBase.h"

namespace param {

// A cardinal spline through its knots; the tension sets how tightly it turns at each (0.5, the
// usual curve, for a new segment).
class CardinalSplineSegment : public SegmentBase {
public:
    CardinalSplineSegment() : SegmentBase(SegmentType::CardinalSpline) {}

    // The knots are replaced only when every one reads.
    SdkError load(const SeriObject& object) override;
    SdkError save(SeriObject& object) const override;

    float tension = 0.5F;
    PathF2d knots;
};

} // namespace param
