#pragma once

// The tests' door to what param keeps protected: writing a member of the default-parameter
// store (its only callers are the library's own).
#include "param/DefaultParamMgr.h"

namespace param::_impl {

struct TestAccess {
    static SdkError setDefaultValue(DefaultParamMgr& store, const char* key, SeriObject&& value)
    {
        return store.setDefaultValue(key, std::move(value));
    }
};

} // namespace param::_impl
