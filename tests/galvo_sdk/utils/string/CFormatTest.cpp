#include "utils/string/CFormat.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

TEST(KitCFormat, ScanningAHardwareAddressFillsSixBytes)
{
    uint8_t mac[6] = {};
    EXPECT_EQ(utils::sscanf("00-1a-2b-3c-4d-5e", "%02hhx-%02hhx-%02hhx-%02hhx-%02hhx-%02hhx", &mac[0], &mac[1], &mac[2],
                            &mac[3], &mac[4], &mac[5]),
              6);
    const uint8_t expected[6] = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
    EXPECT_EQ(std::memcmp(mac, expected, 6), 0);
}

TEST(KitCFormat, TextFieldsTakeTheirBufferSize)
{
    char word[8] = "x";
    int number = 0;
    EXPECT_EQ(utils::sscanf("abc 42", "%s %d", word, 8u, &number), 2);
    EXPECT_STREQ(word, "abc");
    EXPECT_EQ(number, 42);

    char small[4] = "old";
    number = -1;
    EXPECT_EQ(utils::sscanf("abcd 42", "%s %d", small, 4u, &number), 0) << "four letters and a terminator need five";
    EXPECT_STREQ(small, "");
    EXPECT_EQ(number, -1) << "the scan ends at the field that does not fit";

    char fits[4];
    EXPECT_EQ(utils::sscanf("abc", "%s", fits, 4u), 1);
    EXPECT_STREQ(fits, "abc");

    char pair[2];
    EXPECT_EQ(utils::sscanf("xyz", "%2c", pair, 2u), 1);
    EXPECT_EQ(std::string(pair, 2), "xy");
    EXPECT_EQ(utils::sscanf("xyz", "%3c", pair, 2u), 0);

    char digits[8];
    char rest[8];
    EXPECT_EQ(utils::sscanf("123abc", "%[0-9]%s", digits, 8u, rest, 8u), 2);
    EXPECT_STREQ(digits, "123");
    EXPECT_STREQ(rest, "abc");
}

TEST(KitCFormat, ScanResultsFollowTheCLibrary)
{
    int a = 0, b = 0;
    EXPECT_EQ(utils::sscanf("", "%d", &a), -1);
    EXPECT_EQ(utils::sscanf("x", "%d", &a), 0);
    EXPECT_EQ(utils::sscanf("7", "%d %d", &a, &b), 1);
    EXPECT_EQ(utils::sscanf("7 skip 9", "%d %*s %d", &a, &b), 2);
    EXPECT_EQ(b, 9);
    EXPECT_EQ(utils::sscanf("100%", "%d%%", &a), 1);
    int consumed = 0;
    EXPECT_EQ(utils::sscanf("12 34", "%d%n", &a, &consumed), 1);
    EXPECT_EQ(consumed, 2);
    wchar_t word[4];
    EXPECT_EQ(utils::swscanf(L"ab 5", L"%ls %d", word, 4u, &a), 2);
    EXPECT_STREQ(word, L"ab");
    EXPECT_EQ(utils::swscanf(L"abcd", L"%ls", word, 4u), 0);
}

TEST(KitCFormat, BoundedCopyAndFormatting)
{
    char name[32];
    EXPECT_STREQ(utils::strncpy(name, sizeof name, "pen 1", 31), "pen 1");
    char tiny[4] = "old";
    EXPECT_STREQ(utils::strncpy(tiny, sizeof tiny, "longer", 6), "") << "a copy that does not fit leaves the empty text";
    EXPECT_STREQ(utils::strncpy(tiny, sizeof tiny, "longer", 3), "lon");

    EXPECT_EQ(utils::scprintf("%d-%s", 12, "ab"), 5);
    EXPECT_EQ(utils::scwprintf(L"%d", 12345), 5);
    wchar_t wide[4];
    EXPECT_EQ(utils::swprintf(wide, 4, L"%d", 123), 3);
    EXPECT_EQ(utils::swprintf(wide, 4, L"%d", 1234), -1);
    EXPECT_STREQ(wide, L"");

    EXPECT_EQ(utils::strcmp("a\xff", "a\x01"), 1) << "characters compare as unsigned";
    EXPECT_EQ(utils::strcmp("abc", "abc"), 0);
    EXPECT_EQ(utils::strcmp("ab", "abc"), -1);
    EXPECT_EQ(utils::strncmp("ABCx", "abcy", 3, false), 0);
    EXPECT_NE(utils::strncmp("ABCx", "abcy", 3, true), 0);
}

TEST(KitCFormat, PrintingRefusesTheWriteBackConversion)
{
    FILE* sink = std::fopen("/dev/null", "w");
    ASSERT_TRUE(sink);
    int written = 0;
    EXPECT_EQ(utils::fprintf(sink, "%s%n", "abc", &written), -1);
    EXPECT_EQ(written, 0);
    EXPECT_EQ(utils::fprintf(sink, "%s %%n", "abc"), 6);
    std::fclose(sink);
}
