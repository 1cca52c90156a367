#pragma once

#include "utils/log/LogType.h"

#include <cstdint>
#include <string>

namespace utils {

// What the library's start brings up: the log service by kind and configuration, an optional
// machine-wide instance name, the socket library version and the graphics start-up.
struct InitParam {
    LogType logType = LogType::TxtFile;
    std::string logConfig;     // JSON text of the service's configuration; empty: its defaults
    std::string instanceName;  // empty: claim none
    uint8_t socketMajorVersion = 0;
    uint8_t socketMinorVersion = 0;
    bool isGDIPlusGlobalInited = true;
};

} // namespace utils
