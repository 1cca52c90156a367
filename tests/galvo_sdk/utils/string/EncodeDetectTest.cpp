#include "support/TempFolder.h"
#include "utils/filesystem/RoMmFile.h"
#include "utils/string/EncodeDetect.h"

#include <gtest/gtest.h>

using utils::CodecType;

TEST(KitEncodeDetect, ByteOrderMarksAndUtf8Shapes)
{
    const CodecType unknown = utils::kUnknownEncoding;
    struct Case {
        std::string bytes;
        bool utf8;
        CodecType detected;
    };
    const Case table[] = {
        {"\xEF\xBB\xBF\x80\xFF", true, CodecType::UTF8},
        {std::string("\xFF\xFE\x41\x00", 4), false, CodecType::UNICODE},
        {std::string("\xFE\xFF\x00\x41", 4), false, CodecType::UNICODE_BE},
        {"AB", true, unknown},
        {"ABC", true, CodecType::UTF8},
        {"\xC3\xA9", true, unknown},  // two bytes are too few to tell
        {"ab\xC3\xA9", true, CodecType::UTF8},
        {"ab\xC3", false, unknown},
        {"ab\xC3\x41", false, unknown},
        {"a\xC3\xC3", true, CodecType::UTF8},  // only the high bit of a following byte counts
        {"\x80" "ab", false, unknown},
        {"\xF8\x88\x80\x80\x80", true, CodecType::UTF8},
        {"", true, unknown},
    };
    kittest::TempFolder folder;
    for (const Case& c : table) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        EXPECT_EQ(utils::isUTF8String(c.bytes.data(), c.bytes.size()), c.utf8);
        EXPECT_EQ(utils::encodeDetect(c.bytes.data(), c.bytes.size()), c.detected);
        EXPECT_EQ(utils::encodeDetect(utils::path(folder.write("text", c.bytes)), utils::ro_mmfile::kWholeFile),
                  c.detected);
    }
    EXPECT_EQ(utils::encodeDetect(utils::path(folder.file("missing")), utils::ro_mmfile::kWholeFile), unknown);
    EXPECT_EQ(utils::encodeDetect(utils::path(folder.write("two", "ABC\xC3")), 3), CodecType::UTF8) << "the first bytes";
}
