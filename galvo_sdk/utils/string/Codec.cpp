#include "utils/string/Codec.h"

#include "log/UtilsLog.h"
#include "string/ArabicSingleByte.h"
#include "string/CodePageTable.h"
#include "utils/string/Format.h"

#include <boost/locale/encoding.hpp>
#include <boost/locale/encoding_utf.hpp>

#include <iconv.h>

namespace utils::codec {

namespace conv = boost::locale::conv;

namespace {

// The charsets of CodecType, in its order; ArabicSingleByte is served by the library's table.
constexpr const char* kCharsets[] = {"GBK", "UTF-8", "BIG5", "Shift-JIS", "EUC-KR", "UNICODE", "UNICODE_BE", ""};

std::string charsetOf(CodecType type)
{
    const auto index = static_cast<size_t>(type);
    return index < std::size(kCharsets) ? kCharsets[index] : "";
}

// The byte-order-marked forms have no charset name the conversion library knows.
void refuseUnnamed(CodecType type)
{
    if (type == CodecType::UNICODE || type == CodecType::UNICODE_BE || charsetOf(type).empty())
        throw conv::invalid_charset_error(charsetOf(type));
}

std::vector<CodePageInfo>& codePageList()
{
    static std::vector<CodePageInfo> list;
    return list;
}

bool iconvKnows(const char* charset)
{
    const iconv_t to = iconv_open(charset, "UTF-8");
    if (to == reinterpret_cast<iconv_t>(-1))
        return false;
    iconv_close(to);
    const iconv_t from = iconv_open("UTF-8", charset);
    if (from == reinterpret_cast<iconv_t>(-1))
        return false;
    iconv_close(from);
    return true;
}

// Runs a conversion; a failure is logged as "NAME error: WHAT, src(hex) = BYTES" and reported as
// InvalidArgument (an unknown charset) or Unspecified. The output changes only on success.
template <typename Out, typename Convert>
SdkError logged(const char* name, const void* source, size_t sourceBytes, Out& out, Convert convert)
{
    try {
        out = convert();
        return SdkError::Success;
    } catch (const conv::invalid_charset_error& e) {
        UTILS_LOG(Error).printf("%s error: %s, src(hex) = %s", name, e.what(),
                                dumpToHexString(source, sourceBytes, ' ').c_str());
        return SdkError::InvalidArgument;
    } catch (const std::exception& e) {
        UTILS_LOG(Error).printf("%s error: %s, src(hex) = %s", name, e.what(),
                                dumpToHexString(source, sourceBytes, ' ').c_str());
        return SdkError::Unspecified;
    }
}

// The fixed conversions dump at most their first 100 source units.
template <typename CharT>
size_t dumpBytes(uint64_t length)
{
    return static_cast<size_t>(std::min<uint64_t>(length, 100)) * sizeof(CharT);
}

// Numbered code pages: no partial output, no logging.
template <typename Out, typename Convert>
SdkError numbered(uint32_t codePage, bool emptyInput, Out& out, Convert convert)
{
    if (emptyInput) {
        out.clear();
        return SdkError::Success;
    }
    const char* charset = _impl::charsetOfCodePage(codePage);
    if (!charset)
        return SdkError::InvalidArgument;
    try {
        Out converted = convert(std::string(charset));
        if (converted.empty())
            return SdkError::InvalidArgument;
        out = std::move(converted);
        return SdkError::Success;
    } catch (const std::exception&) {
        return SdkError::InvalidArgument;
    }
}

} // namespace

SdkError load()
{
    auto& list = codePageList();
    list.reserve(list.size() + 256);
    for (const auto& entry : _impl::codePageTable())
        if (iconvKnows(entry.charset))
            list.push_back({entry.codePage, entry.charset});
    return SdkError::Success;
}

void unload()
{
    codePageList().clear();
}

std::vector<CodePageInfo> getAllCodePage()
{
    if (codePageList().empty())
        UTILS_LOG(Warning).write("codec not loaded. call utils::codec::load() first");
    return codePageList();
}

SdkError codePage2Unicode(uint32_t codePage, const std::string& in, std::wstring& out)
{
    return numbered(codePage, in.empty(), out,
                    [&](const std::string& charset) { return conv::to_utf<wchar_t>(in, charset, conv::stop); });
}

SdkError codePage2Utf8(uint32_t codePage, const std::string& in, std::string& out)
{
    std::wstring wide;
    const SdkError result = codePage2Unicode(codePage, in, wide);
    if (result == SdkError::Success)
        out = conv::utf_to_utf<char>(wide, conv::skip);
    return result;
}

SdkError unicode2CodePage(const std::wstring& in, std::string& out, uint32_t codePage)
{
    return numbered(codePage, in.empty(), out,
                    [&](const std::string& charset) { return conv::from_utf<wchar_t>(in, charset, conv::stop); });
}

SdkError utf82CodePage(const std::string& in, std::string& out, uint32_t codePage)
{
    return unicode2CodePage(conv::utf_to_utf<wchar_t>(in, conv::skip), out, codePage);
}

std::wstring ansi2Unicode(const char* text, uint64_t length)
{
    return text ? conv::utf_to_utf<wchar_t>(text, text + length, conv::skip) : std::wstring();
}

std::string ansi2Utf8(const char* text, uint64_t length)
{
    return text ? conv::utf_to_utf<char>(text, text + length, conv::skip) : std::string();
}

std::string unicode2ANSI(const wchar_t* text, uint64_t length)
{
    return text ? conv::utf_to_utf<char>(text, text + length, conv::skip) : std::string();
}

std::string utf82ANSI(const char* text, uint64_t length)
{
    return ansi2Utf8(text, length);
}

SdkError toUtf8(const char* text, uint64_t length, CodecType type, std::string& out)
{
    if (type == CodecType::UNICODE)
        return SdkError::InvalidArgument;
    if (type == CodecType::ArabicSingleByte)
        return SdkError::NotSupported;
    return logged("utils::codec::toUtf8", text, length, out, [&] {
        refuseUnnamed(type);
        return conv::to_utf<char>(text, text + length, charsetOf(type), conv::skip);
    });
}

SdkError toUnicode(const char* text, uint64_t length, CodecType type, std::wstring& out)
{
    if (type == CodecType::ArabicSingleByte) {
        out = _impl::arabicToUnicode(text, length);
        return SdkError::Success;
    }
    return logged("utils::codec::toUnicode", text, length, out, [&] {
        refuseUnnamed(type);
        return conv::to_utf<wchar_t>(text, text + length, charsetOf(type), conv::skip);
    });
}

SdkError fromUtf8(const char* text, uint64_t length, CodecType type, std::string& out)
{
    if (type == CodecType::UNICODE)
        return SdkError::InvalidArgument;
    if (type == CodecType::ArabicSingleByte)
        return SdkError::NotSupported;
    return logged("utils::codec::fromUtf8", text, length, out, [&] {
        refuseUnnamed(type);
        return conv::from_utf<char>(text, text + length, charsetOf(type), conv::skip);
    });
}

SdkError fromUnicode(const wchar_t* text, uint64_t length, CodecType type, std::string& out)
{
    if (type == CodecType::ArabicSingleByte) {
        out = _impl::unicodeToArabic(text, length);
        return SdkError::Success;
    }
    return logged("utils::codec::fromUnicode", text, length * sizeof(wchar_t), out, [&] {
        refuseUnnamed(type);
        return conv::from_utf<wchar_t>(text, text + length, charsetOf(type), conv::skip);
    });
}

SdkError unicode2Utf8(const wchar_t* text, uint64_t length, std::string& out)
{
    return logged("utils::codec::unicode2Utf8", text, dumpBytes<wchar_t>(length), out,
                  [&] { return conv::utf_to_utf<char>(text, text + length, conv::skip); });
}

SdkError utf82Unicode(const char* text, uint64_t length, std::wstring& out)
{
    return logged("utils::codec::utf82Unicode", text, dumpBytes<char>(length), out,
                  [&] { return conv::utf_to_utf<wchar_t>(text, text + length, conv::skip); });
}

SdkError gbk2Utf8(const char* text, uint64_t length, std::string& out)
{
    return logged("utils::codec::gbk2Utf8", text, dumpBytes<char>(length), out,
                  [&] { return conv::between(text, text + length, "UTF-8", "GBK", conv::skip); });
}

SdkError utf82Gbk(const char* text, uint64_t length, std::string& out)
{
    return logged("utils::codec::utf82Gbk", text, dumpBytes<char>(length), out,
                  [&] { return conv::between(text, text + length, "GBK", "UTF-8", conv::skip); });
}

SdkError gbk2Unicode(const char* text, uint64_t length, std::wstring& out)
{
    return logged("utils::codec::gbk2Unicode", text, dumpBytes<char>(length), out,
                  [&] { return conv::to_utf<wchar_t>(text, text + length, "GBK", conv::skip); });
}

SdkError unicode2Gbk(const wchar_t* text, uint64_t length, std::string& out)
{
    return logged("utils::codec::unicode2Gbk", text, dumpBytes<wchar_t>(length), out, [&] {
        const std::string utf8 = conv::utf_to_utf<char>(text, text + length, conv::skip);
        return conv::between(utf8, "GBK", "UTF-8", conv::skip);
    });
}

namespace internals {

SdkError toUnicode(const char* text, uint64_t length, CodecType type, std::wstring& out)
{
    try {
        refuseUnnamed(type);
        out = conv::to_utf<wchar_t>(text, text + length, charsetOf(type), conv::skip);
        return SdkError::Success;
    } catch (const conv::invalid_charset_error&) {
        return SdkError::InvalidArgument;
    } catch (const std::exception&) {
        return SdkError::Unspecified;
    }
}

SdkError fromUnicode(const wchar_t* text, uint64_t length, CodecType type, std::string& out)
{
    try {
        refuseUnnamed(type);
        out = conv::from_utf<wchar_t>(text, text + length, charsetOf(type), conv::skip);
        return SdkError::Success;
    } catch (const conv::invalid_charset_error&) {
        return SdkError::InvalidArgument;
    } catch (const std::exception&) {
        return SdkError::Unspecified;
    }
}

} // namespace internals

} // namespace utils::codec
