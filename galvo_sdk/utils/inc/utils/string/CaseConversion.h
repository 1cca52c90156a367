#pragma once

#include <string>

namespace utils {

// Case conversion with the ctype facet of the process's global locale (the classic C locale
// unless the program changed it). The reference forms convert in place and return their argument.
std::string& toLower(std::string& text);
std::wstring& toLower(std::wstring& text);
std::string toLower(const std::string& text);
std::wstring toLower(const std::wstring& text);

std::string& toUpper(std::string& text);
std::wstring& toUpper(std::wstring& text);
std::string toUpper(const std::string& text);
std::wstring toUpper(const std::wstring& text);

} // namespace utils
