#pragma once

#include "param/stream/SriBase.h"

namespace param {

// A nested object as a property: reads its target. An owning proxy deletes its target, and its
// copy holds a clone of it (a proxy that does not own shares the caller's target).
class SriProxy : public SriBase {
public:
    SriProxy(SriBase* target, bool owns) : target_(target), owns_(owns) {}
    SriProxy(const SriProxy& other);
    SriProxy& operator=(const SriProxy& other);
    ~SriProxy() override;

    void Read(SriFile* stream) override;
    SriProxy* Clone() const override { return new SriProxy(*this); }
    const SriBase* target() const { return target_; }

private:
    SriBase* target_;
    bool owns_;
};

} // namespace param
