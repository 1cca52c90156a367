#include "param/stream/WcharAdapter.h"

#include <cstring>

namespace param {

namespace {

constexpr uint64_t kWorkBytes = 512;

} // namespace

WcharAdapter::WcharAdapter() : buffer_(kWorkBytes / sizeof(wchar_t)) {}

uint64_t WcharAdapter::Linux2Win(const wchar_t* src, uint64_t count, void* dst, uint64_t dstSize) const
{
    if (!src || !dst || dstSize / 2 < count)
        return kFailed;
    auto* out = static_cast<unsigned char*>(dst);
    std::memset(out, 0, dstSize);
    for (uint64_t i = 0; i < count; ++i) {
        const auto unit = static_cast<uint16_t>(static_cast<uint32_t>(src[i]));
        std::memcpy(out + 2 * i, &unit, 2);
    }
    return 2 * count;
}

uint64_t WcharAdapter::Win2Linux(const void* src, uint64_t count, wchar_t* dst, uint64_t dstSize) const
{
    if (!src || !dst || dstSize / 4 < count)
        return kFailed;
    const auto* in = static_cast<const unsigned char*>(src);
    std::memset(dst, 0, dstSize);
    for (uint64_t i = 0; i < count; ++i) {
        uint16_t unit = 0;
        std::memcpy(&unit, in + 2 * i, 2);
        dst[i] = static_cast<wchar_t>(unit);
    }
    return 4 * count;
}

const char* WcharAdapter::Linux2Win(const wchar_t* src, uint64_t count)
{
    if (!src)
        return nullptr;
    void* work = GetBuffer(2 * count);
    const uint64_t bytes = buffer_.size() * sizeof(wchar_t);
    return Linux2Win(src, count, work, bytes) == kFailed ? nullptr : static_cast<const char*>(work);
}

const wchar_t* WcharAdapter::Win2Linux(const void* src, uint64_t count)
{
    if (!src)
        return nullptr;
    auto* work = static_cast<wchar_t*>(GetBuffer(4 * count));
    const uint64_t bytes = buffer_.size() * sizeof(wchar_t);
    return Win2Linux(src, count, work, bytes) == kFailed ? nullptr : work;
}

void* WcharAdapter::GetBuffer(uint64_t size)
{
    uint64_t bytes = buffer_.size() * sizeof(wchar_t);
    while (bytes < size && bytes <= UINT64_MAX / 2)
        bytes *= 2;
    buffer_.assign(bytes / sizeof(wchar_t), 0);
    return buffer_.data();
}

} // namespace param
