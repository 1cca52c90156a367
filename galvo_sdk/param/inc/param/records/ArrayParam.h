#pragma once

#include "param/records/CircularArrayParam.h"
#include "param/records/RectArrayParam.h"

#include <cstdint>

namespace param {

// Whether an object is repeated into an array, and how (type 0 rectangular, 1 circular); both
// settings are kept and stored whichever is in use.
struct ArrayParam {
    bool enabled = false;
    uint8_t type = 0;
    bool disableSeriChange = false;
    RectArrayParam rect;
    CircularArrayParam circular;

    // Whether both give the same result: both off, or on with the same type and equal settings
    // of that type (any other type never).
    bool isSameEffect(const ArrayParam& other) const;

    SdkError load(const SeriObject& object);
    SdkError save(SeriObject& object) const;
};

} // namespace param
