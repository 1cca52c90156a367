#include "param/shape/segments/BezierSegment.h"

#include "param/seri/RecordPass.h"

#include <cassert>
#include <utility>

namespace param {

namespace {

// Each element an array of x then y; a shorter one sets what it has. A failing element or number
// is offered to the hub, and passing it over skips the rest of that point.
SdkError loadPointArrays(const SeriArray& points, size_t degree, std::array<PointF2d, 4>& out, RecordPass& pass)
{
    for (size_t i = 0; i <= degree; ++i) {
        SeriArray element(utils::JsonLoad::instance);
        const SdkError found = points.getSeriArray(i, element);
        if (pass.check(found).stopped())
            return pass.result();
        if (found != SdkError::Success)
            continue;
        float* const coordinates[] = {&out[i].x, &out[i].y};
        const size_t n = std::min<size_t>(2, element.size());
        for (size_t k = 0; k < n; ++k) {
            const SdkError read = element.get(k, *coordinates[k]);
            if (pass.check(read).stopped())
                return pass.result();
            if (read != SdkError::Success)
                break;
        }
    }
    return SdkError::Success;
}

} // namespace

BezierSegment::BezierSegment(size_t degree, PointF2d p0, PointF2d p1, PointF2d p2, PointF2d p3)
    : SegmentBase(SegmentType::Bezier), points_{p0, p1, p2, p3}
{
    assert(degree <= g_maxDegree);
    if (degree <= g_maxDegree)
        degree_ = degree;
}

size_t BezierSegment::pointIndex(size_t index) const
{
    [[maybe_unused]] const size_t degree = degree_;
    assert(degree != 0 && degree <= g_maxDegree && index <= degree);
    return std::min(index, g_maxDegree);
}

size_t BezierSegment::lastIndex() const
{
    [[maybe_unused]] const size_t degree = degree_;
    assert(degree != 0 && degree <= g_maxDegree);
    return degree_;
}

PointF2d& BezierSegment::operator[](size_t index)
{
    return points_[pointIndex(index)];
}

PointF2d BezierSegment::operator[](size_t index) const
{
    return points_[pointIndex(index)];
}

PointF2d& BezierSegment::firstPoint()
{
    lastIndex();
    return points_[0];
}

PointF2d BezierSegment::firstPoint() const
{
    lastIndex();
    return points_[0];
}

PointF2d& BezierSegment::lastPoint()
{
    return points_[lastIndex()];
}

PointF2d BezierSegment::lastPoint() const
{
    return points_[lastIndex()];
}

void BezierSegment::setDegree(size_t degree)
{
    if (degree <= g_maxDegree)
        degree_ = degree;
}

void BezierSegment::reverse()
{
    // Degree 0 has one point; the middle point of a quadratic stays.
    for (size_t i = 0, j = degree_; i < j; ++i, --j)
        std::swap(points_[i], points_[j]);
}

BezierSegment& BezierSegment::postTransform(Matrix2d m)
{
    for (size_t i = 0; i <= degree_; ++i) {
        const PointF2d p = points_[i];
        points_[i] = {m[0] * p.x + m[2] * p.y + m[4], m[1] * p.x + m[3] * p.y + m[5]};
    }
    return *this;
}

BezierSegment BezierSegment::postTransform(Matrix2d m) const
{
    BezierSegment copy = *this;
    return copy.postTransform(m);
}

SdkError BezierSegment::save(SeriObject& object) const
{
    if (const SdkError code = SegmentBase::save(object); code != SdkError::Success)
        return code;
    RecordSave pass(object);
    if (pass.field("degree", degree_).stopped())
        return pass.result();
    SeriArray points(utils::JsonSave::instance);
    points.reserve(degree_ + 1);
    for (size_t i = 0; i <= degree_; ++i) {
        SeriArray point(utils::JsonSave::instance);
        point.add(points_[i].x);
        point.add(points_[i].y);
        points.addSeriArray(std::move(point));
    }
    return pass.check(object.setSeriArray("points", std::move(points))).result();
}

SdkError BezierSegment::load(const SeriObject& object)
{
    RecordPass pass;
    size_t degree = 0;
    const SdkError degreeRead = object.get("degree", degree);
    if (pass.check(degreeRead).stopped())
        return pass.result();
    SeriArray points(utils::JsonLoad::instance);
    const SdkError pointsRead = object.getSeriArray("points", points);
    if (pass.check(pointsRead).stopped())
        return pass.result();
    if (degreeRead == SdkError::Success) {
        if (pointsRead != SdkError::Success)
            return SdkError::Success;  // passed over: nothing to set
        if (degree > g_maxDegree || points.size() != degree + 1)
            return SdkError::ParseError;
    } else {
        // Without a degree the points decide it; points passed over count as none.
        const size_t count = pointsRead == SdkError::Success ? points.size() : 0;
        if (count == 0 || count > g_maxDegree + 1)
            return SdkError::ParseError;
        degree = count - 1;
    }
    degree_ = degree;
    return loadPointArrays(points, degree, points_, pass);
}

} // namespace param
