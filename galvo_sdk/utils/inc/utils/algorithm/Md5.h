#pragma once

#include <cstdint>
#include <string>

// The MD5 digest (RFC 1321) as 32 upper-case hexadecimal digits; empty for no input.
namespace utils::algorithm::md5 {

std::string md5String(const char* data, uint64_t count);
std::string md5String(const std::string& data);
// The digest of a whole file (narrow path in UTF-8), read through a mapped view; empty for a
// missing, unreadable or empty file.
std::string md5File(const char* path);

} // namespace utils::algorithm::md5
