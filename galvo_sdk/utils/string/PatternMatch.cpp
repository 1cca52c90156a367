#include "utils/string/PatternMatch.h"

#include <cctype>

namespace utils {

namespace {

template <typename CharT>
class WildcardMatcher {
public:
    explicit WildcardMatcher(bool ignoreCase) : ignoreCase_(ignoreCase) {}

    bool match(const CharT* p, const CharT* pEnd, const CharT* s, const CharT* sEnd) const
    {
        if (p == pEnd)
            return s == sEnd;
        if (s == sEnd)
            return false;
        while (s != sEnd) {
            if (p == pEnd)
                return false;
            if (*p == '*') {
                while (p != pEnd && *p == '*')
                    ++p;
                if (p == pEnd)
                    return true;
                for (const CharT* from = s; from != sEnd; ++from)
                    if (match(p, pEnd, from, sEnd))
                        return true;
                return false;
            }
            if (!element(p, pEnd, *s))
                return false;
            ++s;
            if (s == sEnd) {
                while (p != pEnd && *p == '*')
                    ++p;
                return p == pEnd;
            }
        }
        return p == pEnd;
    }

private:
    int fold(CharT c) const
    {
        const int value = static_cast<int>(c);
        return ignoreCase_ && value >= 0 && value < 0x80 ? std::tolower(value) : value;
    }

    // Matches one element of the pattern against the character and steps over the element.
    bool element(const CharT*& p, const CharT* pEnd, CharT c) const
    {
        if (*p == '?') {
            ++p;
            return true;
        }
        if (*p == '[')
            return characterClass(p, pEnd, c);
        if (*p == '\\' && pEnd - p >= 2)
            ++p;
        return fold(*p++) == fold(c);
    }

    bool characterClass(const CharT*& p, const CharT* pEnd, CharT c) const
    {
        ++p;
        bool negated = false;
        if (p != pEnd && *p == '^') {
            negated = true;
            ++p;
        }
        bool found = false;
        while (p != pEnd && *p != ']') {
            if (*p == '\\' && pEnd - p >= 2) {
                found = found || p[1] == c;
                p += 2;
            } else if (pEnd - p >= 3 && p[1] == '-') {
                const int a = fold(p[0]), b = fold(p[2]), x = fold(c);
                found = found || (x >= (a < b ? a : b) && x <= (a < b ? b : a));
                p += 3;
            } else {
                found = found || fold(*p) == fold(c);
                ++p;
            }
        }
        if (p != pEnd)
            ++p;
        return found != negated;
    }

    bool ignoreCase_;
};

} // namespace

bool stringPatternMatch(const char* pattern, size_t patternLength, const char* text, size_t textLength,
                        bool ignoreCase)
{
    return WildcardMatcher<char>(ignoreCase).match(pattern, pattern + patternLength, text, text + textLength);
}

bool stringPatternMatch(const wchar_t* pattern, size_t patternLength, const wchar_t* text, size_t textLength,
                        bool ignoreCase)
{
    return WildcardMatcher<wchar_t>(ignoreCase).match(pattern, pattern + patternLength, text, text + textLength);
}

} // namespace utils
