#include "param/shape/segments/NURBSSegment.h"

#include "param/seri/RecordPass.h"
#include "shape/segments/PointObjects.h"

namespace param {

SdkError NURBSSegment::load(const SeriObject& object)
{
    RecordLoad pass(object);
    if (pass.field("degree", degree).stopped())
        return pass.result();
    if (pass.check(segment_json::readPointPath(object, "controlPoints", controlPoints)).stopped())
        return pass.result();
    return pass.field("knots", knots).result();
}

SdkError NURBSSegment::save(SeriObject& object) const
{
    if (const SdkError code = SegmentBase::save(object); code != SdkError::Success)
        return code;
    RecordSave pass(object);
    if (pass.field("degree", degree).stopped())
        return pass.result();
    if (pass.check(segment_json::writePointObjects(object, "controlPoints", controlPoints.points)).stopped())
        return pass.result();
    return pass.field("knots", knots).result();
}

} // namespace param
