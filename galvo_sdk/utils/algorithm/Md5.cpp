#include "utils/algorithm/Md5.h"

#include "utils/filesystem/RoMmFile.h"

#include <array>

namespace utils::algorithm::md5 {

namespace {

constexpr std::array<uint32_t, 64> kSines = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};
constexpr std::array<int, 16> kShifts = {7, 12, 17, 22, 5, 9, 14, 20, 4, 11, 16, 23, 6, 10, 15, 21};

uint32_t rotateLeft(uint32_t value, int bits)
{
    return (value << bits) | (value >> (32 - bits));
}

class Md5 {
public:
    void update(const unsigned char* data, uint64_t count)
    {
        for (uint64_t i = 0; i < count; ++i) {
            block_[filled_++] = data[i];
            if (filled_ == 64) {
                transform();
                filled_ = 0;
            }
        }
        bytes_ += count;
    }

    std::array<unsigned char, 16> finish()
    {
        const uint64_t bits = bytes_ * 8;
        const unsigned char one = 0x80, zero = 0;
        update(&one, 1);
        while (filled_ != 56)
            update(&zero, 1);
        unsigned char length[8];
        for (int i = 0; i < 8; ++i)
            length[i] = static_cast<unsigned char>(bits >> (8 * i));
        update(length, 8);
        std::array<unsigned char, 16> digest{};
        for (int i = 0; i < 16; ++i)
            digest[i] = static_cast<unsigned char>(state_[i / 4] >> (8 * (i % 4)));
        return digest;
    }

private:
    void transform()
    {
        uint32_t words[16];
        for (int i = 0; i < 16; ++i)
            words[i] = uint32_t{block_[4 * i]} | uint32_t{block_[4 * i + 1]} << 8 | uint32_t{block_[4 * i + 2]} << 16
                       | uint32_t{block_[4 * i + 3]} << 24;
        uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
        for (int i = 0; i < 64; ++i) {
            uint32_t f;
            int g;
            switch (i / 16) {
            case 0: f = (b & c) | (~b & d); g = i; break;
            case 1: f = (d & b) | (~d & c); g = (5 * i + 1) % 16; break;
            case 2: f = b ^ c ^ d; g = (3 * i + 5) % 16; break;
            default: f = c ^ (b | ~d); g = (7 * i) % 16; break;
            }
            const uint32_t next = d;
            d = c;
            c = b;
            b += rotateLeft(a + f + kSines[i] + words[g], kShifts[(i / 16) * 4 + i % 4]);
            a = next;
        }
        state_[0] += a;
        state_[1] += b;
        state_[2] += c;
        state_[3] += d;
    }

    std::array<uint32_t, 4> state_ = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
    unsigned char block_[64] = {};
    int filled_ = 0;
    uint64_t bytes_ = 0;
};

std::string hexDigest(const unsigned char* data, uint64_t count)
{
    Md5 md5;
    md5.update(data, count);
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (unsigned char byte : md5.finish()) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 15];
    }
    return text;
}

} // namespace

std::string md5String(const char* data, uint64_t count)
{
    if (!data || count == 0)
        return {};
    return hexDigest(reinterpret_cast<const unsigned char*>(data), count);
}

std::string md5String(const std::string& data)
{
    return md5String(data.data(), data.size());
}

std::string md5File(const char* path)
{
    if (!path)
        return {};
    const ro_mmfile mapped{utils::path(path)};
    return mapped.isOpen() ? hexDigest(reinterpret_cast<const unsigned char*>(mapped.data()), mapped.size())
                           : std::string();
}

} // namespace utils::algorithm::md5
