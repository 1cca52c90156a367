#include "param/shape/segments/LineSegment.h"

#include "param/seri/RecordPass.h"

namespace param {

SdkError LineSegment::load(const SeriObject& object)
{
    RecordLoad pass(object);
    return pass.field("start", start).field("end", end).result();
}

SdkError LineSegment::save(SeriObject& object) const
{
    if (const SdkError code = SegmentBase::save(object); code != SdkError::Success)
        return code;
    RecordSave pass(object);
    return pass.field("start", start).field("end", end).result();
}

} // namespace param
