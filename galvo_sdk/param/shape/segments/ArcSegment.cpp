#include "param/shape/segments/ArcSegment.h"

#include "param/seri/RecordPass.h"

namespace param {

namespace {

// The members of the form paramType names after "paramType"; false for no form.
template <typename Pass, typename Self>
bool arcFormKeys(Pass& pass, Self& self)
{
    switch (self.paramType) {
    case ArcParamType::ThreePoints:
        pass.field("start", self.start).field("arc", self.arc).field("end", self.end);
        return true;
    case ArcParamType::Bulge:
        pass.field("start", self.start).field("end", self.end).field("bulge", self.bulge);
        return true;
    }
    return false;
}

template <typename Pass, typename Self>
SdkError arcKeys(Pass& pass, Self& self)
{
    if (pass.field("paramType", self.paramType).stopped())
        return pass.result();
    if (!arcFormKeys(pass, self))
        return SdkError::NotSupported;
    return pass.result();
}

} // namespace

SdkError ArcSegment::load(const SeriObject& object)
{
    RecordLoad pass(object);
    return arcKeys(pass, *this);
}

SdkError ArcSegment::save(SeriObject& object) const
{
    if (const SdkError code = SegmentBase::save(object); code != SdkError::Success)
        return code;
    RecordSave pass(object);
    return arcKeys(pass, *this);
}

} // namespace param
