#include "support/CapturingLogSvc.h"
#include "utils/string/Codec.h"

#include <gtest/gtest.h>

#include <algorithm>

using utils::CodecType;
namespace codec = utils::codec;

namespace {

// The code-page list for one test.
struct LoadedCodec {
    LoadedCodec() { codec::load(); }
    ~LoadedCodec() { codec::unload(); }
};

} // namespace

TEST(KitCodec, TheArabicSingleByteTable)
{
    std::wstring wide;
    EXPECT_EQ(codec::toUnicode("\x41\x82\x80", 3, CodecType::ArabicSingleByte, wide), SdkError::Success);
    EXPECT_EQ(wide, (std::wstring{L'\u0041', L'\u0627'})) << "0x80 stands for nothing and is dropped";
    std::string bytes;
    const wchar_t hamzaAbove[] = {0x0654, 0x066C, 0x1234};
    EXPECT_EQ(codec::fromUnicode(hamzaAbove, 3, CodecType::ArabicSingleByte, bytes), SdkError::Success);
    EXPECT_EQ(bytes, "\xC2\xDA") << "the lowest byte of a shared character; one of no byte is dropped";

    // Every byte but the five of nothing reads back as itself, but the higher of each shared pair.
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    ASSERT_EQ(codec::toUnicode(all.data(), all.size(), CodecType::ArabicSingleByte, wide), SdkError::Success);
    EXPECT_EQ(wide.size(), 251u);
    EXPECT_EQ(wide[0xDC - 3], L'\u06F0') << "the extended Arabic-Indic digits";
    ASSERT_EQ(codec::fromUnicode(wide.data(), wide.size(), CodecType::ArabicSingleByte, bytes), SdkError::Success);
    std::string expected;
    for (int b = 0; b < 256; ++b) {
        if (b == 0x80 || b == 0xCB || b == 0xD4 || b == 0xFE || b == 0xFF)
            continue;
        expected += static_cast<char>(b == 0xC4 ? 0xC2 : b == 0xF9 ? 0xDA : b);
    }
    EXPECT_EQ(bytes, expected);
}

TEST(KitCodec, NamedCharsets)
{
    kittest::CapturingLogSvc::Scope log;
    std::string out = "untouched";
    EXPECT_EQ(codec::toUtf8("\xC4\xE3", 2, CodecType::GBK, out), SdkError::Success);
    EXPECT_EQ(out, "\xE4\xBD\xA0");
    out = "untouched";
    EXPECT_EQ(codec::toUtf8("ab", 2, CodecType::UNICODE, out), SdkError::InvalidArgument);
    EXPECT_EQ(codec::toUtf8("ab", 2, CodecType::ArabicSingleByte, out), SdkError::NotSupported);
    EXPECT_EQ(codec::fromUtf8("ab", 2, CodecType::UNICODE, out), SdkError::InvalidArgument);
    EXPECT_EQ(out, "untouched");
    EXPECT_TRUE(log->lines().empty()) << "the refused types write no line";

    std::wstring wide;
    EXPECT_EQ(codec::toUnicode("\x0A\xFF", 2, CodecType::UNICODE_BE, wide), SdkError::InvalidArgument);
    ASSERT_EQ(log->lines().size(), 1u);
    EXPECT_NE(log->lines()[0].find("utils::codec::toUnicode error: "), std::string::npos) << log->lines()[0];
    EXPECT_NE(log->lines()[0].find(", src(hex) = 0A FF"), std::string::npos) << log->lines()[0];

    EXPECT_EQ(codec::fromUtf8("\xE4\xBD\xA0", 3, CodecType::BIG5, out), SdkError::Success);
    EXPECT_EQ(out, "\xA7\x41");
    EXPECT_EQ(codec::toUtf8("\x82\xA0", 2, CodecType::ShiftJIS, out), SdkError::Success);
    EXPECT_EQ(out, "\xE3\x81\x82");
    EXPECT_EQ(codec::internals::toUnicode("a", 1, CodecType::ArabicSingleByte, wide), SdkError::InvalidArgument)
        << "the bare conversion has no table";
}

