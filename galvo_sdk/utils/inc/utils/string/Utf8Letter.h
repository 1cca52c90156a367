#pragma once

#include <cstddef>
#include <cstdint>

namespace utils {

// The UTF-8 letter that starts at position, or at the first lead byte after it (continuation
// bytes 10xxxxxx are passed over): its bytes packed with the lead byte highest ("é", C3 A9,
// gives 0xC3A9; "A" gives 0x41), and position moved to the letter's last byte, so that the next
// letter starts at position + 1. The letter takes as many continuation bytes as its lead byte
// announces and finds; a stray or invalid byte is a letter of one byte. 0, with position
// unchanged, when no letter starts at or after position (or text is null).
uint64_t getUTF8Letter(const char* text, size_t length, size_t& position);

} // namespace utils
