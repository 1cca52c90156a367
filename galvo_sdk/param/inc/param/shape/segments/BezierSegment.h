#pragma once

#include "param/geometry/Matrix2d.h"
#include "param/geometry/Point2dConcept.h"
#include "param/shape/segments/SegmentBase.h"

#include <array>
#include <cstddef>

namespace param {

// The largest degree of a Bezier segment: its four points hold a cubic.
inline constexpr size_t g_maxDegree = 3;

// A Bezier curve of degree 1 (a straight piece), 2 (one control point) or 3 (two control
// points); the points 0 to degree are in use, the others keep what they hold. A new segment has
// degree 0: a single point, with no first or last point for the accessors. The accessors and the
// five-point constructor assert their preconditions; a build without assertions takes an index
// past the points as the last of the four and a degree above 3 as 0.
class BezierSegment : public SegmentBase {
public:
    BezierSegment() : SegmentBase(SegmentType::Bezier) {}
    BezierSegment(size_t degree, PointF2d p0, PointF2d p1, PointF2d p2, PointF2d p3);

    // A degree read without its points, or points that do not match the degree (or more than
    // four), fail with ParseError and leave the segment as it was.
    SdkError load(const SeriObject& object) override;
    SdkError save(SeriObject& object) const override;

    size_t degree() const { return degree_; }
    PointF2d& operator[](size_t index);
    PointF2d operator[](size_t index) const;
    PointF2d& firstPoint();
    PointF2d firstPoint() const;
    PointF2d& lastPoint();
    PointF2d lastPoint() const;
    const PointF2d* data() const { return points_.data(); }
    size_t size() const { return degree_ + 1; }

    // A degree above 3 leaves the segment as it is; the points never move.
    void setDegree(size_t degree);
    // The points in use in the other order.
    void reverse();
    // Maps the points in use.
    BezierSegment& postTransform(Matrix2d m);
    BezierSegment postTransform(Matrix2d m) const;

private:
    size_t pointIndex(size_t index) const;
    size_t lastIndex() const;

    size_t degree_ = 0;
    std::array<PointF2d, 4> points_{};
};

} // namespace param
