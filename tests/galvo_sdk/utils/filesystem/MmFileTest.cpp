#include "support/CapturingLogSvc.h"
#include "support/TempFolder.h"
#include "utils/filesystem/RoMmFile.h"
#include "utils/filesystem/WoMmFile.h"

#include <gtest/gtest.h>

#include <filesystem>

using utils::ro_mmfile;
using utils::wo_mmfile;

namespace {

std::vector<std::string> linesOf(ro_mmfile& file)
{
    std::vector<std::string> lines;
    const char* line = nullptr;
    uint64_t length = 0;
    while (file.readLine(line, length) == SdkError::Success)
        lines.emplace_back(line, length);
    EXPECT_EQ(file.readLine(line, length), SdkError::EndOfData);
    EXPECT_TRUE(file.isEOF());
    return lines;
}

} // namespace

TEST(KitMmFile, OpeningMissingAndEmptyFiles)
{
    kittest::CapturingLogSvc::Scope log;
    kittest::TempFolder folder;
    ro_mmfile file;
    EXPECT_EQ(file.open(utils::path(folder.file("missing"))), SdkError::NotFound);
    EXPECT_EQ(file.open(utils::path(folder.write("empty", ""))), SdkError::OpenFailed);
    EXPECT_EQ(log->lines().size(), 0u);
    EXPECT_FALSE(file.isOpen());
    EXPECT_FALSE(file.isEOF());
    const char* line = nullptr;
    uint64_t length = 0;
    EXPECT_EQ(file.readLine(line, length), SdkError::NotOpen);
    EXPECT_EQ(file.lineCount(), 0u);
    EXPECT_EQ(file.data(), nullptr);

    ASSERT_EQ(file.open(utils::path(folder.write("one", "kept"))), SdkError::Success);
    EXPECT_EQ(file.open(utils::path(folder.file("missing"))), SdkError::NotFound);
    EXPECT_EQ(std::string(file.data(), file.size()), "kept") << "a failed open keeps the earlier mapping";
}

TEST(KitMmFile, LinesBySeparator)
{
    kittest::TempFolder folder;
    using Lines = std::vector<std::string>;
    struct Case {
        std::string bytes;
        char separator;
        uint64_t count;
        Lines lines;
    };
    const Case table[] = {
        {"a\nb\nc\n", '\n', 3, {"a", "b", "c"}},
        {"a\r\nb\r\nc\r\n", '\n', 3, {"a", "b", "c"}},
        {"a\nb\nc", '\n', 3, {"a", "b", "c"}},
        {"a\n\nb", '\n', 3, {"a", "", "b"}},
        {"a\rb\n\r", '\n', 2, {"a\rb", "\r"}},  // a lone CR stays in the line
        {"a;;b", ';', 3, {"a", "", "b"}},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.bytes);
        ro_mmfile file(utils::path(folder.write("lines", c.bytes)));
        file.setSeperator(c.separator);
        ASSERT_TRUE(file.isOpen());
        EXPECT_EQ(file.lineCount(), c.count);
        EXPECT_EQ(linesOf(file), c.lines);
        file.setReadAtBegin();
        EXPECT_EQ(linesOf(file), c.lines) << "read again from the start";
    }
}

TEST(KitMmFile, RangesAreCutAtTheEnd)
{
    kittest::TempFolder folder;
    std::string bytes(10000, 'x');
    bytes[5000] = 'M';
    const utils::path name(folder.write("big", bytes));
    ro_mmfile file(name, 10, 5000);
    ASSERT_TRUE(file.isOpen());
    EXPECT_EQ(std::string(file.data(), file.size()), "M" + std::string(9, 'x')) << "an offset off a page boundary";
    ASSERT_EQ(file.open(name, 500, 9990), SdkError::Success);
    EXPECT_EQ(file.size(), 10u);
    EXPECT_EQ(file.open(name, 1, 10000), SdkError::OpenFailed);

    ro_mmfile moved(std::move(file));
    EXPECT_FALSE(file.isOpen());
    EXPECT_EQ(moved.size(), 10u);
}

TEST(KitMmFile, WritingBlocksAtOffsets)
{
    kittest::TempFolder folder;
    const utils::path name(folder.write("target", std::string(100, 'o')));
    wo_mmfile file(name, 10);
    ASSERT_TRUE(file.isOpen());
    EXPECT_EQ(std::filesystem::file_size(folder.file("target")), 10u);
    struct Case {
        uint64_t length, offset;
        SdkError result;
    };
    const char block[] = "ABCDEFGHIJK";
    const Case table[] = {{11, 0, SdkError::OutOfRange}, {4, 6, SdkError::Success}, {4, 7, SdkError::OutOfRange},
                          {0, 10, SdkError::Success},  {1, 11, SdkError::OutOfRange}};
    for (const Case& c : table)
        EXPECT_EQ(file.write(block, c.length, c.offset), c.result) << c.length << " at " << c.offset;
    EXPECT_EQ(file.write(nullptr, 1), SdkError::InvalidArgument);
    EXPECT_EQ(file.write("abc", 3), SdkError::Success);
    EXPECT_EQ(file.write("xyz", 3), SdkError::Success);
    file.close();
    EXPECT_EQ(folder.read("target"), std::string("xyz\0\0\0ABCD", 10)) << "the second block overwrites the first";
    EXPECT_EQ(file.write("a", 1), SdkError::NotOpen);

    EXPECT_EQ(wo_mmfile().open(utils::path(folder.file("missing")), 0), SdkError::InvalidArgument);
    kittest::CapturingLogSvc::Scope log;
    EXPECT_EQ(wo_mmfile().open(utils::path(folder.file("no/folder")), 4), SdkError::OpenFailed);
    EXPECT_EQ(log->count("wo_mmfile::open failed"), 1u);
}
