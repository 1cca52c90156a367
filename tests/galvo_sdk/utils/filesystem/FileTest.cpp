#include "support/TempFolder.h"
#include "utils/filesystem/File.h"
#include "utils/filesystem/FileTypes.h"

#include <gtest/gtest.h>

#include <filesystem>

using utils::FileMode;
using utils::FilePosition;

namespace {

std::vector<std::string> linesOf(utils::file& file, SdkError& last)
{
    std::vector<std::string> lines;
    std::string line;
    while ((last = file.readLine(line)) == SdkError::Success)
        lines.push_back(line);
    return lines;
}

} // namespace

TEST(KitFile, OpeningReadingAndPositions)
{
    kittest::TempFolder folder;
    utils::file file(utils::path(folder.write("ten", "0123456789")), FileMode::Read);
    ASSERT_TRUE(file.isOpen());
    EXPECT_EQ(file.open(utils::path(folder.file("missing")), FileMode::Read), SdkError::NotOpen);
    EXPECT_EQ(file.open(utils::path(folder.file("ten")), static_cast<FileMode>(4)), SdkError::InvalidArgument);
    EXPECT_TRUE(file.isOpen()) << "a failed open keeps the file open before";
    EXPECT_EQ(file.size(), 10u);
    EXPECT_EQ(file.tell(), 0u);
    char buffer[16] = {};
    uint64_t count = 4;
    EXPECT_EQ(file.read(buffer, count), SdkError::Success);
    EXPECT_EQ(std::string(buffer, 4), "0123");
    count = 10;
    EXPECT_EQ(file.read(buffer, count), SdkError::ReadFailed);
    EXPECT_EQ(count, 10u) << "a short read leaves the count";
    file.seek(-3, FilePosition::End);
    EXPECT_EQ(file.tell(), 7u);
    EXPECT_EQ(file.write("x", 1), SdkError::ConversionImpossible);

    file.close();
    EXPECT_EQ(file.tell(), ~uint64_t{0});
    EXPECT_TRUE(file.isEOF());
    EXPECT_EQ(file.read(buffer, count), SdkError::NotOpen);
    EXPECT_EQ(file.size(), 0u);
}

TEST(KitFile, LinesInBinaryAndTextForms)
{
    kittest::TempFolder folder;
    struct Case {
        std::string bytes;
        FileMode mode;
        std::vector<std::string> lines;
        SdkError last;
        uint64_t lineCount;
    };
    const Case table[] = {
        {"a\r\nb", FileMode::Read, {"a\r", "b"}, SdkError::EndOfData, 2},
        {"a\r\nb", FileMode::ReadText, {"a", "b"}, SdkError::EndOfData, 2},
        {"x\ny\n", FileMode::Read, {"x", "y"}, SdkError::ReadFailed, 3},
        {"x\ny", FileMode::ReadText, {"x", "y"}, SdkError::EndOfData, 2},
        {"", FileMode::Read, {}, SdkError::ReadFailed, 0},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        utils::file file(utils::path(folder.write("lines", c.bytes)), c.mode);
        ASSERT_TRUE(file.isOpen());
        EXPECT_EQ(file.lineCount(), c.lineCount);
        SdkError last = SdkError::Success;
        EXPECT_EQ(linesOf(file, last), c.lines);
        EXPECT_EQ(last, c.last);
        file.setReadAtBegin();
        std::string first;
        if (!c.lines.empty()) {
            EXPECT_EQ(file.readLine(first), SdkError::Success);
            EXPECT_EQ(first, c.lines[0]);
        }
    }

    utils::file file(utils::path(folder.write("semi", "a;b;c\nd")), FileMode::Read);
    file.setSeperator(';');
    EXPECT_EQ(file.lineCount(), 2u) << "the separator does not change while open";
    file.close();
    file.setSeperator(';');
    ASSERT_EQ(file.open(utils::path(folder.file("semi")), FileMode::Read), SdkError::Success);
    EXPECT_EQ(file.lineCount(), 3u);
    std::string line;
    EXPECT_EQ(file.readLine(line), SdkError::Success);
    EXPECT_EQ(line, "a;b;c") << "readLine still splits at line feeds";
    EXPECT_EQ(file.lineCount(), 1u) << "counted from the read position";
}

TEST(KitFile, WritingAppendingAndWideText)
{
    kittest::TempFolder folder;
    const utils::path name(folder.file("out.txt"));
    {
        utils::file file(name, FileMode::WriteText);
        EXPECT_EQ(file.write("one\n", 4), SdkError::Success);
        EXPECT_EQ(file.write('2'), SdkError::Success);
        EXPECT_EQ(file.size(), 5u);
        std::string line;
        EXPECT_EQ(file.readLine(line), SdkError::ConversionImpossible);
    }
    EXPECT_EQ(folder.read("out.txt"), "one\n2") << "no CR LF on Linux";
    {
        utils::file file(name, FileMode::AppendText);
        EXPECT_EQ(file.size(), 5u);
        file.write("3", 1);
        EXPECT_EQ(file.size(), 6u);
    }
    EXPECT_EQ(folder.read("out.txt"), "one\n23");
    utils::file(name, FileMode::Write);
    EXPECT_EQ(std::filesystem::file_size(folder.file("out.txt")), 0u) << "Write truncates";

    const utils::path wide(folder.file("wide.txt"));
    {
        utils::wfile file(wide, FileMode::WriteText);
        ASSERT_TRUE(file.isOpen());
        EXPECT_EQ(file.write(L"\u00e9", 1), SdkError::Success);
        EXPECT_EQ(file.size(), 1u) << "the size counts wide characters";
        EXPECT_EQ(file.write(L"\nz\U0001F600", 3), SdkError::Success);
    }
    EXPECT_EQ(folder.read("wide.txt"), "\xC3\xA9\nz\xF0\x9F\x98\x80");
    utils::wfile reader(wide, FileMode::ReadText);
    EXPECT_EQ(reader.lineCount(), 2u);
    std::wstring line;
    EXPECT_EQ(reader.readLine(line), SdkError::Success);
    EXPECT_EQ(line, L"\u00e9");
    EXPECT_EQ(reader.readLine(line), SdkError::Success);
    EXPECT_EQ(line, L"z\U0001F600");
    EXPECT_EQ(reader.readLine(line), SdkError::EndOfData);
}

TEST(KitFileTypes, MatchingAndFilterTexts)
{
    const utils::FileTypes types{{"*.png;*.JPG", "Images"}, {"*.txt", "Text"}};
    struct Case {
        const char* name;
        bool matches;
    };
    const Case table[] = {{"/a/photo.jpg", true}, {"notes.TXT", true}, {"archive.zip", false}, {"/x.png/y", false}};
    for (const Case& c : table)
        EXPECT_EQ(types.match(utils::path(c.name)), c.matches) << c.name;
    EXPECT_EQ(types.getFilterString(), "*.png;*.JPG;*.txt");
    EXPECT_EQ(types.getFilterString("*.txt"), "*.png;*.JPG;");
    EXPECT_EQ(types.getFilterString("*.JPG"), "*.png;;*.txt");
    EXPECT_FALSE(utils::FileTypes().match(utils::path("a.txt")));
    EXPECT_TRUE((utils::FileTypes{{"*", ""}}.match(utils::path("anything"))));
    EXPECT_FALSE((utils::FileTypes{{"", ""}}.match(utils::path("anything")))) << "an empty filter holds no pattern";
    EXPECT_EQ((utils::FileTypes{{"*.a;", ""}, {"*.b", ""}}.getFilterString()), "*.a;*.b");
}
