#include "support/CapturingLogSvc.h"
#include "support/DebianTools.h"
#include "support/TempFolder.h"
#include "utils/algorithm/Aes.h"
#include "utils/algorithm/Base64.h"
#include "utils/algorithm/Md5.h"
#include "utils/algorithm/Xor.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>

namespace aes = utils::algorithm::aes;
namespace base64 = utils::algorithm::base64;
namespace md5 = utils::algorithm::md5;
namespace XOR = utils::algorithm::XOR;
using aes::AESAlgorithm;

namespace {

std::string randomBytes(size_t count, unsigned seed)
{
    std::mt19937 generator(seed);
    std::string bytes(count, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(generator() & 0xFF);
    return bytes;
}

std::string asString(const std::vector<unsigned char>& bytes)
{
    return {bytes.begin(), bytes.end()};
}

const auto* u(const std::string& bytes)
{
    return reinterpret_cast<const unsigned char*>(bytes.data());
}

// A key for the tests only; the library holds none.
const std::string kTestKey = "0123456789abcdefFEDCBA98";
// The fixed initialisation vector of the CBC and CFB modes, as the library's read-me names it.
const std::string kInitVector = "CorvaneKitVector";

} // namespace

TEST(KitBase64, EncodingEqualsCoreutilsForEveryLengthToFifty)
{
    if (!kittest::haveTool("base64"))
        GTEST_SKIP() << "coreutils' base64 is not installed";
    kittest::TempFolder folder;
    for (size_t length = 0; length <= 50; ++length) {
        const std::string bytes = randomBytes(length, static_cast<unsigned>(length));
        const std::string in = folder.write("in", bytes);
        ASSERT_TRUE(kittest::run("base64 -w0 " + in + " > " + folder.file("out")));
        const std::string text = base64::encode(bytes);
        EXPECT_EQ(text, folder.read("out")) << length;
        EXPECT_EQ(text.size(), base64::encodeResultLen(length));
        EXPECT_EQ(base64::decode(text), bytes) << length;
    }
    EXPECT_EQ(base64::encode(std::string("abc")), "YWJj");
    EXPECT_EQ(base64::encode(std::string("a")), "YQ==");
    EXPECT_EQ(base64::encode(std::string("ab")), "YWI=");
}

// A text that is not well-formed Base64 gives no bytes, never zeros where data should be.
TEST(KitBase64, DecodingRefusesMalformedText)
{
    struct Case {
        std::string text;
        std::string bytes;     // of the string form
        SdkError bufferResult; // of the buffer form
    };
    const Case table[] = {
        {"YQ==", "a", SdkError::Success},
        {"YWJj", "abc", SdkError::Success},
        {"YQ", "", SdkError::Success},                          // no length: nothing to write
        {"YWJj\nYWJj", "", SdkError::Success},                  // 9 characters
        {"YWJ\nYWJj", "", SdkError::ParseError},                // a line feed inside
        {"YW*j", "", SdkError::ParseError},
        {"Y===", "", SdkError::ParseError},
        {"YQ=x", "", SdkError::ParseError},
        {"", "", SdkError::Success},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(base64::decode(c.text), c.bytes);
        unsigned char out[16];
        std::memset(out, 0xEE, sizeof out);
        uint64_t capacity = sizeof out;
        EXPECT_EQ(base64::decode(c.text.data(), c.text.size(), out, capacity), c.bufferResult);
        EXPECT_EQ(capacity, sizeof out);
        if (c.bufferResult != SdkError::Success) {
            EXPECT_EQ(out[0], 0xEE) << "nothing written";
        }
    }
}

TEST(KitBase64, TheBufferFormReportsTheSizeItNeeds)
{
    uint64_t capacity = 99;
    EXPECT_EQ(base64::decode("YWJjYQ==", 8, nullptr, capacity), SdkError::Success);
    EXPECT_EQ(capacity, 4u);
    EXPECT_EQ(base64::decode("YWJ", 3, nullptr, capacity), SdkError::ParseError);
    EXPECT_EQ(capacity, 0u);

    unsigned char small[2] = {0xEE, 0xEE};
    capacity = 2;
    EXPECT_EQ(base64::decode("YWJj", 4, small, capacity), SdkError::OutOfMemory);
    EXPECT_EQ(capacity, 3u);
    EXPECT_EQ(small[0], 0xEE);
}

TEST(KitMd5, DigestsEqualCoreutils)
{
    EXPECT_EQ(md5::md5String(std::string("abc")), "900150983CD24FB0D6963F7D28E17F72");
    EXPECT_EQ(md5::md5String(std::string()), "") << "no input gives no digest, not that of the empty message";
    EXPECT_EQ(md5::md5String(nullptr, 3), "");
    // Lengths around the 56-byte boundary of the last block.
    EXPECT_EQ(md5::md5String(std::string(55, 'x')), "04364420E25C512FD958A70738AA8F72");
    EXPECT_EQ(md5::md5String(std::string(64, 'x')), "C1BB4F81D892B2D57947682AEB252456");

    kittest::TempFolder folder;
    EXPECT_EQ(md5::md5File(folder.file("missing").c_str()), "");
    EXPECT_EQ(md5::md5File(folder.write("empty", "").c_str()), "");
    EXPECT_EQ(md5::md5File(folder.path().c_str()), "") << "a folder";
    EXPECT_EQ(md5::md5File(nullptr), "");
    if (!kittest::haveTool("md5sum"))
        GTEST_SKIP() << "coreutils' md5sum is not installed";
    const std::string file = folder.write("random", randomBytes(1 << 20, 7));
    ASSERT_TRUE(kittest::run("md5sum " + file + " | cut -c1-32 | tr -d '\\n' | tr a-f A-F > " + folder.file("sum")));
    EXPECT_EQ(md5::md5File(file.c_str()), folder.read("sum"));
}

TEST(KitXor, TheScramblerIsItsOwnInverse)
{
    const std::string plain = randomBytes(37, 3);
    const char key[] = {'\x5A', '\x01', '\xFF'};
    const std::string scrambled = XOR::encode(plain, key, 3);
    ASSERT_EQ(scrambled.size(), plain.size());
    for (size_t i = 0; i < plain.size(); ++i)
        EXPECT_EQ(static_cast<char>(scrambled[i] ^ key[i % 3]), plain[i]);
    EXPECT_EQ(XOR::decode(scrambled, key, 3), plain);

    std::string inPlace = plain;
    EXPECT_EQ(&XOR::encode(inPlace, "\x20", 1), &inPlace);
    for (size_t i = 0; i < plain.size(); ++i)
        EXPECT_EQ(inPlace[i], static_cast<char>(plain[i] ^ 0x20)) << "one key byte changes every byte alike";
    EXPECT_EQ(XOR::decode(inPlace.data(), inPlace.size(), "\x20", 1), inPlace.data());
    EXPECT_EQ(inPlace, plain);
    EXPECT_EQ(XOR::encode(plain, key, 0), plain) << "an empty key changes nothing";
}

// The cipher text of every mode equals openssl's with the same key, vector and padding.
TEST(KitAes, CipherTextEqualsOpenssl)
{
    if (!kittest::haveTool("openssl"))
        GTEST_SKIP() << "openssl is not installed";
    kittest::TempFolder folder;
    struct Mode {
        AESAlgorithm algorithm;
        const char* cipher;
        size_t keySize;
    };
    const Mode modes[] = {
        {AESAlgorithm::AES128_ECB, "aes-128-ecb", 16}, {AESAlgorithm::AES192_ECB, "aes-192-ecb", 24},
        {AESAlgorithm::AES256_ECB, "aes-256-ecb", 32}, {AESAlgorithm::AES128_CBC, "aes-128-cbc", 16},
        {AESAlgorithm::AES192_CBC, "aes-192-cbc", 24}, {AESAlgorithm::AES256_CBC, "aes-256-cbc", 32},
        {AESAlgorithm::AES128_CFB, "aes-128-cfb", 16}, {AESAlgorithm::AES192_CFB, "aes-192-cfb", 24},
        {AESAlgorithm::AES256_CFB, "aes-256-cfb", 32},
    };
    const std::string key = kTestKey + "ghijklmn";
    for (const Mode& mode : modes) {
        for (size_t length : {0, 5, 16, 31, 100}) {
            SCOPED_TRACE(std::string(mode.cipher) + " " + std::to_string(length));
            const std::string plain = randomBytes(length, static_cast<unsigned>(length + 11));
            const std::string ours = asString(aes::encrypt(mode.algorithm, u(plain), plain.size(), u(key), key.size()));
            const auto pad = static_cast<char>(16 - length % 16);
            const bool cfb = std::string(mode.cipher).ends_with("cfb");
            // openssl pads by itself in ECB and CBC; its CFB is a stream mode, so it gets the
            // padded text.
            folder.write("plain", cfb ? plain + std::string(size_t(pad), pad) : plain);
            const std::string command = std::string("openssl enc -") + mode.cipher + (cfb ? " -nopad" : "") + " -K "
                                        + kittest::hex(key.substr(0, mode.keySize)) + " -iv " + kittest::hex(kInitVector) + " -in "
                                        + folder.file("plain") + " -out " + folder.file("cipher");
            ASSERT_TRUE(kittest::run(command));
            EXPECT_EQ(kittest::hex(ours), kittest::hex(folder.read("cipher")));
        }
    }
}

TEST(KitAes, DecryptionRoundTripsEveryLength)
{
    for (auto algorithm : {AESAlgorithm::AES128_ECB, AESAlgorithm::AES192_CBC, AESAlgorithm::AES256_CFB}) {
        for (size_t length = 0; length <= 64; ++length) {
            const std::string plain = randomBytes(length, static_cast<unsigned>(length));
            const auto cipher = aes::encrypt(algorithm, u(plain), length, u(kTestKey), 16);
            ASSERT_EQ(cipher.size(), (length / 16 + 1) * 16);
            EXPECT_EQ(asString(aes::decrypt(algorithm, cipher.data(), cipher.size(), u(kTestKey), 16)), plain)
                << static_cast<int>(algorithm) << " " << length;
        }
    }
    EXPECT_EQ(aes::encrypt(AESAlgorithm::AES128_ECB, nullptr, 0, u(kTestKey), 16).size(), 16u);
    EXPECT_TRUE(aes::decrypt(AESAlgorithm::AES128_ECB, nullptr, 0, u(kTestKey), 16).empty());
    EXPECT_TRUE(aes::encrypt(AESAlgorithm{9}, u(kTestKey), 16, u(kTestKey), 16).empty());
}

TEST(KitAes, KeysAreCutOrCompletedWithZeros)
{
    const std::string plain = "two equal blocks two equal blocks";
    const std::string shortKey = "abcde";
    const std::string completed = shortKey + std::string(19, '\0');
    for (auto algorithm : {AESAlgorithm::AES128_ECB, AESAlgorithm::AES192_CBC}) {
        EXPECT_EQ(aes::encrypt(algorithm, u(plain), plain.size(), u(shortKey), 5),
                  aes::encrypt(algorithm, u(plain), plain.size(), u(completed), 24));
        EXPECT_EQ(aes::encrypt(algorithm, u(plain), plain.size(), u(kTestKey + "tail"), 28),
                  aes::encrypt(algorithm, u(plain), plain.size(), u(kTestKey), 24));
    }
    const std::string twoBlocks(32, 'q');
    const auto ecb = aes::encrypt(AESAlgorithm::AES128_ECB, u(twoBlocks), 32, u(kTestKey), 16);
    EXPECT_TRUE(std::equal(ecb.begin(), ecb.begin() + 16, ecb.begin() + 16));
    for (auto chained : {AESAlgorithm::AES128_CBC, AESAlgorithm::AES128_CFB}) {
        const auto c = aes::encrypt(chained, u(twoBlocks), 32, u(kTestKey), 16);
        EXPECT_FALSE(std::equal(c.begin(), c.begin() + 16, c.begin() + 16));
    }
}

TEST(KitAes, ABadLengthOrAWrongKeyGivesNothingAndALine)
{
    kittest::CapturingLogSvc::Scope log;
    const std::string fifteen(15, 'x');
    EXPECT_TRUE(aes::decrypt(AESAlgorithm::AES128_CBC, u(fifteen), 15, u(kTestKey), 16).empty());
    EXPECT_EQ(log->count("aes decrypt data length must be divisible by 16"), 1u);

    const std::string plain = "a stored parameter document";
    const auto cipher = aes::encrypt(AESAlgorithm::AES128_CBC, u(plain), plain.size(), u(kTestKey), 16);
    const std::string wrongKey = "0123456789abcdeX";
    EXPECT_TRUE(aes::decrypt(AESAlgorithm::AES128_CBC, cipher.data(), cipher.size(), u(wrongKey), 16).empty());
    EXPECT_EQ(log->count("padding of the last block is not valid"), 1u);
    auto damaged = cipher;
    damaged.back() ^= 0x01;
    EXPECT_TRUE(aes::decrypt(AESAlgorithm::AES128_CBC, damaged.data(), damaged.size(), u(kTestKey), 16).empty());
    EXPECT_EQ(log->count("padding of the last block is not valid"), 2u);
}
