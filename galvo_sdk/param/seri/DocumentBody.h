#pragma once

#include "param/seri/SeriOption.h"
#include "utils/debug/SdkError.h"

#include <cstdint>
#include <string>

// The body codings of stored parameter documents, by the option's body mode, with the key
// table of the build (DocumentKeys.h).
namespace param::_impl {

// InvalidArgument for a body mode above 2.
SdkError encodeDocumentBody(const std::string& text, SeriOption option, std::string& body);
// ParseError for a body mode above 2. A body that does not decode (bad Base64, an AES body of
// the wrong length or padding) gives an empty text, which the parser then refuses.
SdkError decodeDocumentBody(const char* body, uint64_t length, SeriOption option, std::string& text);

} // namespace param::_impl
