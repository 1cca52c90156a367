#pragma once

#include "utils/debug/SdkError.h"
#include "utils/string/Version.h"

#include <cstdint>
#include <string>

namespace param {

class SeriObject;

// The header of a stored parameter document, kept in it under "__SERIALIZE__INFORMATION__". A
// reader takes it as written: another system, word size, extension or a newer version is fine.
struct SeriInfo {
    utils::Version ver = utils::Version::g_sdkBuildVersion;
    std::string os = "Windows";
    uint8_t arch = 64;
    std::string extension;  // a dot and the lower-case extension, or empty

    SeriInfo() = default;
    explicit SeriInfo(const std::string& extensionText) : extension(extensionText) {}

    // "ver" (a version text of more than 0.0.0: else InvalidVersionText), "os", "arch",
    // "extension", each failure offered to the error hub as a record's are.
    SdkError load(const SeriObject& object);
    SdkError save(SeriObject& object) const;
};

} // namespace param
