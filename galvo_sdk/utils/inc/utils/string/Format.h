#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace utils {

// The formatted text; an empty text or a format error gives the empty string.
std::string format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::wstring format(const wchar_t* format, ...);

// Every byte as two upper-case hexadecimal digits, joined by the separator.
std::string dumpToHexString(const void* data, size_t size, char separator);
// The bytes of the pairs of hexadecimal digits in the text; other characters, and a digit
// without a digit for partner, are passed over.
std::vector<char> dumpFromHexString(const char* text, size_t length);

// The current local time written by TimeDate::format with the format, copied into dst (at most
// dstSize - 1 characters, always terminated); the characters copied.
size_t getCurrentTimeString(char* dst, size_t dstSize, const char* format);

} // namespace utils
