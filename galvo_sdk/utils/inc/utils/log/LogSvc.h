#pragma once

#include "utils/debug/SdkError.h"
#include "utils/log/LogLevel.h"
#include "utils/log/LogType.h"

#include <array>
#include <cstdint>
#include <string>

namespace utils {

class JsonObject;

// Where log lines go. The Logger drives a service under the log lock: startWrite once at the
// start of a line, write for every piece of its text, finishWrite at its end, so a service needs
// no lock of its own. The base accepts everything and writes nothing.
class LogSvc {
public:
    using LevelSigns = std::array<std::string, 4>;  // Debug, Info, Warning, Error

    LogSvc(LogType type, std::string timeFormat, LevelSigns signs)
        : type_(type), timeFormat_(std::move(timeFormat)), signs_(std::move(signs))
    {
    }
    LogSvc(const LogSvc&) = default;
    LogSvc& operator=(const LogSvc&) = default;
    virtual ~LogSvc() = default;

    virtual SdkError startSvc() { return SdkError::Success; }
    virtual bool isStart() { return true; }
    virtual void startWrite(LogLevel, const char* /*module*/) {}
    virtual SdkError write(const char* /*text*/, uint64_t /*length*/) { return SdkError::Success; }
    virtual void finishWrite() {}
    virtual SdkError stopSvc() { return SdkError::Success; }

    // The configuration as JSON text: "level" (the manager's), "monotonic", "timeFormat",
    // "levelSign" (up to four strings), then the service's own keys. A started service refuses
    // it with ServiceRunning and keeps its settings; a text that is no JSON object gives the
    // parser's code. Keys that are missing or unreadable take their defaults.
    SdkError loadFromJson(const std::string& text);
    // The same keys as compact JSON text; empty when a step fails.
    std::string saveToJson() const;

    LogType type() const { return type_; }
    const std::string& getTimeFormat() const { return timeFormat_; }
    void setTimeFormat(const std::string& format) { timeFormat_ = format; }
    const LevelSigns& getLevelSign() const { return signs_; }
    void setLevelSign(const LevelSigns& signs) { signs_ = signs; }
    bool isMonotonic() const { return monotonic_; }
    void setMonotonic(bool monotonic) { monotonic_ = monotonic; }

    // The time format and signs both built-in services set.
    static constexpr const char* kDefaultTimeFormat = "%Y%m%d %H:%M:%S";
    static LevelSigns defaultLevelSigns() { return {"D", "I", "W", "E"}; }

protected:
    // The start of a line in two pieces: the local time in the time format followed by the
    // monotonic milliseconds and the level's sign ("[ms] [S] ", or " [S] " without the stamp),
    // at most 127 bytes and empty when the time gives no text; then "[module] ==> ".
    std::string lineTimeAndSign(LogLevel level) const;
    static std::string lineModule(const char* module);

private:
    // The service's own keys, read after and written after the common ones.
    virtual SdkError loadFromJson(const JsonObject& json) = 0;
    virtual SdkError saveToJson(JsonObject& json) const = 0;

    LogType type_;
    bool monotonic_ = true;
    std::string timeFormat_;
    LevelSigns signs_;
};

} // namespace utils
