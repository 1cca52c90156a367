#include "utils/algorithm/Aes.h"

#include "algorithm/PaddingView.h"
#include "log/UtilsLog.h"

#include <array>
#include <cstring>

namespace utils::algorithm::aes {

namespace {

using _impl::PaddingView;
using Block = std::array<unsigned char, 16>;

constexpr int kBlock = 16;
// Printable ASCII, the same for every call and key size; no secret (the read-me names it).
constexpr char kInitVector[kBlock + 1] = "CorvaneKitVector";

constexpr unsigned char times2(unsigned char x)
{
    return static_cast<unsigned char>((x << 1) ^ ((x & 0x80) ? 0x1B : 0));
}

constexpr unsigned char multiply(unsigned char a, unsigned char b)
{
    unsigned char product = 0;
    for (; b; b >>= 1, a = times2(a))
        if (b & 1)
            product ^= a;
    return product;
}

constexpr std::array<unsigned char, 256> makeSbox()
{
    std::array<unsigned char, 256> box{};
    for (int i = 0; i < 256; ++i) {
        // The multiplicative inverse is x^254 in GF(2^8).
        unsigned char inverse = 1, x = static_cast<unsigned char>(i);
        for (int e = 254; e; e >>= 1, x = multiply(x, x))
            if (e & 1)
                inverse = multiply(inverse, x);
        if (i == 0)
            inverse = 0;
        unsigned char s = inverse;
        for (int r = 1; r < 5; ++r)
            s ^= static_cast<unsigned char>((inverse << r) | (inverse >> (8 - r)));
        box[i] = static_cast<unsigned char>(s ^ 0x63);
    }
    return box;
}

constexpr std::array<unsigned char, 256> kSbox = makeSbox();

constexpr std::array<unsigned char, 256> makeInverseSbox()
{
    std::array<unsigned char, 256> box{};
    for (int i = 0; i < 256; ++i)
        box[kSbox[i]] = static_cast<unsigned char>(i);
    return box;
}

constexpr std::array<unsigned char, 256> kInverseSbox = makeInverseSbox();

struct Shape {
    int keyBytes;
    int rounds;
};

Shape shapeOf(AESAlgorithm algorithm)
{
    switch (static_cast<int>(algorithm) % 3) {
    case 0: return {16, 10};
    case 1: return {24, 12};
    default: return {32, 14};
    }
}

enum class Mode { Ecb, Cbc, Cfb };

Mode modeOf(AESAlgorithm algorithm)
{
    return static_cast<Mode>(static_cast<int>(algorithm) / 3);
}

// The expanded key: (rounds + 1) round keys of 16 bytes.
class Cipher {
public:
    Cipher(const PaddingView& key, Shape shape) : rounds_(shape.rounds), schedule_((shape.rounds + 1) * kBlock)
    {
        const int words = shape.keyBytes / 4;
        for (int i = 0; i < shape.keyBytes; ++i)
            schedule_[i] = key[i];
        unsigned char rcon = 1;
        for (int w = words; w < 4 * (rounds_ + 1); ++w) {
            unsigned char t[4];
            std::memcpy(t, &schedule_[4 * (w - 1)], 4);
            if (w % words == 0) {
                const unsigned char first = t[0];
                t[0] = static_cast<unsigned char>(kSbox[t[1]] ^ rcon);
                t[1] = kSbox[t[2]];
                t[2] = kSbox[t[3]];
                t[3] = kSbox[first];
                rcon = times2(rcon);
            } else if (words > 6 && w % words == 4) {
                for (unsigned char& b : t)
                    b = kSbox[b];
            }
            for (int b = 0; b < 4; ++b)
                schedule_[4 * w + b] = schedule_[4 * (w - words) + b] ^ t[b];
        }
    }

    void encipher(Block& s) const
    {
        addRoundKey(s, 0);
        for (int round = 1; round <= rounds_; ++round) {
            for (unsigned char& b : s)
                b = kSbox[b];
            shiftRows(s);
            if (round != rounds_)
                mixColumns(s);
            addRoundKey(s, round);
        }
    }

    void decipher(Block& s) const
    {
        addRoundKey(s, rounds_);
        for (int round = rounds_ - 1; round >= 0; --round) {
            inverseShiftRows(s);
            for (unsigned char& b : s)
                b = kInverseSbox[b];
            addRoundKey(s, round);
            if (round != 0)
                inverseMixColumns(s);
        }
    }

private:
    void addRoundKey(Block& s, int round) const
    {
        for (int i = 0; i < kBlock; ++i)
            s[i] ^= schedule_[round * kBlock + i];
    }

