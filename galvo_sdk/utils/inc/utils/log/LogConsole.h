#pragma once

#include "utils/log/LogSvc.h"

namespace utils {

// The service of LogType 1: lines go to the process's standard output. It always reports itself
// started, so a configuration text never reaches it (it keeps its built-in settings).
class LogConsole : public LogSvc {
public:
    LogConsole();

    void startWrite(LogLevel level, const char* module) override;
    SdkError write(const char* text, uint64_t length) override;
    void finishWrite() override;

private:
    SdkError loadFromJson(const JsonObject& json) override;
    SdkError saveToJson(JsonObject& json) const override;
};

} // namespace utils
