#pragma once

#include "utils/debug/SdkError.h"

#include <cstdint>
#include <string>

// Base64 text of RFC 4648 (standard alphabet, "=" padding, no line breaks).
namespace utils::algorithm::base64 {

// The length of the text that encode makes of count bytes.
uint64_t encodeResultLen(uint64_t count);
// The bytes a well-formed text of count characters decodes to (0 unless count is a positive
// multiple of 4).
uint64_t decodeResultLen(const char* text, uint64_t count);

std::string encode(const unsigned char* data, uint64_t count);
std::string encode(const char* data, uint64_t count);
std::string encode(const std::string& data);

// Decodes into out. A null out asks for the size: capacity receives it (0x270001 when there is
// none). A capacity below the size gives 0x220001 with the size in capacity and nothing written;
// a character outside the alphabet before the padding gives 0x270001 and writes nothing.
SdkError decode(const char* text, uint64_t count, unsigned char* out, uint64_t& capacity);
// The decoded bytes, or an empty string for a text that is not well-formed Base64.
std::string decode(const char* text, uint64_t count);
std::string decode(const std::string& text);

} // namespace utils::algorithm::base64
