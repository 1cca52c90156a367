#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Text helpers of the calibration code: formatting key names, splitting value lists, trimming,
// case-insensitive comparison and number and wide-text conversions.
namespace executor {

// printf-style; at most 2047 characters (longer output is cut).
std::string formatString(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Empties the list, then the pieces between delimiters (empty pieces between two adjacent
// delimiters kept, an empty last piece dropped). An empty delimiter gives the text as one piece.
void splitString(const std::string& text, const std::string& delimiter, std::vector<std::string>& pieces);
// Appends the pieces between characters of the set, every empty piece included.
void splitStringW(const std::wstring& text, const std::wstring& delimiters, std::vector<std::wstring>& pieces);

std::string& trimRight(std::string& text, const std::string& set);
std::string& trimLeft(std::string& text, const std::string& set);
std::string& trim(std::string& text, const std::string& set);

std::string toLower(const std::string& text);
std::string toUpper(const std::string& text);
std::wstring toLower(const std::wstring& text);
std::wstring toUpper(const std::wstring& text);

// Every occurrence, left to right; inserted text is not searched again.
std::string replaceAll(const std::string& text, const std::string& search, const std::string& replacement);
std::wstring replaceAll(const std::wstring& text, const std::wstring& search, const std::wstring& replacement);

int compareNoCase(const std::string& a, const std::string& b);
bool startsWithNoCase(const std::string& text, const std::string& prefix);
bool endsWithNoCase(const std::string& text, const std::string& suffix);

// Digits and "." throughout, "+" or "-" first; the empty text counts.
bool isNumeric(const std::wstring& text);
int32_t hexToInt(const std::wstring& text);

// As an output string stream writes them (doubles with six significant digits).
std::string toString(int32_t value);
std::string toString(long value);
std::string toString(double value);
std::string toString(uint16_t value);
std::wstring toWString(int32_t value);
std::wstring toWString(long value);
std::wstring toWString(double value);

// Through UTF-8 (the process's locale is left alone); what does not convert is dropped.
std::string wideToNarrow(const std::wstring& text);
std::wstring narrowToWide(const std::string& text);

} // namespace executor
