#include "utils/string/CFormat.h"

#include <cstring>
#include <cwchar>
#include <string>
#include <strings.h>
#include <vector>

namespace utils {

namespace {

// Whether a printf format holds the write-back conversion %n.
template <typename CharT>
bool writesBack(const CharT* format)
{
    for (const CharT* f = format; *f; ++f) {
        if (*f != '%')
            continue;
        ++f;
        if (*f == '%')
            continue;
        while (*f && *f < 0x80 && std::strchr("-+ #0'123456789.*hlLjztqI", static_cast<char>(*f)))
            ++f;
        if (*f == 'n')
            return true;
        if (!*f)
            break;
    }
    return false;
}

// One scanning step of the C library: text at the input, a format of one conversion and a
// trailing %n, and that conversion's pointer (or none).
int scanStep(const char* input, const std::string& format, void* target, int* consumed)
{
    return target ? std::sscanf(input, format.c_str(), target, consumed) : std::sscanf(input, format.c_str(), consumed);
}

int scanStep(const wchar_t* input, const std::wstring& format, void* target, int* consumed)
{
    return target ? std::swscanf(input, format.c_str(), target, consumed) : std::swscanf(input, format.c_str(), consumed);
}

template <typename CharT>
std::basic_string<CharT> widen(const char* text)
{
    return std::basic_string<CharT>(text, text + std::strlen(text));
}

size_t unitLength(const void* text, size_t unitSize)
{
    return unitSize == 1 ? std::strlen(static_cast<const char*>(text)) : std::wcslen(static_cast<const wchar_t*>(text));
}

// One conversion of a scanf format, split into its parts.
template <typename CharT>
struct Conversion {
    bool suppress = false;
    long width = -1;
    std::basic_string<CharT> lengthModifier;
    std::basic_string<CharT> conversion;  // the letter, or "[set]"
    bool sized() const { return conversion[0] == 's' || conversion[0] == 'c' || conversion[0] == '['; }
};

// Parses the conversion after a '%'; false for a malformed one.
template <typename CharT>
bool parseConversion(const CharT*& f, Conversion<CharT>& c)
{
    if (*f == '*') {
        c.suppress = true;
        ++f;
    }
    if (*f >= '0' && *f <= '9') {
        c.width = 0;
        while (*f >= '0' && *f <= '9')
            c.width = c.width * 10 + (*f++ - '0');
    }
    while (*f == 'h' || *f == 'l' || *f == 'L' || *f == 'j' || *f == 'z' || *f == 't' || *f == 'q')
        c.lengthModifier += *f++;
    if (!*f)
        return false;
    if (*f != '[') {
        c.conversion = *f++;
        return true;
    }
    const CharT* start = f++;
    if (*f == '^')
        ++f;
    if (*f == ']')
        ++f;
    while (*f && *f != ']')
        ++f;
    if (!*f)
        return false;
    ++f;
    c.conversion.assign(start, f);
    return true;
}

template <typename CharT>
std::basic_string<CharT> conversionText(const Conversion<CharT>& c, long width)
{
    std::basic_string<CharT> text(1, CharT('%'));
    if (c.suppress)
        text += CharT('*');
    if (width >= 0)
        text += widen<CharT>(std::to_string(width).c_str());
    return text + c.lengthModifier + c.conversion;
}

// The size of one character of a %s, %c or %[ target: the other width with l (narrow) or h (wide).
template <typename CharT>
size_t targetUnitSize(const Conversion<CharT>& c)
{
    if constexpr (sizeof(CharT) == 1)
        return c.lengthModifier == std::basic_string<CharT>(1, 'l') ? sizeof(wchar_t) : 1;
    else
        return c.lengthModifier == std::basic_string<CharT>(1, 'h') ? 1 : sizeof(wchar_t);
}

template <typename CharT>
int boundedScan(const CharT* input, const CharT* format, va_list args)
{
    if (!input || !format)
        return -1;
    size_t pos = 0;
    int assigned = 0;
    bool converted = false;
    const CharT* f = format;
    const std::basic_string<CharT> tail = widen<CharT>("%n");
    while (*f) {
        std::basic_string<CharT> literal;
        while (*f && !(*f == '%' && f[1] != '%')) {
            if (*f == '%') {
                literal += widen<CharT>("%%");
                f += 2;
            } else {
                literal += *f++;
            }
        }
        if (!*f) {
            int consumed = -1;
            scanStep(input + pos, literal + tail, nullptr, &consumed);
            break;
        }
        ++f;
        Conversion<CharT> c;
        if (!parseConversion(f, c))
            return converted ? assigned : -1;
        if (c.conversion == std::basic_string<CharT>(1, 'n')) {
            int consumed = -1;
            scanStep(input + pos, literal + tail, nullptr, &consumed);
            if (consumed < 0)
                return assigned;
            pos += static_cast<size_t>(consumed);
            if (!c.suppress)
                *va_arg(args, int*) = static_cast<int>(pos);
            continue;
        }
        void* target = c.suppress ? nullptr : va_arg(args, void*);
        int consumed = -1;
        int result = 0;
        if (c.suppress || !c.sized()) {
            result = scanStep(input + pos, literal + conversionText(c, c.width) + tail, target, &consumed);
        } else {
            const unsigned size = va_arg(args, unsigned);
            const size_t unit = targetUnitSize(c);
            if (c.conversion[0] == 'c') {
                if (size == 0 || (c.width < 0 ? 1 : c.width) > static_cast<long>(size))
                    return assigned;
                result = scanStep(input + pos, literal + conversionText(c, c.width) + tail, target, &consumed);
            } else if (size == 0) {
                return assigned;
            } else if (c.width >= 0 && c.width < static_cast<long>(size)) {
                result = scanStep(input + pos, literal + conversionText(c, c.width) + tail, target, &consumed);
            } else {
                // Read one character more than fits: a field that long does not fit.
                std::vector<char> field((size + 1) * unit, 0);
                result = scanStep(input + pos, literal + conversionText(c, size) + tail, field.data(), &consumed);
                if (result == 1 && consumed >= 0) {
                    const size_t length = unitLength(field.data(), unit);
                    if (length >= size) {
                        std::memset(target, 0, unit);
                        return assigned;
                    }
                    std::memcpy(target, field.data(), (length + 1) * unit);
                }
            }
        }
        if (result == EOF)
            return converted ? assigned : -1;
        if (consumed < 0)
            return assigned;
        converted = true;
        pos += static_cast<size_t>(consumed);
        if (!c.suppress)
            assigned += result;
    }
    return assigned;
}

// The length of a wide formatted text: the C library counts only into a buffer that holds it.
int wideLength(const wchar_t* format, va_list args)
{
    for (size_t size = 256; size <= (size_t(1) << 24); size *= 2) {
        std::vector<wchar_t> buffer(size);
        va_list copy;
        va_copy(copy, args);
        const int length = std::vswprintf(buffer.data(), size, format, copy);
        va_end(copy);
        if (length >= 0)
            return length;
    }
    return -1;
}

} // namespace

int fprintf(FILE* stream, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int result = utils::vfprintf(stream, format, args);
    va_end(args);
    return result;
}

int vfprintf(FILE* stream, const char* format, va_list args)
{
    if (!stream || !format || writesBack(format))
        return -1;
    return std::vfprintf(stream, format, args);
}

int sscanf(const char* input, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int result = boundedScan(input, format, args);
    va_end(args);
    return result;
}

int vsscanf(const char* input, const char* format, va_list args)
{
    return boundedScan(input, format, args);
}

int swscanf(const wchar_t* input, const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    const int result = boundedScan(input, format, args);
    va_end(args);
    return result;
}

int vswscanf(const wchar_t* input, const wchar_t* format, va_list args)
{
    return boundedScan(input, format, args);
}

int scprintf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int result = utils::vscprintf(format, args);
    va_end(args);
    return result;
}

