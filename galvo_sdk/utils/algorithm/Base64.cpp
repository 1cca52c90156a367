#include "utils/algorithm/Base64.h"

#include <array>

namespace utils::algorithm::base64 {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int kNotInAlphabet = -1;

constexpr std::array<int, 256> makeIndexTable()
{
    std::array<int, 256> table{};
    for (int& index : table)
        index = kNotInAlphabet;
    for (int i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(kAlphabet[i])] = i;
    return table;
}

constexpr std::array<int, 256> kIndex = makeIndexTable();

// The '=' characters that end a text of a multiple of 4 characters (at most two).
uint64_t paddingCount(const char* text, uint64_t count)
{
    uint64_t pads = 0;
    while (pads < 2 && pads < count && text[count - 1 - pads] == '=')
        ++pads;
    return pads;
}

// Every character before the padding is of the alphabet, so no byte of the result is guessed.
bool wellFormed(const char* text, uint64_t count)
{
    const uint64_t data = count - paddingCount(text, count);
    for (uint64_t i = 0; i < data; ++i)
        if (kIndex[static_cast<unsigned char>(text[i])] == kNotInAlphabet)
            return false;
    return true;
}

void decodeWellFormed(const char* text, uint64_t count, unsigned char* out)
{
    const uint64_t data = count - paddingCount(text, count);
    uint32_t group = 0;
    int held = 0;
    for (uint64_t i = 0; i < data; ++i) {
        group = (group << 6) | static_cast<uint32_t>(kIndex[static_cast<unsigned char>(text[i])]);
        if (++held == 4) {
            *out++ = static_cast<unsigned char>(group >> 16);
            *out++ = static_cast<unsigned char>(group >> 8);
            *out++ = static_cast<unsigned char>(group);
            group = 0;
            held = 0;
        }
    }
    if (held >= 2) {
        group <<= 6 * (4 - held);
        *out++ = static_cast<unsigned char>(group >> 16);
        if (held == 3)
            *out++ = static_cast<unsigned char>(group >> 8);
    }
}

} // namespace

uint64_t encodeResultLen(uint64_t count)
{
    return 4 * ((count + 2) / 3);
}

uint64_t decodeResultLen(const char* text, uint64_t count)
{
    if (!text || count == 0 || count % 4 != 0)
        return 0;
    uint64_t length = count / 4 * 3;
    for (uint64_t i = count - 2; i < count; ++i)
        if (text[i] == '=')
            --length;
    return length;
}

std::string encode(const unsigned char* data, uint64_t count)
{
    std::string text;
    text.reserve(encodeResultLen(count));
    uint64_t i = 0;
    for (; i + 3 <= count; i += 3) {
        const uint32_t group = (uint32_t{data[i]} << 16) | (uint32_t{data[i + 1]} << 8) | data[i + 2];
        for (int shift = 18; shift >= 0; shift -= 6)
            text += kAlphabet[(group >> shift) & 63];
    }
    const uint64_t rest = count - i;
    if (rest > 0) {
        const uint32_t group = (uint32_t{data[i]} << 16) | (rest == 2 ? uint32_t{data[i + 1]} << 8 : 0);
        text += kAlphabet[(group >> 18) & 63];
        text += kAlphabet[(group >> 12) & 63];
        text += rest == 2 ? kAlphabet[(group >> 6) & 63] : '=';
        text += '=';
    }
    return text;
}

std::string encode(const char* data, uint64_t count)
{
    return encode(reinterpret_cast<const unsigned char*>(data), count);
}

std::string encode(const std::string& data)
{
    return encode(data.data(), data.size());
}

SdkError decode(const char* text, uint64_t count, unsigned char* out, uint64_t& capacity)
{
    const uint64_t length = decodeResultLen(text, count);
    if (!out) {
        capacity = length;
        return length > 0 ? SdkError::Success : SdkError::ParseError;
    }
    if (capacity < length) {
        capacity = length;
        return SdkError::OutOfMemory;
    }
    if (length == 0)
        return SdkError::Success;
    if (!wellFormed(text, count))
        return SdkError::ParseError;
    decodeWellFormed(text, count, out);
    return SdkError::Success;
}

std::string decode(const char* text, uint64_t count)
{
    uint64_t length = decodeResultLen(text, count);
    if (length == 0)
        return {};
    std::string bytes(length, '\0');
    if (decode(text, count, reinterpret_cast<unsigned char*>(bytes.data()), length) != SdkError::Success)
        return {};
    return bytes;
}

std::string decode(const std::string& text)
{
    return decode(text.data(), text.size());
}

} // namespace utils::algorithm::base64
