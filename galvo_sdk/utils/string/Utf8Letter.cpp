#include "utils/string/Utf8Letter.h"

namespace utils {
namespace {

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// How many continuation bytes a lead byte announces; 0 for ASCII and for bytes that lead nothing.
size_t announced(unsigned char lead)
{
    if ((lead & 0xE0) == 0xC0)
        return 1;
    if ((lead & 0xF0) == 0xE0)
        return 2;
    if ((lead & 0xF8) == 0xF0)
        return 3;
    return 0;
}

} // namespace

uint64_t getUTF8Letter(const char* text, size_t length, size_t& position)
{
    if (!text)
        return 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    size_t start = position;
    while (start < length && isContinuation(bytes[start]))
        ++start;
    if (start >= length)
        return 0;
    uint64_t letter = bytes[start];
    size_t last = start;
    const size_t wanted = announced(bytes[start]);
    while (last + 1 < length && last - start < wanted && isContinuation(bytes[last + 1])) {
        ++last;
        letter = letter << 8 | bytes[last];
    }
    position = last;
    return letter;
}

} // namespace utils
