#pragma once

#include "utils/InitParam.h"
#include "utils/UtilsFriends.h"
#include "utils/debug/SdkError.h"
#include "utils/string/Version.h"

#include <string>

namespace utils {

// The host system as the library's start reads it: the kernel release as the system version
// (major, minor, patch of uname), the distribution's name from os-release, and the user's
// language, country and script from the locale name of the environment (LC_ALL, LC_CTYPE,
// LANG), whether or not that locale is installed.
class SystemDetail {
public:
    // 0.0.0 until the library's start.
    static const Version& getSystemVersion();
    // Versions of another system: always false here.
    static bool isGreaterThanWindowsVista();
    static bool isGreaterThanWindows7();
    static bool isGreaterThanWindows8();
    static bool isGreaterThanWindows81();
    static bool isGreaterThanWindows10();
    // "NAME, major.minor.patch, ARCH based": PRETTY_NAME of os-release ("Unrecognized System"
    // without one), the kernel release and the machine ("x64", "ARM x64", ...).
    static std::string getSystemVersionStr();
    // "en", "US" and "en-US"; empty before the library's start.
    static std::string getSystemLanguageStr();
    static std::string getSystemCountryStr();
    static std::string getSystemLocaleStr();
    // The script subtag of the locale name ("Latn" of sr_Latn_RS; "Hani" reads as "Hans"), or
    // empty.
    static std::string getSystemVariantStr();

private:
    friend struct _impl::TestAccess;
    friend SdkError utils::load(InitParam);
    friend void utils::unload();
    // LoadFailed (0x230005) when the kernel does not say its release.
    static SdkError load(InitParam param);
    static void unload();
};

} // namespace utils
