#pragma once

// Bytes as the tests compare records: "02 13 0C 00", upper-case pairs
// separated by one space.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace kittest {

inline std::string hexOf(const std::vector<uint8_t>& bytes)
{
    std::string text;
    for (uint8_t b : bytes) {
        char piece[4];
        std::snprintf(piece, sizeof piece, "%02X ", b);
        text += piece;
    }
    if (!text.empty())
        text.pop_back();
    return text;
}

} // namespace kittest
