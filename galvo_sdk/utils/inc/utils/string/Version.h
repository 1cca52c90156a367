#pragma once

#include <compare>
#include <cstdint>
#include <string>

namespace utils {

// A three-part version, ordered major first.
class Version {
public:
    Version() = default;
    Version(int32_t major, int32_t minor, int32_t patch) : major_(major), minor_(minor), patch_(patch) {}
    explicit Version(const std::string& text) { fromString(text); }

    // Reads "%d.%d.%d"; the fields the text does not reach keep their values.
    Version& fromString(const std::string& text);
    Version& operator=(const std::string& text) { return fromString(text); }

    // Greater than 0.0.0: the first field that is not 0 decides.
    bool isValid() const { return *this > Version(); }
    explicit operator bool() const { return isValid(); }
    std::string toString() const;

    int32_t major() const { return major_; }
    int32_t minor() const { return minor_; }
    int32_t patch() const { return patch_; }

    auto operator<=>(const Version&) const = default;

    // The kit's build version.
    static const Version g_sdkBuildVersion;

private:
    int32_t major_ = 0;
    int32_t minor_ = 0;
    int32_t patch_ = 0;
};

} // namespace utils
