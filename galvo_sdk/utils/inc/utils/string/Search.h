#pragma once

#include <cstddef>

namespace utils {

// The first occurrence of the pattern in the text; null when there is none or either is empty.
// The narrow form searches with Boyer-Moore, the wide one with Knuth-Morris-Pratt.
const char* find(const char* text, size_t textLength, const char* pattern, size_t patternLength);
const wchar_t* find(const wchar_t* text, size_t textLength, const wchar_t* pattern, size_t patternLength);

// The positions holding the character.
size_t count(const char* text, size_t length, char character);
size_t count(const wchar_t* text, size_t length, wchar_t character);
// Non-overlapping occurrences: after a match the search goes on right behind it.
size_t count(const char* text, size_t textLength, const char* pattern, size_t patternLength);
size_t count(const wchar_t* text, size_t textLength, const wchar_t* pattern, size_t patternLength);

// Whether the text begins or ends with the other text, exactly or ignoring case.
bool startWith(const char* text, size_t textLength, const char* prefix, size_t prefixLength, bool caseSensitive);
bool startWith(const wchar_t* text, size_t textLength, const wchar_t* prefix, size_t prefixLength,
               bool caseSensitive);
bool endWith(const char* text, size_t textLength, const char* suffix, size_t suffixLength, bool caseSensitive);
bool endWith(const wchar_t* text, size_t textLength, const wchar_t* suffix, size_t suffixLength,
             bool caseSensitive);

} // namespace utils
