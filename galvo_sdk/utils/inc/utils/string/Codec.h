#pragma once

#include "utils/debug/SdkError.h"

#include <cstdint>
#include <string>
#include <vector>

// Text conversion between UTF-8, wide text, the ANSI code page, numbered code pages and a few
// named charsets. Wide text holds Unicode code points, one wchar_t each (32 bits here); what the
// names call UTF-16 is that form, and wide lengths count wchar_t units. The ANSI code page is
// UTF-8 here, so the ANSI conversions keep valid UTF-8 as it is and drop what is not.
// Functions with an SdkError result leave the output untouched on failure.
namespace utils {

enum class CodecType : uint8_t {
    GBK = 0,
    UTF8 = 1,
    BIG5 = 2,
    ShiftJIS = 3,
    EUCKR = 4,
    UNICODE = 5,
    UNICODE_BE = 6,
    ArabicSingleByte = 7,  // the library's own single-byte table
};

namespace codec {

struct CodePageInfo {
    uint32_t codePage = 0;
    std::string name;  // the charset's name
};

// Fills the list of the code pages the system converts (a second load lists them again).
SdkError load();
void unload();
// A copy of the list; a Warning line when it is empty.
std::vector<CodePageInfo> getAllCodePage();

// Numbered code pages: an empty input gives an empty output; an unknown code page or input
// that does not convert gives InvalidArgument.
SdkError codePage2Unicode(uint32_t codePage, const std::string& in, std::wstring& out);
SdkError codePage2Utf8(uint32_t codePage, const std::string& in, std::string& out);
SdkError unicode2CodePage(const std::wstring& in, std::string& out, uint32_t codePage);
SdkError utf82CodePage(const std::string& in, std::string& out, uint32_t codePage);

// Empty on failure.
std::wstring ansi2Unicode(const char* text, uint64_t length);
std::string ansi2Utf8(const char* text, uint64_t length);
std::string unicode2ANSI(const wchar_t* text, uint64_t length);
std::string utf82ANSI(const char* text, uint64_t length);

// Named charsets. toUtf8 and fromUtf8 refuse UNICODE (InvalidArgument) and ArabicSingleByte
// (NotSupported) at once; an unknown charset gives InvalidArgument and any other failure
// Unspecified, both with an Error line.
SdkError toUtf8(const char* text, uint64_t length, CodecType type, std::string& out);
SdkError toUnicode(const char* text, uint64_t length, CodecType type, std::wstring& out);
SdkError fromUtf8(const char* text, uint64_t length, CodecType type, std::string& out);
SdkError fromUnicode(const wchar_t* text, uint64_t length, CodecType type, std::string& out);

SdkError unicode2Utf8(const wchar_t* text, uint64_t length, std::string& out);
SdkError utf82Unicode(const char* text, uint64_t length, std::wstring& out);
SdkError gbk2Utf8(const char* text, uint64_t length, std::string& out);
SdkError utf82Gbk(const char* text, uint64_t length, std::string& out);
SdkError gbk2Unicode(const char* text, uint64_t length, std::wstring& out);
SdkError unicode2Gbk(const wchar_t* text, uint64_t length, std::string& out);

namespace internals {
// The bare conversion by the charset's name, for every type, without logging.
SdkError toUnicode(const char* text, uint64_t length, CodecType type, std::wstring& out);
SdkError fromUnicode(const wchar_t* text, uint64_t length, CodecType type, std::string& out);
} // namespace internals

} // namespace codec
} // namespace utils
