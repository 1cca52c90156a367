#pragma once

#include <cstdint>

namespace param {

// How a stored parameter document's body is coded.
enum class SeriBodyMode : uint8_t {
    Base64 = 0,
    Xor = 1,
    Aes = 2,  // 3 to 15 are refused
};

// The AES kind of an AES body.
enum class SeriAesMode : uint8_t {
    Aes128Cbc = 0,
    Aes192Cbc = 1,  // the 16-byte key followed by eight zero bytes
    Aes128Ecb = 2,
    Aes192Ecb = 3,
};

// The option word that leads a stored document: eight bytes, little-endian in the file. Only
// its low byte is read (detail); bits 8 to 63 are written as given and mean nothing. Assigning
// detail copies that byte alone, assigning the option the whole word.
union SeriOption {
    struct Detail {
        uint8_t bodyMode : 4;  // a SeriBodyMode
        uint8_t aesMode : 2;   // a SeriAesMode, for an AES body
        uint8_t keyIndex : 2;  // which document key codes an XOR or AES body
    };

    uint64_t value;
    Detail detail;

    SeriOption() : value(0) {}
    SeriOption(uint64_t word) : value(word) {}

    SeriBodyMode bodyMode() const { return static_cast<SeriBodyMode>(value & 0x0F); }
    SeriAesMode aesMode() const { return static_cast<SeriAesMode>((value >> 4) & 0x03); }
    unsigned keyIndex() const { return static_cast<unsigned>((value >> 6) & 0x03); }
};

static_assert(sizeof(SeriOption) == 8);
static_assert(sizeof(SeriOption::Detail) == 1);

} // namespace param
