#include "utils/string/CaseConversion.h"

#include <locale>

namespace utils {

namespace {

template <typename CharT>
std::basic_string<CharT>& lowerInPlace(std::basic_string<CharT>& text)
{
    const auto& facet = std::use_facet<std::ctype<CharT>>(std::locale());
    facet.tolower(text.data(), text.data() + text.size());
    return text;
}

template <typename CharT>
std::basic_string<CharT>& upperInPlace(std::basic_string<CharT>& text)
{
    const auto& facet = std::use_facet<std::ctype<CharT>>(std::locale());
    facet.toupper(text.data(), text.data() + text.size());
    return text;
}

} // namespace

std::string& toLower(std::string& text) { return lowerInPlace(text); }
std::wstring& toLower(std::wstring& text) { return lowerInPlace(text); }

std::string toLower(const std::string& text)
{
    std::string copy = text;
    return lowerInPlace(copy);
}

std::wstring toLower(const std::wstring& text)
{
    std::wstring copy = text;
    return lowerInPlace(copy);
}

std::string& toUpper(std::string& text) { return upperInPlace(text); }
std::wstring& toUpper(std::wstring& text) { return upperInPlace(text); }

std::string toUpper(const std::string& text)
{
    std::string copy = text;
    return upperInPlace(copy);
}

std::wstring toUpper(const std::wstring& text)
{
    std::wstring copy = text;
    return upperInPlace(copy);
}

} // namespace utils
