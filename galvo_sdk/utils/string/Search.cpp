#include "utils/string/Search.h"

#include "utils/string/CFormat.h"

#include <boost/algorithm/searching/boyer_moore.hpp>
#include <boost/algorithm/searching/knuth_morris_pratt.hpp>

#include <algorithm>

namespace utils {

const char* find(const char* text, size_t textLength, const char* pattern, size_t patternLength)
{
    if (!text || !pattern || textLength == 0 || patternLength == 0)
        return nullptr;
    const auto found = boost::algorithm::boyer_moore_search(text, text + textLength, pattern, pattern + patternLength);
    return found.first == text + textLength ? nullptr : found.first;
}

const wchar_t* find(const wchar_t* text, size_t textLength, const wchar_t* pattern, size_t patternLength)
{
    if (!text || !pattern || textLength == 0 || patternLength == 0)
        return nullptr;
    const auto found =
        boost::algorithm::knuth_morris_pratt_search(text, text + textLength, pattern, pattern + patternLength);
    return found.first == text + textLength ? nullptr : found.first;
}

size_t count(const char* text, size_t length, char character)
{
    return text ? static_cast<size_t>(std::count(text, text + length, character)) : 0;
}

size_t count(const wchar_t* text, size_t length, wchar_t character)
{
    return text ? static_cast<size_t>(std::count(text, text + length, character)) : 0;
}

namespace {

template <typename CharT>
size_t countPattern(const CharT* text, size_t textLength, const CharT* pattern, size_t patternLength)
{
    size_t matches = 0;
    const CharT* end = text ? text + textLength : nullptr;
    for (const CharT* at = text; at && patternLength && at < end;) {
        const CharT* found = find(at, static_cast<size_t>(end - at), pattern, patternLength);
        if (!found)
            break;
        ++matches;
        at = found + patternLength;
    }
    return matches;
}

} // namespace

size_t count(const char* text, size_t textLength, const char* pattern, size_t patternLength)
{
    return countPattern(text, textLength, pattern, patternLength);
}

size_t count(const wchar_t* text, size_t textLength, const wchar_t* pattern, size_t patternLength)
{
    return countPattern(text, textLength, pattern, patternLength);
}

bool startWith(const char* text, size_t textLength, const char* prefix, size_t prefixLength, bool caseSensitive)
{
    return textLength >= prefixLength && strncmp(text, prefix, prefixLength, caseSensitive) == 0;
}

bool startWith(const wchar_t* text, size_t textLength, const wchar_t* prefix, size_t prefixLength, bool caseSensitive)
{
    return textLength >= prefixLength && wcsncmp(text, prefix, prefixLength, caseSensitive) == 0;
}

bool endWith(const char* text, size_t textLength, const char* suffix, size_t suffixLength, bool caseSensitive)
{
    return textLength >= suffixLength &&
           strncmp(text + textLength - suffixLength, suffix, suffixLength, caseSensitive) == 0;
}

bool endWith(const wchar_t* text, size_t textLength, const wchar_t* suffix, size_t suffixLength, bool caseSensitive)
{
    return textLength >= suffixLength &&
           wcsncmp(text + textLength - suffixLength, suffix, suffixLength, caseSensitive) == 0;
}

} // namespace utils
