#include "param/records/ArrayParam.h"

#include "param/seri/RecordPass.h"

namespace param {

namespace {

enum class ArrayKind : uint8_t { Rectangular = 0, Circular = 1 };

template <typename Pass, typename Self>
Pass& arrayParamKeys(Pass& pass, Self& self)
{
    return pass.field("enabled", self.enabled)
        .field("type", self.type)
        .field("disableSeriChange", self.disableSeriChange)
        .field("rect", self.rect)
        .field("circular", self.circular);
}

} // namespace

bool ArrayParam::isSameEffect(const ArrayParam& other) const
{
    if (enabled != other.enabled)
        return false;
    if (!enabled)
        return true;
    if (type != other.type)
        return false;
    switch (static_cast<ArrayKind>(type)) {
    case ArrayKind::Rectangular: return rect == other.rect;
    case ArrayKind::Circular: return circular == other.circular;
    }
    return false;
}

PARAM_RECORD_IO(ArrayParam, arrayParamKeys)

} // namespace param
