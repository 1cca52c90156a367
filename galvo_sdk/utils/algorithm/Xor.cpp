#include "utils/algorithm/Xor.h"

namespace utils::algorithm::XOR {

char* encode(char* data, uint64_t count, const char* key, uint64_t keyLength)
{
    if (!data || !key || keyLength == 0)
        return data;
    for (uint64_t i = 0; i < count; ++i)
        data[i] = static_cast<char>(data[i] ^ key[i % keyLength]);
    return data;
}

std::string& encode(std::string& data, const char* key, uint64_t keyLength)
{
    encode(data.data(), data.size(), key, keyLength);
    return data;
}

std::string encode(const std::string& data, const char* key, uint64_t keyLength)
{
    std::string copy = data;
    return encode(copy, key, keyLength);
}

std::string encode(const char* data, uint64_t count, const char* key, uint64_t keyLength)
{
    std::string copy = data ? std::string(data, count) : std::string();
    return encode(copy, key, keyLength);
}

char* decode(char* data, uint64_t count, const char* key, uint64_t keyLength)
{
    return encode(data, count, key, keyLength);
}

std::string& decode(std::string& data, const char* key, uint64_t keyLength)
{
    return encode(data, key, keyLength);
}

std::string decode(const std::string& data, const char* key, uint64_t keyLength)
{
    return encode(data, key, keyLength);
}

std::string decode(const char* data, uint64_t count, const char* key, uint64_t keyLength)
{
    return encode(data, count, key, keyLength);
}

} // namespace utils::algorithm::XOR
