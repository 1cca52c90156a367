#include "param/seri/SeriInfo.h"

#include "param/seri/RecordPass.h"

namespace param {

SdkError SeriInfo::load(const SeriObject& object)
{
    RecordLoad pass(object);
    std::string text;
    const SdkError read = object.get("ver", text);
    pass.check(read);
    if (read == SdkError::Success && !ver.fromString(text).isValid())
        pass.check(SdkError::InvalidVersionText);
    return pass.field("os", os).field("arch", arch).field("extension", extension).result();
}

SdkError SeriInfo::save(SeriObject& object) const
{
    RecordSave pass(object);
    return pass.field("ver", ver.toString()).field("os", os).field("arch", arch).field("extension", extension).result();
}

} // namespace param
