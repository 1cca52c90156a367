#pragma once

#include "utils/log/Logger.h"

// The module tag of the board drivers' log lines.
namespace executor {
inline constexpr const char* kDriverModule = "Executor";
}
