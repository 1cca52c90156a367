#include "utils/string/EncodeDetect.h"

#include "utils/filesystem/RoMmFile.h"

namespace utils {

namespace {

// The bytes a sequence takes in all by its lead byte; 0 for a byte that cannot lead.
int sequenceLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if (lead < 0xC0 || lead >= 0xFE)
        return 0;
    if (lead < 0xE0)
        return 2;
    if (lead < 0xF0)
        return 3;
    if (lead < 0xF8)
        return 4;
    return lead < 0xFC ? 5 : 6;
}

} // namespace

bool isUTF8String(const char* data, uint64_t length)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    if (length >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF)
        return true;
    uint64_t i = 0;
    while (i < length) {
        const int needed = sequenceLength(bytes[i]);
        if (needed == 0 || length - i < static_cast<uint64_t>(needed))
            return false;
        // Only the high bit of a following byte is tested.
        for (int k = 1; k < needed; ++k)
            if (bytes[i + k] < 0x80)
                return false;
        i += static_cast<uint64_t>(needed);
    }
    return true;
}

CodecType encodeDetect(const char* data, uint64_t length)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    if (!data || length < 2)
        return kUnknownEncoding;
    if (bytes[0] == 0xFF && bytes[1] == 0xFE)
        return CodecType::UNICODE;
    if (bytes[0] == 0xFE && bytes[1] == 0xFF)
        return CodecType::UNICODE_BE;
    if (length < 3)
        return kUnknownEncoding;
    return isUTF8String(data, length) ? CodecType::UTF8 : kUnknownEncoding;
}

CodecType encodeDetect(const path& file, uint64_t length)
{
    const ro_mmfile mapped(file, length, 0);
    return mapped.isOpen() ? encodeDetect(mapped.data(), mapped.size()) : kUnknownEncoding;
}

} // namespace utils
