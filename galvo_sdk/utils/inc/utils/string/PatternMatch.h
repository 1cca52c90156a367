#pragma once

#include <cstddef>

namespace utils {

// Wildcard matching: * any run, ? any one character, [set] with ranges and ^ for negation, a
// backslash for a literal character. ignoreCase folds ASCII letters only. Note that the flag
// means ignore case here, while that of startWith and endWith means case sensitive.
bool stringPatternMatch(const char* pattern, size_t patternLength, const char* text, size_t textLength,
                        bool ignoreCase);
bool stringPatternMatch(const wchar_t* pattern, size_t patternLength, const wchar_t* text, size_t textLength,
                        bool ignoreCase);

} // namespace utils
