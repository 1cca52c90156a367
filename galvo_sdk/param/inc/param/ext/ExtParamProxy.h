#pragma once

#include "param/ext/ExtParam.h"

#include <memory>

namespace param {

// Holds at most one extension record, its own clone, and copies it by cloning. load and save
// go straight to the record on the object given (no key of the holder's own); an empty holder
// reads and writes nothing and succeeds.
class ExtParamProxy {
public:
    ExtParamProxy() = default;
    explicit ExtParamProxy(const ExtParam& ext) : ext_(ext.clone()) {}
    ExtParamProxy(const ExtParamProxy& other) : ext_(other.ext_ ? other.ext_->clone() : nullptr) {}
    ExtParamProxy(ExtParamProxy&& other) noexcept = default;
    ExtParamProxy& operator=(const ExtParamProxy& other);
    ExtParamProxy& operator=(ExtParamProxy&& other) noexcept = default;
    ~ExtParamProxy() = default;

    void setExtParam(const ExtParam& ext);
    void clear() { ext_.reset(); }
    const ExtParam* get() const { return ext_.get(); }
    ExtParam* get() { return ext_.get(); }

    SdkError load(const SeriObject& object) { return ext_ ? ext_->load(object) : SdkError::Success; }
    SdkError save(SeriObject& object) const { return ext_ ? ext_->save(object) : SdkError::Success; }

private:
    std::unique_ptr<ExtParam> ext_;
};

} // namespace param
