#pragma once

#include "utils/log/LogLevel.h"

namespace utils {

// A pair of lines around a scope: "begin NAME, file: FILE, line: LINE" when constructed and
// "NAME finished" when destroyed, both with the location prefix of FILE and LINE. The texts are
// kept as pointers: callers pass literals.
class LoggerGuard {
public:
    LoggerGuard(LogLevel level, const char* module, const char* name, const char* file, int line);
    ~LoggerGuard();
    LoggerGuard(const LoggerGuard&) = delete;
    LoggerGuard& operator=(const LoggerGuard&) = delete;

private:
    LogLevel level_;
    const char* module_;
    const char* name_;
    const char* file_;
    int line_;
};

} // namespace utils
