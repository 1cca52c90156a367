#include "param/shape/segments/CardinalSplineSegment.h"

#include "param/seri/RecordPass.h"
#include "shape/segments/PointObjects.h"

namespace param {

SdkError CardinalSplineSegment::load(const SeriObject& object)
{
    RecordLoad pass(object);
    if (pass.field("tension", tension).stopped())
        return pass.result();
    return pass.check(segment_json::readPointPath(object, "knots", knots)).result();
}

SdkError CardinalSplineSegment::save(SeriObject& object) const
{
    if (const SdkError code = SegmentBase::save(object); code != SdkError::Success)
        return code;
    RecordSave pass(object);
    if (pass.field("tension", tension).stopped())
        return pass.result();
    return pass.check(segment_json::writePointObjects(object, "knots", knots.points)).result();
}

} // namespace param
