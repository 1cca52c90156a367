#pragma once

#include "utils/UtilsFriends.h"
#include "utils/debug/SdkError.h"
#include "utils/filesystem/File.h"
#include "utils/filesystem/Path.h"
#include "utils/time/TimeDate.h"

#include <atomic>
#include <functional>
#include <string>
#include <unordered_set>

namespace utils {

// A record of the texts that have been used: each recorded text is one line of the record file
// (behind the local time "[YYYY-MM-DD hh:mm:ss] " when asked, in GBK or UTF-8, lines ending
// with "\n") and, when asked, kept in memory, so that a caller can ask whether a text was
// recorded before. The store can be emptied on demand, before every record, or once a day at a
// time of day. One thread at a time uses a recorder.
class dataRecorder {
public:
    dataRecorder();
    dataRecorder(const dataRecorder&) = delete;
    dataRecorder& operator=(const dataRecorder&) = delete;
    ~dataRecorder();

    // Loads the file's texts (time stamps dropped) and opens it for appending; NotOpen
    // (0x230004), with nothing changed, when it does not open. The encoding is UTF-8 when the
    // file's content is, else GBK.
    SdkError initialize(bool writeToFile, bool withTimeStamp, bool keepInMemory, bool clearBeforeRecord,
                        bool clearDaily, TimeDate clearTime, path file);
    // Records the text (once more, when it was recorded before); 0 without recording, NotOpen
    // when recording is on and the file is not open.
    SdkError testAndRecord(const std::wstring& text);
    SdkError testAndRecord(const std::string& text);  // UTF-8
    bool isExist(const std::wstring& text) const;
    bool isExist(const std::string& text) const;
    // Empties the set and, while recording, the file (the reopen's code).
    SdkError clearDataBase();
    void changeWriteToFile(bool writeToFile) { writeToFile_ = writeToFile; }
    bool getWriteToFile() const { return writeToFile_; }
    std::string getFilePath() const { return filePath_.getPathA(); }

private:
    friend struct _impl::TestAccess;
    using TextSet = std::unordered_set<std::wstring>;

    static TextSet emptySet();
    TextSet loadTexts(const path& file);
    void checkDailyClear(bool atStart);
    void writeLine(const std::wstring& text);

    TextSet set_;
    path filePath_;
    file file_;
    std::atomic<bool> writeToFile_ = false;
    std::atomic<bool> withTimeStamp_ = true;
    std::atomic<bool> isUtf8_ = false;
    std::atomic<bool> keepInMemory_ = true;
    std::atomic<bool> clearBeforeRecord_ = false;
    std::atomic<bool> clearDaily_ = false;
    TimeDate clearTime_;
    // The local time; tests replace it to pass the daily clearing.
    std::function<TimeDate()> now_;
};

} // namespace utils
