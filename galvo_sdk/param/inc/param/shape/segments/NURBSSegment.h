#pragma once

#include "param/path/PathConcept.h"
#include "param/shape/segments/SegmentBase.h"

#include <cstddef>
#include <vector>

namespace param {

// A control point of a rational curve: its position and weight.
struct ControlPointF2d {
    using value_type = float;

    float x = 0;
    float y = 0;
    float weight = 1;

    constexpr bool operator==(const ControlPointF2d&) const = default;
};

// A NURBS curve: its degree, control points (in a path with its kind byte) and knots. The stored
// form keeps the control points' positions only, so a loaded list has every weight 1.
class NURBSSegment : public SegmentBase {
public:
    NURBSSegment() : SegmentBase(SegmentType::NURBS) {}

    // A list is replaced only when every element reads.
    SdkError load(const SeriObject& object) override;
    SdkError save(SeriObject& object) const override;

    size_t degree = 0;
    PathConcept<ControlPointF2d> controlPoints;
    std::vector<float> knots;
};

} // namespace param
