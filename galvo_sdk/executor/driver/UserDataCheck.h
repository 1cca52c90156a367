#pragma once

#include "utils/algorithm/Crc.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace executor {

// The user area of a card's EEPROM, from its base: the header (length, check value, 24 zero
// bytes), then the data.
namespace userarea {
inline constexpr uint16_t kHeaderOffset = 32;
inline constexpr uint16_t kHeaderBytes = 32;
inline constexpr uint16_t kDataOffset = 64;
} // namespace userarea

// The check value stored with the user data: the CRC-32 text read back as a signed number that
// saturates, as the card's other tools store it (every CRC from 0x80000000 on becomes 0x7FFFFFFF).
inline uint32_t userDataCheckOf(const uint8_t* data, uint32_t length)
{
    const std::string text = utils::algorithm::crc::crcHexString(reinterpret_cast<const char*>(data), length,
                                                                 utils::algorithm::crc::CRC32Algorithms::CRC32);
    const long long value = std::strtoll(text.c_str(), nullptr, 16);
    return static_cast<uint32_t>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

} // namespace executor
