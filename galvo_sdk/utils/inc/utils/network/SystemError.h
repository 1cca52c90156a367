#pragma once

#include <string>

namespace utils {

// The calling thread's last system error number (errno).
int getSystemLastError();
// The system's text for the number, or "unknown reason. (get error description failed)".
std::string formatSystemError(int code);

} // namespace utils
