#pragma once

#include <cstdint>
#include <vector>

namespace param {

// Converts wide text between the 2-byte code units of a stream and the 4-byte wchar_t of this
// platform (the low two bytes carry the unit). The forms without a destination convert into
// the adapter's own work buffer, which a copy of the adapter does not share.
class WcharAdapter {
public:
    static constexpr uint64_t kFailed = UINT64_MAX;

    WcharAdapter();

    // count 4-byte units into dst as 2-byte units: 2·count, or kFailed (dst untouched) for a
    // null pointer or a dstSize below 2·count. dst is zero-filled first.
    uint64_t Linux2Win(const wchar_t* src, uint64_t count, void* dst, uint64_t dstSize) const;
    // count 2-byte units into dst as wchar_t: 4·count, or kFailed for a dstSize below 4·count.
    uint64_t Win2Linux(const void* src, uint64_t count, wchar_t* dst, uint64_t dstSize) const;
    // Into the work buffer (valid until the next conversion); null for a null src.
    const char* Linux2Win(const wchar_t* src, uint64_t count);
    const wchar_t* Win2Linux(const void* src, uint64_t count);

private:
    // The work buffer, grown by doubling to at least size bytes, zero-filled.
    void* GetBuffer(uint64_t size);

    std::vector<wchar_t> buffer_;
};

} // namespace param
