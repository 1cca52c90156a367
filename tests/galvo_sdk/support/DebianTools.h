#pragma once

// Running the Debian tools that read what the kit writes (base64, openssl, jq, cmp).
#include <cstdlib>
#include <string>

namespace kittest {

// Runs a command through the shell; false when it fails.
inline bool run(const std::string& command)
{
    return std::system((command + " 2>/dev/null").c_str()) == 0;
}

inline bool haveTool(const char* name)
{
    return run(std::string("command -v ") + name + " >/dev/null");
}

// Lower-case hexadecimal digits of the bytes, as openssl's -K and -iv take them.
inline std::string hex(const std::string& bytes)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (unsigned char b : bytes) {
        text += kDigits[b >> 4];
        text += kDigits[b & 15];
    }
    return text;
}

} // namespace kittest
