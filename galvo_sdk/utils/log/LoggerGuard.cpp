#include "utils/log/LoggerGuard.h"

#include "log/UtilsLog.h"

namespace utils {

LoggerGuard::LoggerGuard(LogLevel level, const char* module, const char* name, const char* file, int line)
    : level_(level), module_(module), name_(name), file_(file), line_(line)
{
    Logger(level_, module_, "(%s:%d) begin %s, file: %s, line: %d", file_, line_, name_, file_, line_);
}

LoggerGuard::~LoggerGuard()
{
    Logger(level_, module_, "(%s:%d) %s finished", file_, line_, name_);
}

} // namespace utils
