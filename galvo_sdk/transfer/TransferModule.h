#pragma once

// The module tag of every log line of the transfer library.
namespace transfer {
inline constexpr const char* kModule = "Transfer";
}
