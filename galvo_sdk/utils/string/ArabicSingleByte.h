#pragma once

#include <cstdint>
#include <string>

namespace utils::codec::_impl {

// The library's own single-byte Arabic charset: bytes 0x00 to 0x7F are ASCII, the others Arabic
// letters, digits and signs; five bytes stand for nothing and two pairs share a character.
inline constexpr uint32_t kNoCharacter = 0xFFFF;

uint32_t arabicByteToUnicode(uint8_t byte);
// Bytes that stand for nothing are dropped.
std::wstring arabicToUnicode(const char* text, uint64_t length);
// Each character becomes the lowest byte that stands for it; characters of no byte are dropped.
std::string unicodeToArabic(const wchar_t* text, uint64_t length);

} // namespace utils::codec::_impl
