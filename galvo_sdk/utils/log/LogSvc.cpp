#include "utils/log/LogSvc.h"

#include "utils/log/LogMgr.h"
#include "utils/string/Format.h"
#include "utils/string/JsonArray.h"
#include "utils/string/JsonObject.h"
#include "utils/time/TimeDate.h"

#include <cinttypes>

namespace utils {

namespace {

constexpr size_t kLineStartBuffer = 128;

// Replaces the signs in order by the array's strings, stopping at the first element that is
// none; a missing key or one that is no array puts the built-in signs back.
LogSvc::LevelSigns readLevelSigns(const JsonObject& json, LogSvc::LevelSigns signs)
{
    JsonArray array{JsonLoad::instance};
    if (json.getJsonArray("levelSign", array) != SdkError::Success)
        return LogSvc::defaultLevelSigns();
    for (uint64_t i = 0; i < std::min<uint64_t>(array.size(), signs.size()); ++i)
        if (array.get(i, signs[i]) != SdkError::Success)
            break;
    return signs;
}

} // namespace

SdkError LogSvc::loadFromJson(const std::string& text)
{
    if (isStart())
        return SdkError::ServiceRunning;
    JsonObject json{JsonSave::instance};
    if (const SdkError parsed = json.parser(text); parsed != SdkError::Success)
        return parsed;
    uint8_t level = 0;
    if (json.get("level", level) == SdkError::Success)
        LogMgr::instance()->setLogLevel(static_cast<LogLevel>(level));
    monotonic_ = json.load("monotonic", true);
    timeFormat_ = json.load("timeFormat", kDefaultTimeFormat);
    signs_ = readLevelSigns(json, signs_);
    loadFromJson(json);
    return SdkError::Success;
}

std::string LogSvc::saveToJson() const
{
    JsonObject json{JsonSave::instance};
    JsonArray signs{JsonSave::instance};
    bool saved = json.set("level", static_cast<uint8_t>(LogMgr::instance()->getLogLevel())) == SdkError::Success
                 && json.set("monotonic", monotonic_) == SdkError::Success
                 && json.set("timeFormat", timeFormat_) == SdkError::Success;
    for (const std::string& sign : signs_)
        saved = saved && signs.add(sign) == SdkError::Success;
    saved = saved && json.setJsonArray("levelSign", std::move(signs)) == SdkError::Success
            && saveToJson(json) == SdkError::Success;
    return saved ? json.stringfy() : std::string();
}

std::string LogSvc::lineTimeAndSign(LogLevel level) const
{
    char buffer[kLineStartBuffer];
    size_t used = getCurrentTimeString(buffer, sizeof buffer, timeFormat_.c_str());
    if (used == 0)
        return {};
    const auto index = static_cast<size_t>(level);
    const char* sign = index < signs_.size() ? signs_[index].c_str() : "";
    const int added = monotonic_ ? std::snprintf(buffer + used, sizeof buffer - used, "[%" PRId64 "] [%s] ",
                                                 TimeDate::getMonotonicTimestamp(), sign)
                                 : std::snprintf(buffer + used, sizeof buffer - used, " [%s] ", sign);
    if (added > 0)
        used = std::min(used + static_cast<size_t>(added), sizeof buffer - 1);
    return std::string(buffer, used);
}

std::string LogSvc::lineModule(const char* module)
{
    return format("[%s] ==> ", module ? module : "");
}

} // namespace utils
