#pragma once

// The memories both fake boards simulate, and their byte order.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kittest::fakememory {

inline constexpr size_t kEepromSize = 8192;
inline constexpr uint32_t kUserAreaBase = 0x100;  // the layout record at 0 names the user area here
inline constexpr size_t kEepromChunk = 32;
inline constexpr size_t kFlashSize = 8u << 20;
inline constexpr size_t kFlashSector = 4096;
inline constexpr size_t kFlashPage = 256;

inline void putBigEndian(std::vector<uint8_t>& r, size_t at, uint32_t value, size_t bytes)
{
    for (size_t i = 0; i < bytes; ++i)
        r[at + i] = static_cast<uint8_t>(value >> (8 * (bytes - 1 - i)));
}

// The value of `bytes` bytes from `at`, high byte first; bytes past the end read as nothing.
inline uint32_t bigEndianAt(const std::vector<uint8_t>& p, size_t at, size_t bytes)
{
    uint32_t value = 0;
    for (size_t i = 0; i < bytes && at + i < p.size(); ++i)
        value = value << 8 | p[at + i];
    return value;
}

// A fresh EEPROM: erased, with the layout record (user area base, last address) at 0.
inline std::vector<uint8_t> freshEeprom()
{
    std::vector<uint8_t> eeprom(kEepromSize, 0xFF);
    putBigEndian(eeprom, 0, kUserAreaBase, 4);
    putBigEndian(eeprom, 4, kEepromSize - 1, 4);
    return eeprom;
}

} // namespace kittest::fakememory