int vscprintf(const char* format, va_list args)
{
    if (!format || writesBack(format))
        return -1;
    return std::vsnprintf(nullptr, 0, format, args);
}

int scwprintf(const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    const int result = utils::vscwprintf(format, args);
    va_end(args);
    return result;
}

int vscwprintf(const wchar_t* format, va_list args)
{
    if (!format || writesBack(format))
        return -1;
    return wideLength(format, args);
}

int vsprintf(char* buffer, size_t size, const char* format, va_list args)
{
    if (!buffer || size == 0)
        return -1;
    const int length = !format || writesBack(format) ? -1 : std::vsnprintf(buffer, size, format, args);
    if (length < 0 || static_cast<size_t>(length) >= size) {
        buffer[0] = '\0';
        return -1;
    }
    return length;
}

int sprintf(char* buffer, size_t size, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int length = vsprintf(buffer, size, format, args);
    va_end(args);
    return length;
}

int vswprintf(wchar_t* buffer, size_t size, const wchar_t* format, va_list args)
{
    if (!buffer || size == 0)
        return -1;
    const int length = !format || writesBack(format) ? -1 : std::vswprintf(buffer, size, format, args);
    if (length < 0)
        buffer[0] = L'\0';
    return length;
}

int swprintf(wchar_t* buffer, size_t size, const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    const int result = utils::vswprintf(buffer, size, format, args);
    va_end(args);
    return result;
}

namespace {

template <typename CharT>
int compareUnsigned(const CharT* a, const CharT* b)
{
    using Unit = std::make_unsigned_t<CharT>;
    for (;; ++a, ++b) {
        const Unit x = static_cast<Unit>(*a), y = static_cast<Unit>(*b);
        if (x != y)
            return x < y ? -1 : 1;
        if (!x)
            return 0;
    }
}

template <typename CharT>
CharT* boundedCopy(CharT* dst, size_t dstSize, const CharT* src, size_t maxCount)
{
    if (!dst || dstSize == 0)
        return dst;
    if (!src) {
        dst[0] = 0;
        return dst;
    }
    size_t length = 0;
    while (length < maxCount && src[length])
        ++length;
    if (length >= dstSize) {
        dst[0] = 0;
        return dst;
    }
    std::memmove(dst, src, length * sizeof(CharT));
    dst[length] = 0;
    return dst;
}

} // namespace

int strcmp(const char* a, const char* b) { return compareUnsigned(a, b); }
int wcscmp(const wchar_t* a, const wchar_t* b) { return compareUnsigned(a, b); }

int strncmp(const char* a, const char* b, size_t n, bool caseSensitive)
{
    return caseSensitive ? std::strncmp(a, b, n) : ::strncasecmp(a, b, n);
}

int wcsncmp(const wchar_t* a, const wchar_t* b, size_t n, bool caseSensitive)
{
    return caseSensitive ? std::wcsncmp(a, b, n) : ::wcsncasecmp(a, b, n);
}

char* strncpy(char* dst, size_t dstSize, const char* src, size_t maxCount)
{
    return boundedCopy(dst, dstSize, src, maxCount);
}

wchar_t* wcsncpy(wchar_t* dst, size_t dstSize, const wchar_t* src, size_t maxCount)
{
    return boundedCopy(dst, dstSize, src, maxCount);
}

} // namespace utils