TEST(KitCodec, NumberedCodePages)
{
    std::wstring wide = L"old";
    EXPECT_EQ(codec::codePage2Unicode(936, "", wide), SdkError::Success);
    EXPECT_TRUE(wide.empty());
    EXPECT_EQ(codec::codePage2Unicode(4242, "abc", wide), SdkError::InvalidArgument);
    EXPECT_EQ(codec::codePage2Unicode(936, "\xC4\xE3", wide), SdkError::Success);
    EXPECT_EQ(wide, L"\u4F60");
    std::string bytes;
    EXPECT_EQ(codec::unicode2CodePage(L"\u00e9", bytes, 1252), SdkError::Success);
    EXPECT_EQ(bytes, "\xE9");
    EXPECT_EQ(codec::utf82CodePage("\xD0\x96", bytes, 1251), SdkError::Success);
    EXPECT_EQ(bytes, "\xC6");
    std::string utf8;
    EXPECT_EQ(codec::codePage2Utf8(1251, "\xC6", utf8), SdkError::Success);
    EXPECT_EQ(utf8, "\xD0\x96");
}

TEST(KitCodec, TheCodePageListNeedsLoad)
{
    kittest::CapturingLogSvc::Scope log;
    EXPECT_TRUE(codec::getAllCodePage().empty());
    EXPECT_EQ(log->count("W Utils: "), 1u);
    EXPECT_EQ(log->count("codec not loaded. call utils::codec::load() first"), 1u);
    LoadedCodec loaded;
    const auto pages = codec::getAllCodePage();
    for (uint32_t page : {936u, 950u, 1250u, 1258u, 65001u})
        EXPECT_TRUE(std::any_of(pages.begin(), pages.end(), [&](const auto& p) { return p.codePage == page; })) << page;
    EXPECT_EQ(log->lines().size(), 1u);
}

TEST(KitCodec, WideTextHoldsOneUnitACharacter)
{
    const std::string text = "a\xC3\xA9\xF0\x9F\x98\x80";  // a, e acute, a character above U+FFFF
    std::wstring wide;
    ASSERT_EQ(codec::utf82Unicode(text.data(), text.size(), wide), SdkError::Success);
    EXPECT_EQ(wide, (std::wstring{L'a', wchar_t(0xE9), wchar_t(0x1F600)}));
    std::string back;
    ASSERT_EQ(codec::unicode2Utf8(wide.data(), wide.size(), back), SdkError::Success);
    EXPECT_EQ(back, text);
    EXPECT_EQ(codec::ansi2Unicode(text.data(), text.size()), wide);
    EXPECT_EQ(codec::utf82ANSI(text.data(), text.size()), text) << "the ANSI code page is UTF-8";
    EXPECT_EQ(codec::utf82ANSI("a\xFF" "b", 3), "ab") << "invalid bytes are skipped";
    EXPECT_EQ(codec::unicode2ANSI(wide.data(), wide.size()), text);

    std::string gbk;
    ASSERT_EQ(codec::unicode2Gbk(L"\u4F60", 1, gbk), SdkError::Success);
    EXPECT_EQ(gbk, "\xC4\xE3");
    ASSERT_EQ(codec::gbk2Unicode(gbk.data(), gbk.size(), wide), SdkError::Success);
    EXPECT_EQ(wide, L"\u4F60");
    ASSERT_EQ(codec::gbk2Utf8(gbk.data(), gbk.size(), back), SdkError::Success);
    EXPECT_EQ(back, "\xE4\xBD\xA0");
    ASSERT_EQ(codec::utf82Gbk(back.data(), back.size(), gbk), SdkError::Success);
    EXPECT_EQ(gbk, "\xC4\xE3");
}
