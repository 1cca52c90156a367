#pragma once

#include <cstdint>
#include <string>

// A repeating-key XOR scrambler: byte i is combined with key byte (i mod keyLength). It is its
// own inverse, so encode and decode do the same; a key length of 0 changes nothing.
namespace utils::algorithm::XOR {

char* encode(char* data, uint64_t count, const char* key, uint64_t keyLength);
std::string& encode(std::string& data, const char* key, uint64_t keyLength);
std::string encode(const std::string& data, const char* key, uint64_t keyLength);
std::string encode(const char* data, uint64_t count, const char* key, uint64_t keyLength);

char* decode(char* data, uint64_t count, const char* key, uint64_t keyLength);
std::string& decode(std::string& data, const char* key, uint64_t keyLength);
std::string decode(const std::string& data, const char* key, uint64_t keyLength);
std::string decode(const char* data, uint64_t count, const char* key, uint64_t keyLength);

} // namespace utils::algorithm::XOR
