#pragma once

#include "utils/filesystem/Path.h"
#include "utils/string/Codec.h"

#include <cstdint>

// A guess at how text bytes are encoded, from a byte order mark and the shape of UTF-8
// sequences only; no single- or double-byte code page is told from another.
namespace utils {

// Not one of CodecType's table: no encoding recognised.
inline constexpr CodecType kUnknownEncoding = static_cast<CodecType>(255);

// The bytes form UTF-8: a UTF-8 byte order mark, or every lead byte followed by as many bytes
// with the high bit as it announces (up to six; overlong forms are not refused). Empty is true.
bool isUTF8String(const char* data, uint64_t length);
// UNICODE (FF FE) or UNICODE_BE (FE FF), UTF8 for three or more bytes of UTF-8, else
// kUnknownEncoding.
CodecType encodeDetect(const char* data, uint64_t length);
// The same on the first length bytes of a file (ro_mmfile::kWholeFile: all of it); a file that
// cannot be mapped, an empty one included, gives kUnknownEncoding.
CodecType encodeDetect(const path& file, uint64_t length);

} // namespace utils
