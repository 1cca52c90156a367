#pragma once

#include "utils/UtilsFriends.h"
#include "utils/filesystem/Path.h"
#include "utils/log/LogSvc.h"

#include <functional>
#include <memory>
#include <string>

namespace utils {

class PrivateLogFile;

// The service of LogType 2: every line is appended to the file of the current local day,
// named by the date as eight digits and ".txt", in the log folder ("logs" beside the executable
// unless the configuration's "directory" says otherwise; a relative folder is taken from the
// working directory). Lines end with "\n". With realtimeWrite on (the default) the file is
// opened at each line start and closed at its end, so every ended line is on disk and the file
// may be moved or deleted between lines. Started while it holds a file object. The folder and the
// file are the user's alone (PrivateLogFile): missing folders are made 0700, the file 0600, and a
// folder or file that is a link, another account's or writable by others is refused. A day's file
// that has reached kMaxFileBytes is renamed "<date>.1.txt" (replacing the one before) at the next
// line's start, and a new one begun: a day keeps at most two files of about that size, however
// much is logged.
class LogTxtFile : public LogSvc {
public:
    LogTxtFile();
    // The configuration only: the copy is not started.
    LogTxtFile(const LogTxtFile& other);
    LogTxtFile& operator=(const LogTxtFile& other);
    ~LogTxtFile() override;

    // OpenFailed (0x270000) when the folder cannot be created or the folder or file is refused.
    SdkError startSvc() override;
    bool isStart() override;
    void startWrite(LogLevel level, const char* module) override;
    // Not started: the text goes to standard output and the result is NotStarted (0x230001).
    SdkError write(const char* text, uint64_t length) override;
    void finishWrite() override;
    SdkError stopSvc() override;

    static constexpr uint64_t kMaxFileBytes = 4 * 1024 * 1024;

    const path& directory() const { return directory_; }
    const path& filePath() const { return filePath_; }
    bool isRealtimeWrite() const { return realtimeWrite_; }

private:
    friend struct _impl::TestAccess;
    SdkError loadFromJson(const JsonObject& json) override;
    SdkError saveToJson(JsonObject& json) const override;

    path todaysFile() const;
    std::string todaysName() const;
    SdkError openToday(PrivateLogFile& log) const;
    // Today's file open at the start of a line: reopened (realtimeWrite), or another day's closed
    // first, and rotated when full. False when it cannot be opened.
    bool openForLine();
    void rotateIfFull();
    void writeLineStart(LogLevel level, const char* module);

    path directory_;
    path filePath_;
    std::unique_ptr<PrivateLogFile> file_;
    bool realtimeWrite_ = true;
    uint64_t maxFileBytes_ = kMaxFileBytes;  // tests make it small
    // Today's local date as eight digits; tests replace it to cross midnight.
    std::function<std::string()> today_;
};

} // namespace utils
