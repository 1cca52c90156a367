#pragma once

#include "param/stream/SriBase.h"

#include <cstdint>

namespace param {

// A property of count 2-byte wide characters, copied as they stand into a field of the
// caller's (the field keeps the stream's 2-byte layout).
class SriWchar : public SriBase {
public:
    SriWchar(char16_t* field, uint64_t count) : field_(field), count_(count) {}
    SriWchar(const SriWchar&) = default;
    SriWchar& operator=(const SriWchar&) = default;

    void Read(SriFile* stream) override;
    SriWchar* Clone() const override { return new SriWchar(*this); }

private:
    char16_t* field_;
    uint64_t count_;
};

} // namespace param