    // Byte r + 4c is row r of column c.
    static void shiftRows(Block& s)
    {
        const Block t = s;
        for (int r = 1; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                s[r + 4 * c] = t[r + 4 * ((c + r) % 4)];
    }

    static void inverseShiftRows(Block& s)
    {
        const Block t = s;
        for (int r = 1; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                s[r + 4 * ((c + r) % 4)] = t[r + 4 * c];
    }

    static void mixColumns(Block& s)
    {
        for (int c = 0; c < 4; ++c) {
            unsigned char* col = &s[4 * c];
            const unsigned char a0 = col[0], a1 = col[1], a2 = col[2], a3 = col[3];
            col[0] = static_cast<unsigned char>(times2(a0) ^ times2(a1) ^ a1 ^ a2 ^ a3);
            col[1] = static_cast<unsigned char>(a0 ^ times2(a1) ^ times2(a2) ^ a2 ^ a3);
            col[2] = static_cast<unsigned char>(a0 ^ a1 ^ times2(a2) ^ times2(a3) ^ a3);
            col[3] = static_cast<unsigned char>(times2(a0) ^ a0 ^ a1 ^ a2 ^ times2(a3));
        }
    }

    static void inverseMixColumns(Block& s)
    {
        for (int c = 0; c < 4; ++c) {
            unsigned char* col = &s[4 * c];
            const unsigned char a[4] = {col[0], col[1], col[2], col[3]};
            for (int r = 0; r < 4; ++r)
                col[r] = multiply(a[r], 14) ^ multiply(a[(r + 1) % 4], 11) ^ multiply(a[(r + 2) % 4], 13)
                         ^ multiply(a[(r + 3) % 4], 9);
        }
    }

    int rounds_;
    std::vector<unsigned char> schedule_;
};

Block initVector()
{
    Block chain;
    std::memcpy(chain.data(), kInitVector, kBlock);
    return chain;
}

void xorInto(Block& target, const Block& other)
{
    for (int i = 0; i < kBlock; ++i)
        target[i] ^= other[i];
}

// The PKCS #7 padding that ends text, or 0 when its last block does not end in one.
size_t paddingLength(const std::vector<unsigned char>& text)
{
    const unsigned char pad = text.back();
    if (pad == 0 || pad > kBlock || pad > text.size())
        return 0;
    for (size_t i = text.size() - pad; i < text.size(); ++i)
        if (text[i] != pad)
            return 0;
    return pad;
}

} // namespace

std::vector<unsigned char> encrypt(AESAlgorithm algorithm, const unsigned char* data, uint64_t count,
                                   const unsigned char* key, uint64_t keyLength)
{
    if (static_cast<int>(algorithm) > static_cast<int>(AESAlgorithm::AES256_CFB))
        return {};
    const Cipher cipher(PaddingView(key, keyLength, 0), shapeOf(algorithm));
    const Mode mode = modeOf(algorithm);
    const auto pad = static_cast<unsigned char>(kBlock - count % kBlock);
    const PaddingView plain(data, count, pad);
    const uint64_t length = (count / kBlock + 1) * kBlock;
    std::vector<unsigned char> result(length);
    Block chain = initVector();
    for (uint64_t offset = 0; offset < length; offset += kBlock) {
        const PaddingView source = plain.from(offset);
        Block block;
        for (int i = 0; i < kBlock; ++i)
            block[i] = source[i];
        if (mode == Mode::Cfb) {
            cipher.encipher(chain);
            xorInto(chain, block);
            block = chain;
        } else {
            if (mode == Mode::Cbc)
                xorInto(block, chain);
            cipher.encipher(block);
            chain = block;
        }
        std::memcpy(&result[offset], block.data(), kBlock);
    }
    return result;
}

std::vector<unsigned char> decrypt(AESAlgorithm algorithm, const unsigned char* data, uint64_t count,
                                   const unsigned char* key, uint64_t keyLength)
{
    if (count % kBlock != 0) {
        UTILS_LOG(Error).write("aes decrypt data length must be divisible by ").write(kBlock);
        return {};
    }
    if (static_cast<int>(algorithm) > static_cast<int>(AESAlgorithm::AES256_CFB) || count == 0 || !data)
        return {};
    const Cipher cipher(PaddingView(key, keyLength, 0), shapeOf(algorithm));
    const Mode mode = modeOf(algorithm);
    std::vector<unsigned char> result(count);
    Block chain = initVector();
    for (uint64_t offset = 0; offset < count; offset += kBlock) {
        Block block;
        std::memcpy(block.data(), data + offset, kBlock);
        const Block received = block;
        if (mode == Mode::Cfb) {
            cipher.encipher(chain);
            xorInto(block, chain);
        } else {
            cipher.decipher(block);
            if (mode == Mode::Cbc)
                xorInto(block, chain);
        }
        chain = received;
        std::memcpy(&result[offset], block.data(), kBlock);
    }
    const size_t pad = paddingLength(result);
    if (pad == 0) {
        // A wrong key or a damaged text: never hand the garbage back as plain text.
        UTILS_LOG(Error).write("aes decrypt failed: the padding of the last block is not valid");
        return {};
    }
    result.resize(result.size() - pad);
    return result;
}

} // namespace utils::algorithm::aes
