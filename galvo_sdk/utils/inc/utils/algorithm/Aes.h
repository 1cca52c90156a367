#pragma once

#include <cstdint>
#include <vector>

// AES (FIPS 197) in three block modes. Encryption always pads (PKCS #7, 1 to 16 bytes), so the
// result is the next multiple of 16 above the data's length; decryption strips that padding. The
// key is cut or completed with zero bytes to the member's key size. CBC and CFB start from one
// fixed initialisation vector (see the library's read-me).
namespace utils::algorithm::aes {

enum class AESAlgorithm : uint8_t {
    AES128_ECB,
    AES192_ECB,
    AES256_ECB,
    AES128_CBC,
    AES192_CBC,
    AES256_CBC,
    AES128_CFB,
    AES192_CFB,
    AES256_CFB,
};

// Empty for a member value above 8.
std::vector<unsigned char> encrypt(AESAlgorithm algorithm, const unsigned char* data, uint64_t count,
                                   const unsigned char* key, uint64_t keyLength);
// Empty (with an Error line) for a length that is not a multiple of 16 and for a text whose last
// block does not end in valid padding (a wrong key or a damaged text); empty for no data and for
// a member value above 8.
std::vector<unsigned char> decrypt(AESAlgorithm algorithm, const unsigned char* data, uint64_t count,
                                   const unsigned char* key, uint64_t keyLength);

} // namespace utils::algorithm::aes
