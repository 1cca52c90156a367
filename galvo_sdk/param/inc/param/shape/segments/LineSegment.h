#pragma once

#include "param/geometry/Point2dConcept.h"
#include "param/shape/segments/SegmentBase.h"

namespace param {

// A straight piece from start to end.
class LineSegment : public SegmentBase {
public:
    LineSegment() : SegmentBase(SegmentType::Line) {}

    SdkError load(const SeriObject& object) override;
    SdkError save(SeriObject& object) const override;

    PointF2d start;
    PointF2d end;
};

} // namespace param
