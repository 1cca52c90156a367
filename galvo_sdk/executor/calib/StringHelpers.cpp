#include "executor/calib/StringHelpers.h"

#include "utils/string/Codec.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cwchar>
#include <cwctype>
#include <locale>
#include <sstream>

namespace executor {

namespace {

template <typename Char, typename Map>
std::basic_string<Char> mapped(std::basic_string<Char> text, Map map)
{
    for (Char& c : text)
        c = map(c);
    return text;
}

template <typename Char>
std::basic_string<Char> replaced(std::basic_string<Char> text, const std::basic_string<Char>& search,
                                 const std::basic_string<Char>& replacement)
{
    if (search.empty())
        return text;
    for (size_t at = text.find(search); at != text.npos; at = text.find(search, at + replacement.size()))
        text.replace(at, search.size(), replacement);
    return text;
}

template <typename Char, typename Value>
std::basic_string<Char> streamed(Value value)
{
    std::basic_ostringstream<Char> out;
    out.imbue(std::locale::classic());
    out << value;
    return out.str();
}

} // namespace

std::string formatString(const char* format, ...)
{
    char buffer[2048];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return n < 0 ? std::string() : std::string(buffer);
}

void splitString(const std::string& text, const std::string& delimiter, std::vector<std::string>& pieces)
{
    pieces.clear();
    size_t start = 0;
    if (!delimiter.empty()) {
        for (size_t at = text.find(delimiter); at != text.npos; at = text.find(delimiter, start)) {
            pieces.push_back(text.substr(start, at - start));
            start = at + 1;
        }
    }
    if (start < text.size())
        pieces.push_back(text.substr(start));
}

void splitStringW(const std::wstring& text, const std::wstring& delimiters, std::vector<std::wstring>& pieces)
{
    size_t start = 0;
    for (size_t at = text.find_first_of(delimiters); at != text.npos; at = text.find_first_of(delimiters, start)) {
        pieces.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    pieces.push_back(text.substr(start));
}

std::string& trimRight(std::string& text, const std::string& set)
{
    const size_t last = text.find_last_not_of(set);
    text.erase(last == text.npos ? 0 : last + 1);
    return text;
}

std::string& trimLeft(std::string& text, const std::string& set)
{
    text.erase(0, text.find_first_not_of(set));
    return text;
}

std::string& trim(std::string& text, const std::string& set)
{
    return trimLeft(trimRight(text, set), set);
}

std::string toLower(const std::string& text)
{
    return mapped(text, [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
}

std::string toUpper(const std::string& text)
{
    return mapped(text, [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); });
}

std::wstring toLower(const std::wstring& text)
{
    return mapped(text, [](wchar_t c) { return static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c))); });
}

std::wstring toUpper(const std::wstring& text)
{
    return mapped(text, [](wchar_t c) { return static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c))); });
}

std::string replaceAll(const std::string& text, const std::string& search, const std::string& replacement)
{
    return replaced(text, search, replacement);
}

std::wstring replaceAll(const std::wstring& text, const std::wstring& search, const std::wstring& replacement)
{
    return replaced(text, search, replacement);
}

int compareNoCase(const std::string& a, const std::string& b)
{
    return toUpper(a).compare(toUpper(b));
}

bool startsWithNoCase(const std::string& text, const std::string& prefix)
{
    return text.size() >= prefix.size() && compareNoCase(text.substr(0, prefix.size()), prefix) == 0;
}

bool endsWithNoCase(const std::string& text, const std::string& suffix)
{
    return text.size() >= suffix.size() && compareNoCase(text.substr(text.size() - suffix.size()), suffix) == 0;
}

bool isNumeric(const std::wstring& text)
{
    for (size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        const bool sign = i == 0 && (c == L'+' || c == L'-');
        if (!sign && c != L'.' && (c < L'0' || c > L'9'))
            return false;
    }
    return true;
}

int32_t hexToInt(const std::wstring& text)
{
    return static_cast<int32_t>(std::wcstol(text.c_str(), nullptr, 16));
}

std::string toString(int32_t value)
{
    return streamed<char>(value);
}

std::string toString(long value)
{
    return streamed<char>(value);
}

std::string toString(double value)
{
    return streamed<char>(value);
}

std::string toString(uint16_t value)
{
    return streamed<char>(static_cast<unsigned>(value));
}

std::wstring toWString(int32_t value)
{
    return streamed<wchar_t>(value);
}

std::wstring toWString(long value)
{
    return streamed<wchar_t>(value);
}

std::wstring toWString(double value)
{
    return streamed<wchar_t>(value);
}

std::string wideToNarrow(const std::wstring& text)
{
    std::string out;
    if (!text.empty())
        utils::codec::unicode2Utf8(text.data(), text.size(), out);
    return out;
}

std::wstring narrowToWide(const std::string& text)
{
    std::wstring out;
    if (!text.empty())
        utils::codec::utf82Unicode(text.data(), text.size(), out);
    return out;
}

} // namespace executor
