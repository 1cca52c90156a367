#include "utils/log/LogConsole.h"

#include <cstdio>
#include <cstring>

namespace utils {

// The terminal takes UTF-8 as it is and the lines go through C stdio, so starting and stopping
// have nothing to switch: the base's startSvc and stopSvc serve.
LogConsole::LogConsole() : LogSvc(LogType::Console, kDefaultTimeFormat, defaultLevelSigns()) {}

void LogConsole::startWrite(LogLevel level, const char* module)
{
    std::fputs(lineTimeAndSign(level).c_str(), stdout);
    std::fputs(lineModule(module).c_str(), stdout);
}

SdkError LogConsole::write(const char* text, uint64_t length)
{
    std::fwrite(text, 1, ::strnlen(text, length), stdout);  // as "%.*s": up to a NUL
    return SdkError::Success;
}

void LogConsole::finishWrite()
{
    std::fputc('\n', stdout);
}

SdkError LogConsole::loadFromJson(const JsonObject&)
{
    return SdkError::Success;
}

SdkError LogConsole::saveToJson(JsonObject&) const
{
    return SdkError::Success;
}

} // namespace utils
