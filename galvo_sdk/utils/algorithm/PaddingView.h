#pragma once

#include <cstdint>

namespace utils::algorithm::_impl {

// Bytes followed by an endless run of one pad byte, read without building the padded copy: the
// cipher reads its key (pad 0) and its plain text (the PKCS #7 pad byte) through it.
class PaddingView {
public:
    PaddingView(const unsigned char* data, uint64_t count, unsigned char pad)
        : data_(count > 0 ? data : nullptr), count_(data ? count : 0), pad_(pad)
    {
    }

    unsigned char operator[](uint64_t i) const { return i < count_ ? data_[i] : pad_; }
    PaddingView from(uint64_t offset) const
    {
        return offset >= count_ ? PaddingView(nullptr, 0, pad_) : PaddingView(data_ + offset, count_ - offset, pad_);
    }

private:
    const unsigned char* data_;
    uint64_t count_;
    unsigned char pad_;
};

} // namespace utils::algorithm::_impl
