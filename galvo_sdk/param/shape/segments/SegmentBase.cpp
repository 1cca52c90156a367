#include "param/shape/segments/SegmentBase.h"

#include "param/shape/segments/ArcSegment.h"
#include "param/shape/segments/BezierSegment.h"
#include "param/shape/segments/CardinalSplineSegment.h"
#include "param/shape/segments/LineSegment.h"
#include "param/shape/segments/NURBSSegment.h"

namespace param {

SdkError SegmentBase::load(const SeriObject& object)
{
    int32_t raw = 0;
    const SdkError code = object.get("type", raw);
    if (code == SdkError::Success)
        type = static_cast<SegmentType>(raw);
    return code;
}

SdkError SegmentBase::save(SeriObject& object) const
{
    return object.set("type", static_cast<int32_t>(type));
}

std::shared_ptr<SegmentBase> SegmentBase::createSegment(SegmentType type)
{
    switch (type) {
    case SegmentType::Line:
        return std::make_shared<LineSegment>();
    case SegmentType::Arc:
        return std::make_shared<ArcSegment>();
    case SegmentType::Bezier:
        return std::make_shared<BezierSegment>();
    case SegmentType::NURBS:
        return std::make_shared<NURBSSegment>();
    case SegmentType::CardinalSpline:
        return std::make_shared<CardinalSplineSegment>();
    }
    return {};
}

std::shared_ptr<SegmentBase> SegmentBase::createSegment(const SeriObject& object)
{
    std::shared_ptr<SegmentBase> segment = createSegment(static_cast<SegmentType>(object.load("type", int32_t{0})));
    if (segment && segment->load(object) != SdkError::Success)
        segment.reset();
    return segment;
}

} // namespace param
