#include "utils/network/SystemError.h"

#include <cerrno>
#include <cstring>

namespace utils {

int getSystemLastError() { return errno; }

std::string formatSystemError(int code)
{
    char text[256] = {};
    // The GNU form returns the text, which may be a static one rather than the buffer.
    const char* message = strerror_r(code, text, sizeof text);
    if (!message || !*message || std::strncmp(message, "Unknown error", 13) == 0)
        return "unknown reason. (get error description failed)";
    return message;
}

} // namespace utils
