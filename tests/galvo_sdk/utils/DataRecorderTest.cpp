#include "UtilsTestAccess.h"
#include "support/TempFolder.h"
#include "utils/DataRecorder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using utils::dataRecorder;
using utils::TimeDate;
using utils::_impl::TestAccess;

namespace {

// A recorder on a file of the folder, its clock set by the test.
struct Recorder {
    kittest::TempFolder folder;
    dataRecorder recorder;
    TimeDate now{2026, 12, 29, 1, 30, 0};

    Recorder() { TestAccess::setClock(recorder, [this] { return now; }); }

    SdkError start(bool withTimeStamp, bool clearBeforeRecord, bool clearDaily,
                   TimeDate clearTime = TimeDate(2026, 1, 1, 2, 0, 0))
    {
        return recorder.initialize(true, withTimeStamp, true, clearBeforeRecord, clearDaily, clearTime,
                                   folder.file("record.txt"));
    }
    std::string file() const { return folder.read("record.txt"); }
};

} // namespace

TEST(KitDataRecorder, TheFileIsReadBackWithoutItsTimeStamps)
{
    const struct {
        std::string content;
        std::vector<std::wstring> present, absent;
    } cases[] = {
        {"[2026-12-29 10:11:12] ABC\r\nDEF\n", {L"ABC", L"DEF"}, {L"[2026-12-29 10:11:12] ABC"}},
        {"[2026-12-29 10:11] ABC\n\n\nX\n", {L"[2026-12-29 10:11] ABC", L"X"}, {L"ABC", L""}},
        {"\xC4\xE3\xBA\xC3\n", {L"\u4F60\u597D"}, {}},     // GBK
        {"\xE4\xBD\xA0\xE5\xA5\xBD\n", {L"\u4F60\u597D"}, {}},  // UTF-8
    };
    for (const auto& c : cases) {
        Recorder r;
        r.folder.write("record.txt", c.content);
        ASSERT_EQ(r.start(true, false, false), SdkError::Success);
        for (const auto& text : c.present)
            EXPECT_TRUE(r.recorder.isExist(text)) << c.content;
        for (const auto& text : c.absent)
            EXPECT_FALSE(r.recorder.isExist(text)) << c.content;
    }
}

TEST(KitDataRecorder, RecordsAreLinesInTheFilesEncoding)
{
    const struct {
        std::string before;  // the file's content at the start
        std::string added;   // what one record of 你好 adds
    } cases[] = {
        {"", "\xC4\xE3\xBA\xC3\n"},
        {"\xE4\xBD\xA0\n", "\xE4\xBD\xA0\xE5\xA5\xBD\n"},
    };
    for (const auto& c : cases) {
        Recorder r;
        r.folder.write("record.txt", c.before);
        ASSERT_EQ(r.start(false, false, false), SdkError::Success);
        EXPECT_EQ(r.recorder.testAndRecord(std::string("\xE4\xBD\xA0\xE5\xA5\xBD")), SdkError::Success);
        EXPECT_EQ(r.file(), c.before + c.added);
        EXPECT_TRUE(r.recorder.isExist(L"\u4F60\u597D"));
        EXPECT_TRUE(r.recorder.isExist(std::string("\xE4\xBD\xA0\xE5\xA5\xBD")));
    }
}

TEST(KitDataRecorder, TheSameTextTwiceIsTwoLinesAndOneEntry)
{
    Recorder r;
    ASSERT_EQ(r.start(true, false, false), SdkError::Success);
    r.recorder.testAndRecord(L"A");
    r.recorder.testAndRecord(L"A");
    EXPECT_EQ(r.file(), "[2026-12-29 01:30:00] A\n[2026-12-29 01:30:00] A\n");
    EXPECT_TRUE(r.recorder.isExist(L"A"));
    EXPECT_EQ(r.recorder.getFilePath(), r.folder.file("record.txt"));
}

TEST(KitDataRecorder, ClearingBeforeEveryRecordKeepsTheLatestOnly)
{
    Recorder r;
    ASSERT_EQ(r.start(false, true, false), SdkError::Success);
    for (const wchar_t* text : {L"one", L"two", L"three"})
        EXPECT_EQ(r.recorder.testAndRecord(text), SdkError::Success);
    EXPECT_EQ(r.file(), "three\n");
    EXPECT_FALSE(r.recorder.isExist(L"two"));
    EXPECT_TRUE(r.recorder.isExist(L"three"));
}

TEST(KitDataRecorder, TheDailyClearingEmptiesTheStoreAtItsTime)
{
    Recorder r;
    ASSERT_EQ(r.start(false, false, true), SdkError::Success);
    r.recorder.testAndRecord(L"night");
    r.now = TimeDate(2026, 12, 29, 1, 59, 59);
    r.recorder.testAndRecord(L"late night");
    EXPECT_EQ(r.file(), "night\nlate night\n");
    r.now = TimeDate(2026, 12, 29, 2, 0, 1);
    r.recorder.testAndRecord(L"morning");
    EXPECT_EQ(r.file(), "morning\n");
    EXPECT_FALSE(r.recorder.isExist(L"night"));
    r.now = TimeDate(2026, 12, 29, 23, 0, 0);
    r.recorder.testAndRecord(L"evening");
    EXPECT_EQ(r.file(), "morning\nevening\n") << "once a day";
    r.now = TimeDate(2026, 12, 30, 2, 0, 1);
    r.recorder.testAndRecord(L"next day");
    EXPECT_EQ(r.file(), "next day\n");
}

TEST(KitDataRecorder, RecordingNeedsAnOpenFile)
{
    dataRecorder idle;
    EXPECT_EQ(idle.testAndRecord(L"x"), SdkError::Success) << "recording is off";
    idle.changeWriteToFile(true);
    EXPECT_TRUE(idle.getWriteToFile());
    EXPECT_EQ(idle.testAndRecord(L"x"), SdkError::NotOpen);

    kittest::TempFolder folder;
    dataRecorder recorder;
    EXPECT_EQ(recorder.initialize(true, false, true, false, false, TimeDate(), folder.file("no/such/folder.txt")),
              SdkError::NotOpen);
    EXPECT_FALSE(recorder.getWriteToFile()) << "nothing changed";
}
