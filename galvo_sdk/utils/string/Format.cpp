#include "utils/string/Format.h"

#include "string/HexDigit.h"
#include "utils/string/CFormat.h"
#include "utils/time/TimeDate.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace utils {

std::string format(const char* format, ...)
{
    va_list args, measure;
    va_start(args, format);
    va_copy(measure, args);
    const int length = utils::vscprintf(format, measure);
    va_end(measure);
    std::string text;
    if (length > 0) {
        text.assign(static_cast<size_t>(length) + 8, '\0');
        if (utils::vsprintf(text.data(), text.size(), format, args) == length)
            text.resize(static_cast<size_t>(length));
        else
            text.clear();
    }
    va_end(args);
    return text;
}

std::wstring format(const wchar_t* format, ...)
{
    va_list args, measure;
    va_start(args, format);
    va_copy(measure, args);
    const int length = utils::vscwprintf(format, measure);
    va_end(measure);
    std::wstring text;
    if (length > 0) {
        text.assign(static_cast<size_t>(length) + 8, L'\0');
        if (utils::vswprintf(text.data(), text.size(), format, args) == length)
            text.resize(static_cast<size_t>(length));
        else
            text.clear();
    }
    va_end(args);
    return text;
}

std::string dumpToHexString(const void* data, size_t size, char separator)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    if (!data || size == 0)
        return text;
    const auto* bytes = static_cast<const unsigned char*>(data);
    text.reserve(size * 3);
    for (size_t i = 0; i < size; ++i) {
        if (i)
            text += separator;
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 0x0F];
    }
    return text;
}

std::vector<char> dumpFromHexString(const char* text, size_t length)
{
    std::vector<char> bytes;
    if (!text)
        return bytes;
    bytes.reserve(length / 2);
    for (size_t i = 0; i < length;) {
        const int high = _impl::hexDigitValue(text[i]);
        if (high < 0) {
            ++i;
            continue;
        }
        const int low = i + 1 < length ? _impl::hexDigitValue(text[i + 1]) : -1;
        if (low >= 0)
            bytes.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    bytes.shrink_to_fit();
    return bytes;
}

size_t getCurrentTimeString(char* dst, size_t dstSize, const char* format)
{
    if (!dst || dstSize == 0)
        return 0;
    const std::string text = TimeDate().format(format);
    const size_t copied = std::min(text.size(), dstSize - 1);
    text.copy(dst, copied);
    dst[copied] = '\0';
    return copied;
}

} // namespace utils
