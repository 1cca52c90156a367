#include "utils/algorithm/Crc.h"

#include "utils/string/CFormat.h"

#include <boost/crc.hpp>

#include <cinttypes>

namespace utils::algorithm::crc {

namespace {

// One parameter set of the catalogue; Boost builds its table once, on first use.
template <typename T, T Poly, T Init, bool Reflected, T FinalXor>
T compute(const char* data, uint64_t length)
{
    boost::crc_optimal<sizeof(T) * 8, Poly, Init, FinalXor, Reflected, Reflected> computer;
    if (length > 0)
        computer.process_bytes(data, length);
    return computer.checksum();
}

constexpr uint64_t kOnes64 = ~uint64_t{0};

template <typename T>
std::string hexText(T value)
{
    char text[24];
    return utils::sprintf(text, sizeof text, "%" PRIX64, static_cast<uint64_t>(value)) < 0 ? std::string() : text;
}

} // namespace

uint8_t crc(const char* data, uint64_t length, CRC8Algorithms algorithm)
{
    using A = CRC8Algorithms;
    switch (algorithm) {
    case A::CRC8: return compute<uint8_t, 0x07, 0x00, false, 0x00>(data, length);
    case A::CRC8_CDMA2000: return compute<uint8_t, 0x9B, 0xFF, false, 0x00>(data, length);
    case A::CRC8_DARC: return compute<uint8_t, 0x39, 0x00, true, 0x00>(data, length);
    case A::CRC8_DVB_S2: return compute<uint8_t, 0xD5, 0x00, false, 0x00>(data, length);
    case A::CRC8_EBU: return compute<uint8_t, 0x1D, 0xFF, true, 0x00>(data, length);
    case A::CRC8_I_CODE: return compute<uint8_t, 0x1D, 0xFD, false, 0x00>(data, length);
    case A::CRC8_ITU: return compute<uint8_t, 0x07, 0x00, false, 0x55>(data, length);
    case A::CRC8_MAXIM: return compute<uint8_t, 0x31, 0x00, true, 0x00>(data, length);
    case A::CRC8_ROHC: return compute<uint8_t, 0x07, 0xFF, true, 0x00>(data, length);
    case A::CRC8_WCDMA: return compute<uint8_t, 0x9B, 0x00, true, 0x00>(data, length);
    }
    return 0;
}

uint16_t crc(const char* data, uint64_t length, CRC16Algorithms algorithm)
{
    using A = CRC16Algorithms;
    switch (algorithm) {
    case A::CRC16_ARC: return compute<uint16_t, 0x8005, 0x0000, true, 0x0000>(data, length);
    case A::CRC16_AUG_CCITT: return compute<uint16_t, 0x1021, 0x1D0F, false, 0x0000>(data, length);
    case A::CRC16_BUYPASS: return compute<uint16_t, 0x8005, 0x0000, false, 0x0000>(data, length);
    case A::CRC16_CCITT_FALSE: return compute<uint16_t, 0x1021, 0xFFFF, false, 0x0000>(data, length);
    case A::CRC16_CDMA2000: return compute<uint16_t, 0xC867, 0xFFFF, false, 0x0000>(data, length);
    case A::CRC16_DDS_110: return compute<uint16_t, 0x8005, 0x800D, false, 0x0000>(data, length);
    case A::CRC16_DECT_R: return compute<uint16_t, 0x0589, 0x0000, false, 0x0001>(data, length);
    case A::CRC16_DECT_X: return compute<uint16_t, 0x0589, 0x0000, false, 0x0000>(data, length);
    case A::CRC16_DNP: return compute<uint16_t, 0x3D65, 0x0000, true, 0xFFFF>(data, length);
    case A::CRC16_EN_13757: return compute<uint16_t, 0x3D65, 0x0000, false, 0xFFFF>(data, length);
    case A::CRC16_GENIBUS: return compute<uint16_t, 0x1021, 0xFFFF, false, 0xFFFF>(data, length);
    case A::CRC16_KERMIT: return compute<uint16_t, 0x1021, 0x0000, true, 0x0000>(data, length);
    case A::CRC16_MAXIM: return compute<uint16_t, 0x8005, 0x0000, true, 0xFFFF>(data, length);
    case A::CRC16_MCRF4XX: return compute<uint16_t, 0x1021, 0xFFFF, true, 0x0000>(data, length);
    case A::CRC16_MODBUS: return compute<uint16_t, 0x8005, 0xFFFF, true, 0x0000>(data, length);
    case A::CRC16_RIELLO: return compute<uint16_t, 0x1021, 0xB2AA, true, 0x0000>(data, length);
    case A::CRC16_T10_DIF: return compute<uint16_t, 0x8BB7, 0x0000, false, 0x0000>(data, length);
    case A::CRC16_TELEDISK: return compute<uint16_t, 0xA097, 0x0000, false, 0x0000>(data, length);
    case A::CRC16_TMS37157: return compute<uint16_t, 0x1021, 0x89EC, true, 0x0000>(data, length);
    case A::CRC16_USB: return compute<uint16_t, 0x8005, 0xFFFF, true, 0xFFFF>(data, length);
    case A::CRC16_X25: return compute<uint16_t, 0x1021, 0xFFFF, true, 0xFFFF>(data, length);
    case A::CRC16_XMODEM: return compute<uint16_t, 0x1021, 0x0000, false, 0x0000>(data, length);
    case A::CRC16_CRC_A: return compute<uint16_t, 0x1021, 0xC6C6, true, 0x0000>(data, length);
    }
    return 0;
}

uint32_t crc(const char* data, uint64_t length, CRC32Algorithms algorithm)
{
    using A = CRC32Algorithms;
    switch (algorithm) {
    case A::CRC32: return compute<uint32_t, 0x04C11DB7, 0xFFFFFFFF, true, 0xFFFFFFFF>(data, length);
    case A::CRC32_BZIP2: return compute<uint32_t, 0x04C11DB7, 0xFFFFFFFF, false, 0xFFFFFFFF>(data, length);
    case A::CRC32_JAMCRC: return compute<uint32_t, 0x04C11DB7, 0xFFFFFFFF, true, 0x00000000>(data, length);
    case A::CRC32_MPEG2: return compute<uint32_t, 0x04C11DB7, 0xFFFFFFFF, false, 0x00000000>(data, length);
    case A::CRC32_POSIX: return compute<uint32_t, 0x04C11DB7, 0x00000000, false, 0xFFFFFFFF>(data, length);
    case A::CRC32_SATA: return compute<uint32_t, 0x04C11DB7, 0x52325032, false, 0x00000000>(data, length);
    case A::CRC32_XFER: return compute<uint32_t, 0x000000AF, 0x00000000, false, 0x00000000>(data, length);
    case A::CRC32_C: return compute<uint32_t, 0x1EDC6F41, 0xFFFFFFFF, true, 0xFFFFFFFF>(data, length);
    case A::CRC32_D: return compute<uint32_t, 0xA833982B, 0xFFFFFFFF, true, 0xFFFFFFFF>(data, length);
    case A::CRC32_Q: return compute<uint32_t, 0x814141AB, 0x00000000, false, 0x00000000>(data, length);
    }
    return 0;
}

uint64_t crc(const char* data, uint64_t length, CRC64Algorithms algorithm)
{
    using A = CRC64Algorithms;
    constexpr uint64_t ecma = 0x42F0E1EBA9EA3693;
    switch (algorithm) {
    case A::CRC64_ECMA182: return compute<uint64_t, ecma, 0, false, 0>(data, length);
    case A::CRC64_GO_ISO: return compute<uint64_t, 0x1B, kOnes64, true, kOnes64>(data, length);
    case A::CRC64_WE: return compute<uint64_t, ecma, kOnes64, false, kOnes64>(data, length);
    case A::CRC64_XZ: return compute<uint64_t, ecma, kOnes64, true, kOnes64>(data, length);
    }
    return 0;
}

std::string crcHexString(const char* data, uint64_t length, CRC8Algorithms algorithm)
{
    return hexText(crc(data, length, algorithm));
}

std::string crcHexString(const char* data, uint64_t length, CRC16Algorithms algorithm)
{
    return hexText(crc(data, length, algorithm));
}

std::string crcHexString(const char* data, uint64_t length, CRC32Algorithms algorithm)
{
    return hexText(crc(data, length, algorithm));
}

std::string crcHexString(const char* data, uint64_t length, CRC64Algorithms algorithm)
{
    return hexText(crc(data, length, algorithm));
}

} // namespace utils::algorithm::crc
