#pragma once

// The name patterns of the file filters ("*.json;*.txt") shared by path listings and FileTypes.
#include <algorithm>
#include <string>
#include <vector>

namespace utils::_impl {

inline unsigned char asciiLower(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

inline bool endsWithIgnoringCase(const std::string& text, const std::string& suffix)
{
    if (text.size() < suffix.size())
        return false;
    const size_t start = text.size() - suffix.size();
    for (size_t i = 0; i < suffix.size(); ++i)
        if (asciiLower(static_cast<unsigned char>(text[start + i])) != asciiLower(static_cast<unsigned char>(suffix[i])))
            return false;
    return true;
}

// The pieces between ";"; the empty rest after a final ";" is none.
inline std::vector<std::string> filterPieces(const std::string& text)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find(';', start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return parts;
}

// The pieces without their leading "*": "*.json;*.txt" gives ".json" and ".txt", "*" the empty
// pattern, which matches every name.
inline std::vector<std::string> filterPatterns(const std::string& filter)
{
    std::vector<std::string> patterns = filterPieces(filter);
    for (std::string& pattern : patterns)
        pattern.erase(0, std::min(pattern.find_first_not_of('*'), pattern.size()));
    return patterns;
}

} // namespace utils::_impl
