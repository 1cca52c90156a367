#pragma once

#include "utils/UtilsFriends.h"
#include "utils/debug/SdkError.h"
#include "utils/log/LogLevel.h"

#include <cstdarg>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace utils {

class LogSvc;
class path;

// One log line: construct it as a local object with a level and a module tag ("Utils", "Param",
// "Transfer", "Executor", "Unknown"), append text and values, and the line ends when the object
// is destroyed. It holds the process-wide recursive log lock for its whole life, so the pieces of
// one line never mix with another thread's; the pieces go to the current service when the line
// ends, and the service adds the line's start and end. A line written again and again goes out
// at most 100 times a minute, with a count of the rest (log/LogRepeatFilter.h). A line whose level
// does not pass formats nothing and allocates nothing.
class Logger {
public:
    Logger(LogLevel level, const char* module);
    Logger(LogLevel level, const char* module, const char* format, ...) __attribute__((format(printf, 4, 5)));
    ~Logger();
    Logger(const Logger&) = delete;
    Logger& operator=(const Logger&) = delete;

    // The bytes as they are, handed to the service zero-terminated.
    Logger& write(const char* text, uint64_t length);
    // A hex dump: two upper-case digits a byte, one blank between bytes; nothing for no bytes.
    Logger& write(const void* data, uint64_t length);
    Logger& printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    Logger& vprintf(const char* format, va_list args) __attribute__((format(printf, 2, 0)));

    Logger& write(char value);
    Logger& write(const char* text);
    Logger& write(signed char value);
    Logger& write(unsigned char value);
    Logger& write(short value);
    Logger& write(unsigned short value);
    Logger& write(int value);
    Logger& write(unsigned int value);
    Logger& write(long value);
    Logger& write(unsigned long value);
    Logger& write(long long value);
    Logger& write(unsigned long long value);
    Logger& write(float value);   // "%.8f"
    Logger& write(double value);  // "%.16f"
    Logger& write(const void* pointer);
    Logger& write(const std::string& text);
    // Converted to UTF-8; a text that does not convert appends nothing.
    Logger& write(const wchar_t* text);
    Logger& write(const std::wstring& text);
    Logger& write(SdkError code);  // "0x%08x"
    // The path's text in UTF-8.
    Logger& write(const path& p);

private:
    friend struct _impl::TestAccess;
    friend class LogMgr;  // installs the configured service
    // Makes the service current (starting it when it reports itself stopped; its failure
    // changes nothing), or with an empty pointer stops and drops the current one.
    static SdkError setLogSerivce(std::shared_ptr<LogSvc> service);
    // The clock the filter of repeated lines reads (steady milliseconds); nullptr: the steady clock.
    static void setRepeatClock(std::function<int64_t()> clock);

    bool passes() const;
    LogSvc* service() const;

    LogLevel level_;
    const char* module_;
    std::vector<std::string> pieces_;  // the line's text so far
};

} // namespace utils
