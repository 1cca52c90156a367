#pragma once

#include <cstdint>
#include <string>

// Cyclic redundancy checks of four widths, each width with the named parameter sets of the
// published CRC catalogue. A value that names no parameter set gives 0 (and "0").
namespace utils::algorithm::crc {

enum class CRC8Algorithms : uint8_t {
    CRC8,
    CRC8_CDMA2000,
    CRC8_DARC,
    CRC8_DVB_S2,
    CRC8_EBU,
    CRC8_I_CODE,
    CRC8_ITU,
    CRC8_MAXIM,
    CRC8_ROHC,
    CRC8_WCDMA,
};

// Value 3 names no parameter set.
enum class CRC16Algorithms : uint8_t {
    CRC16_ARC = 0,
    CRC16_AUG_CCITT = 1,
    CRC16_BUYPASS = 2,
    CRC16_CCITT_FALSE = 4,
    CRC16_CDMA2000,
    CRC16_DDS_110,
    CRC16_DECT_R,
    CRC16_DECT_X,
    CRC16_DNP,
    CRC16_EN_13757,
    CRC16_GENIBUS,
    CRC16_KERMIT,
    CRC16_MAXIM,
    CRC16_MCRF4XX,
    CRC16_MODBUS,
    CRC16_RIELLO,
    CRC16_T10_DIF,
    CRC16_TELEDISK,
    CRC16_TMS37157,
    CRC16_USB,
    CRC16_X25,
    CRC16_XMODEM,
    CRC16_CRC_A,
};

enum class CRC32Algorithms : uint8_t {
    CRC32,
    CRC32_BZIP2,
    CRC32_JAMCRC,
    CRC32_MPEG2,
    CRC32_POSIX,
    CRC32_SATA,
    CRC32_XFER,
    CRC32_C,
    CRC32_D,
    CRC32_Q,
};

enum class CRC64Algorithms : uint8_t {
    CRC64_ECMA182,
    CRC64_GO_ISO,
    CRC64_WE,
    CRC64_XZ,
};

// The CRC of length bytes at data (which may be null when length is 0).
uint8_t crc(const char* data, uint64_t length, CRC8Algorithms algorithm);
uint16_t crc(const char* data, uint64_t length, CRC16Algorithms algorithm);
uint32_t crc(const char* data, uint64_t length, CRC32Algorithms algorithm);
uint64_t crc(const char* data, uint64_t length, CRC64Algorithms algorithm);

// The same CRC as upper-case hexadecimal digits, without prefix and without leading zeros.
std::string crcHexString(const char* data, uint64_t length, CRC8Algorithms algorithm);
std::string crcHexString(const char* data, uint64_t length, CRC16Algorithms algorithm);
std::string crcHexString(const char* data, uint64_t length, CRC32Algorithms algorithm);
std::string crcHexString(const char* data, uint64_t length, CRC64Algorithms algorithm);

} // namespace utils::algorithm::crc
