#pragma once

#include "param/seri/SeriObject.h"

namespace param {

// A free-form JSON object that a record carries under the key "variant". Copies are deep.
class Variant : public SeriObject {
public:
    Variant();
    Variant(const Variant& other);
    Variant& operator=(const Variant& other);
    Variant(Variant&& other) noexcept = default;
    Variant& operator=(Variant&& other) noexcept = default;
    ~Variant() override = default;

    // A missing "variant" is offered to the error hub; unless it answers Abort the variant
    // stays and the result is 0.
    SdkError load(const SeriObject& object);
    SdkError save(SeriObject& object) const;
};

} // namespace param
