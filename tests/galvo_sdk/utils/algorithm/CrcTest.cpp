#include "utils/algorithm/Crc.h"
#include "utils/string/CFormat.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace utils::algorithm::crc;

namespace {

const char kCheckText[] = "123456789";
constexpr uint64_t kCheckLength = 9;

template <typename Algorithm>
struct Check {
    Algorithm algorithm;
    uint64_t value;
};

template <typename Algorithm>
void expectCheckValues(std::initializer_list<Check<Algorithm>> table)
{
    for (const auto& row : table) {
        SCOPED_TRACE(static_cast<int>(row.algorithm));
        EXPECT_EQ(crc(kCheckText, kCheckLength, row.algorithm), row.value);
        char hex[24];
        std::snprintf(hex, sizeof hex, "%llX", static_cast<unsigned long long>(row.value));
        EXPECT_EQ(crcHexString(kCheckText, kCheckLength, row.algorithm), hex) << "both forms give one value";
    }
}

} // namespace

// The check values published in the CRC catalogue for every parameter set.
TEST(KitCrc, EveryMemberGivesItsPublishedCheckValue)
{
    using C8 = CRC8Algorithms;
    expectCheckValues<C8>({{C8::CRC8, 0xF4}, {C8::CRC8_CDMA2000, 0xDA}, {C8::CRC8_DARC, 0x15},
                           {C8::CRC8_DVB_S2, 0xBC}, {C8::CRC8_EBU, 0x97}, {C8::CRC8_I_CODE, 0x7E},
                           {C8::CRC8_ITU, 0xA1}, {C8::CRC8_MAXIM, 0xA1}, {C8::CRC8_ROHC, 0xD0},
                           {C8::CRC8_WCDMA, 0x25}});
    using C16 = CRC16Algorithms;
    expectCheckValues<C16>(
        {{C16::CRC16_ARC, 0xBB3D},        {C16::CRC16_AUG_CCITT, 0xE5CC}, {C16::CRC16_BUYPASS, 0xFEE8},
         {C16::CRC16_CCITT_FALSE, 0x29B1}, {C16::CRC16_CDMA2000, 0x4C06},  {C16::CRC16_DDS_110, 0x9ECF},
         {C16::CRC16_DECT_R, 0x007E},      {C16::CRC16_DECT_X, 0x007F},    {C16::CRC16_DNP, 0xEA82},
         {C16::CRC16_EN_13757, 0xC2B7},    {C16::CRC16_GENIBUS, 0xD64E},   {C16::CRC16_KERMIT, 0x2189},
         {C16::CRC16_MAXIM, 0x44C2},       {C16::CRC16_MCRF4XX, 0x6F91},   {C16::CRC16_MODBUS, 0x4B37},
         {C16::CRC16_RIELLO, 0x63D0},      {C16::CRC16_T10_DIF, 0xD0DB},   {C16::CRC16_TELEDISK, 0x0FB3},
         {C16::CRC16_TMS37157, 0x26B1},    {C16::CRC16_USB, 0xB4C8},       {C16::CRC16_X25, 0x906E},
         {C16::CRC16_XMODEM, 0x31C3},      {C16::CRC16_CRC_A, 0xBF05}});
    using C32 = CRC32Algorithms;
    expectCheckValues<C32>({{C32::CRC32, 0xCBF43926}, {C32::CRC32_BZIP2, 0xFC891918}, {C32::CRC32_JAMCRC, 0x340BC6D9},
                            {C32::CRC32_MPEG2, 0x0376E6E7}, {C32::CRC32_POSIX, 0x765E7680},
                            {C32::CRC32_SATA, 0xCF72AFE8}, {C32::CRC32_XFER, 0xBD0BE338}, {C32::CRC32_C, 0xE3069283},
                            {C32::CRC32_D, 0x87315576}, {C32::CRC32_Q, 0x3010BF7F}});
    using C64 = CRC64Algorithms;
    expectCheckValues<C64>({{C64::CRC64_ECMA182, 0x6C40DF5F0B497347}, {C64::CRC64_GO_ISO, 0xB90956C775A41001},
                            {C64::CRC64_WE, 0x62EC59E3F1A4F00A}, {C64::CRC64_XZ, 0x995DC9BBDF1939FA}});
}

TEST(KitCrc, EmptyDataAndValuesWithoutAParameterSet)
{
    EXPECT_EQ(crc(nullptr, 0, CRC32Algorithms::CRC32), 0u);
    EXPECT_EQ(crc(nullptr, 0, CRC16Algorithms::CRC16_CCITT_FALSE), 0xFFFF);
    EXPECT_EQ(crc(nullptr, 0, CRC16Algorithms::CRC16_RIELLO), 0x554D) << "the initial value reflected";

    for (auto value : {CRC16Algorithms{3}, CRC16Algorithms{24}, CRC16Algorithms{200}}) {
        EXPECT_EQ(crc(kCheckText, kCheckLength, value), 0);
        EXPECT_EQ(crcHexString(kCheckText, kCheckLength, value), "0");
    }
    EXPECT_EQ(crc(kCheckText, kCheckLength, CRC8Algorithms{10}), 0);
    EXPECT_EQ(crc(kCheckText, kCheckLength, CRC32Algorithms{10}), 0u);
    EXPECT_EQ(crc(kCheckText, kCheckLength, CRC64Algorithms{4}), 0u);
}

TEST(KitCrc, HexTextIsNeverPadded)
{
    // The byte whose CRC-8 is 0x05.
    char byte = 0;
    for (int b = 0; b < 256; ++b) {
        const char candidate = static_cast<char>(b);
        if (crc(&candidate, 1, CRC8Algorithms::CRC8) == 0x05)
            byte = candidate;
    }
    ASSERT_EQ(crc(&byte, 1, CRC8Algorithms::CRC8), 0x05);
    EXPECT_EQ(crcHexString(&byte, 1, CRC8Algorithms::CRC8), "5");
    EXPECT_EQ(crcHexString(nullptr, 0, CRC32Algorithms::CRC32), "0");
    EXPECT_EQ(crcHexString(kCheckText, kCheckLength, CRC32Algorithms::CRC32), "CBF43926");
    EXPECT_EQ(crcHexString(kCheckText, kCheckLength, CRC16Algorithms::CRC16_DECT_R), "7E");
}

TEST(KitCrc, BoundedFormattingRefusesWhatDoesNotFit)
{
    char buffer[8];
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(utils::sprintf(buffer, 4, "%s", "abcd"), -1);
    EXPECT_EQ(std::string(buffer + 4, 4), "####") << "nothing past the fourth byte";
    EXPECT_EQ(utils::sprintf(buffer, 4, "%d", 123), 3);
    EXPECT_STREQ(buffer, "123");
}
