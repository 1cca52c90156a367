#include "param/seri/Variant.h"

#include "param/seri/RecordPass.h"

namespace param {

namespace {
constexpr const char* kVariantKey = "variant";
}

Variant::Variant() : SeriObject(utils::JsonSave::instance) {}

Variant::Variant(const Variant& other) : SeriObject(other.clone()) {}

Variant& Variant::operator=(const Variant& other)
{
    if (this != &other) {
        SeriObject copy = other.clone();
        swap(copy);
    }
    return *this;
}

SdkError Variant::load(const SeriObject& object)
{
    SeriObject found(utils::JsonLoad::instance);
    const SdkError code = object.getSeriObject(kVariantKey, found);
    if (code == SdkError::Success) {
        SeriObject copy = found.clone();
        swap(copy);
    }
    RecordPass pass;
    return pass.check(code).result();
}

SdkError Variant::save(SeriObject& object) const
{
    RecordPass pass;
    return pass.check(object.setSeriObject(kVariantKey, clone())).result();
}

} // namespace param
