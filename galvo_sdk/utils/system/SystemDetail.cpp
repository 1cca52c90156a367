#include "utils/system/SystemDetail.h"

#include "log/UtilsLog.h"
#include "utils/string/Format.h"

#include <boost/locale/generator.hpp>
#include <boost/locale/info.hpp>
#include <boost/locale/util.hpp>

#include <sys/utsname.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <locale>
#include <optional>

namespace utils {

namespace {

// Set by the library's start and stop only, read afterwards.
struct SystemState {
    Version version;
    std::locale locale;
};

SystemState& systemState()
{
    static SystemState state;
    return state;
}

std::optional<utsname> kernel()
{
    utsname name{};
    if (::uname(&name) != 0)
        return std::nullopt;
    return name;
}

// "6.1.0-18-amd64": the leading numbers; those the text does not reach are 0.
Version kernelVersion(const utsname& name)
{
    int major = 0, minor = 0, patch = 0;
    std::sscanf(name.release, "%d.%d.%d", &major, &minor, &patch);
    return Version(major, minor, patch);
}

// A value of os-release(5): quoted with " or ' (backslash escapes inside), or bare.
std::string unquoted(const std::string& value)
{
    if (value.size() < 2 || (value.front() != '"' && value.front() != '\'') || value.back() != value.front())
        return value;
    std::string text;
    for (size_t i = 1; i + 1 < value.size(); ++i) {
        if (value[i] == '\\' && i + 2 < value.size())
            ++i;
        text += value[i];
    }
    return text;
}

std::string prettyName()
{
    for (const char* file : {"/etc/os-release", "/usr/lib/os-release"}) {
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);)
            if (line.rfind("PRETTY_NAME=", 0) == 0)
                return unquoted(line.substr(12));
        if (in.is_open())
            break;
    }
    return {};
}

std::string architecture(const std::string& machine)
{
    if (machine == "x86_64")
        return "x64";
    if (machine == "aarch64" || machine == "arm64")
        return "ARM x64";
    if (machine.size() == 4 && machine[0] == 'i' && machine.compare(2, 2, "86") == 0)
        return "x86";
    if (machine.rfind("arm", 0) == 0)
        return "ARM";
    return "Unknown Architecture: " + machine;
}

const boost::locale::info* localeInfo()
{
    const std::locale& locale = systemState().locale;
    return std::has_facet<boost::locale::info>(locale) ? &std::use_facet<boost::locale::info>(locale) : nullptr;
}

} // namespace

SdkError SystemDetail::load(InitParam)
{
    const std::optional<utsname> name = kernel();
    if (!name) {
        UTILS_LOG(Error).write("failed to initialize SystemDetail");
        return SdkError::LoadFailed;
    }
    systemState().version = kernelVersion(*name);
    boost::locale::generator generator;
    systemState().locale = generator.generate(std::locale::classic(), "");
    return SdkError::Success;
}

void SystemDetail::unload()
{
    systemState().locale = std::locale();
}

const Version& SystemDetail::getSystemVersion()
{
    return systemState().version;
}

bool SystemDetail::isGreaterThanWindowsVista() { return false; }
bool SystemDetail::isGreaterThanWindows7() { return false; }
bool SystemDetail::isGreaterThanWindows8() { return false; }
bool SystemDetail::isGreaterThanWindows81() { return false; }
bool SystemDetail::isGreaterThanWindows10() { return false; }

std::string SystemDetail::getSystemVersionStr()
{
    const std::optional<utsname> name = kernel();
    std::string system = prettyName();
    if (system.empty() || !name)
        system = "Unrecognized System";
    const Version version = name ? kernelVersion(*name) : Version();
    return format("%s, %d.%d.%d, %s based", system.c_str(), version.major(), version.minor(), version.patch(),
                  architecture(name ? name->machine : "").c_str());
}

// Before the library's start the locale has no such facet: the texts are empty.
std::string SystemDetail::getSystemLanguageStr()
{
    const boost::locale::info* info = localeInfo();
    return info ? info->language() : std::string();
}

std::string SystemDetail::getSystemCountryStr()
{
    const boost::locale::info* info = localeInfo();
    return info ? info->country() : std::string();
}

std::string SystemDetail::getSystemLocaleStr()
{
    return localeInfo() ? getSystemLanguageStr() + "-" + getSystemCountryStr() : std::string();
}

std::string SystemDetail::getSystemVariantStr()
{
    std::string name = boost::locale::util::get_system_locale();
    name = name.substr(0, name.find_first_of(".@"));
    const size_t first = name.find_first_of("_-");
    if (first == std::string::npos)
        return {};
    const std::string script = name.substr(first + 1, name.find_first_of("_-", first + 1) - first - 1);
    if (script.size() != 4 || !std::all_of(script.begin(), script.end(), [](unsigned char c) { return std::isalpha(c); }))
        return {};
    return script == "Hani" ? "Hans" : script;
}

} // namespace utils
