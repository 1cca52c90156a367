#include "utils/string/Version.h"

#include "KitBuildInfo.h"
#include "utils/string/CFormat.h"

#include <cstdio>

namespace utils {

const Version Version::g_sdkBuildVersion(kit_build::kVersionMajor, kit_build::kVersionMinor, kit_build::kVersionPatch);

Version& Version::fromString(const std::string& text)
{
    utils::sscanf(text.c_str(), "%d.%d.%d", &major_, &minor_, &patch_);
    return *this;
}

std::string Version::toString() const
{
    char text[40];
    std::snprintf(text, sizeof text, "%d.%d.%d", major_, minor_, patch_);
    return text;
}

} // namespace utils
