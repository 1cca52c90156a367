#pragma once

#include <cstdint>
#include <span>

namespace utils::codec::_impl {

// The numbered code pages and the iconv charsets that serve them.
struct CodePageName {
    uint32_t codePage;
    const char* charset;
};

std::span<const CodePageName> codePageTable();
// The charset of a code page, or null.
const char* charsetOfCodePage(uint32_t codePage);

} // namespace utils::codec::_impl
