#pragma once

#include "param/stream/SriBase.h"

#include <cstdint>

namespace param {

// A property of n raw bytes copied into a field of the caller's.
class SriMemory : public SriBase {
public:
    SriMemory(void* field, uint64_t size) : field_(field), size_(size) {}
    SriMemory(const SriMemory&) = default;
    SriMemory& operator=(const SriMemory&) = default;

    void Read(SriFile* stream) override;
    SriMemory* Clone() const override { return new SriMemory(*this); }

private:
    void* field_;
    uint64_t size_;
};

} // namespace param
