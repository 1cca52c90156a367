#pragma once

#include "utils/debug/SdkError.h"

namespace param {

class SeriObject;

// The base of the extension records that a holder keeps by kind unknown to it: each derived
// record clones itself and loads and saves its own keys; the base reads and writes nothing.
class ExtParam {
public:
    ExtParam() = default;
    ExtParam(const ExtParam&) = default;
    ExtParam& operator=(const ExtParam&) = default;
    virtual ~ExtParam() = default;

    // A heap copy of the most derived record, owned by the caller.
    virtual ExtParam* clone() const = 0;
    virtual SdkError load(const SeriObject&) { return SdkError::Success; }
    virtual SdkError save(SeriObject&) const { return SdkError::Success; }
};

} // namespace param
