#pragma once

#include "utils/log/LogType.h"

#include <cstdint>
#include <functional>

namespace utils {

class LogSvc;

// What a plug-in is for; the log manager takes only log services.
enum class PluginKind : int32_t {
    LogService = 1,
};

// A kind of log service supplied from outside the library: registered with
// LogMgr::enablePlugin for its logType, it is what utils::load (and the log manager's
// createService) creates for that type. A service made by create is destroyed by destroy.
struct PluginInterface {
    PluginKind kind = PluginKind::LogService;
    LogType logType = LogType::Console;
    const char* name = "";
    std::function<LogSvc*()> create;
    std::function<void(LogSvc*)> destroy;
};

} // namespace utils
