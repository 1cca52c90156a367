#include "support/EnvironmentVariable.h"
#include "support/StartedKit.h"
#include "utils/system/SystemDetail.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>

using utils::SystemDetail;

namespace {

// What a command prints, its last line end dropped.
std::string commandOutput(const char* command)
{
    std::string text;
    if (FILE* pipe = ::popen(command, "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe))
            text += buffer;
        ::pclose(pipe);
    }
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

using ScopedVariable = kittest::ScopedEnvironmentVariable;

} // namespace

TEST(KitSystemDetail, TheVersionTextNamesThisMachine)
{
    kittest::StartedKit kit;
    ASSERT_EQ(kit.started, SdkError::Success);
    const std::string release = commandOutput("uname -r");
    int major = -1, minor = -1, patch = -1;
    ASSERT_GE(std::sscanf(release.c_str(), "%d.%d.%d", &major, &minor, &patch), 2) << release;
    patch = std::max(patch, 0);
    const std::string pretty = commandOutput(". /etc/os-release && printf %s \"$PRETTY_NAME\"");
    ASSERT_FALSE(pretty.empty());
    const std::string machine = commandOutput("uname -m");
    const std::string architecture = machine == "x86_64" ? "x64" : machine == "aarch64" ? "ARM x64" : "";
    ASSERT_FALSE(architecture.empty()) << "a machine these tests do not know: " << machine;

    EXPECT_EQ(SystemDetail::getSystemVersion(), utils::Version(major, minor, patch));
    EXPECT_EQ(SystemDetail::getSystemVersionStr(), pretty + ", " + std::to_string(major) + "." + std::to_string(minor)
                                                      + "." + std::to_string(patch) + ", " + architecture + " based");
    for (const bool answer : {SystemDetail::isGreaterThanWindowsVista(), SystemDetail::isGreaterThanWindows7(),
                              SystemDetail::isGreaterThanWindows8(), SystemDetail::isGreaterThanWindows81(),
                              SystemDetail::isGreaterThanWindows10()})
        EXPECT_FALSE(answer);
}

TEST(KitSystemDetail, LanguageCountryAndScriptComeFromTheLocaleName)
{
    // None of these locales is installed here: the answers come from the names.
    const struct {
        const char* name;
        std::string language, country, variant;
    } cases[] = {
        {"en_US.UTF-8", "en", "US", ""},
        {"de_AT", "de", "AT", ""},
        {"pt_BR.ISO-8859-1@euro", "pt", "BR", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedVariable all("LC_ALL", c.name);
        kittest::StartedKit kit;
        ASSERT_EQ(kit.started, SdkError::Success);
        EXPECT_EQ(SystemDetail::getSystemLanguageStr(), c.language);
        EXPECT_EQ(SystemDetail::getSystemCountryStr(), c.country);
        EXPECT_EQ(SystemDetail::getSystemLocaleStr(), c.language + "-" + c.country);
        EXPECT_EQ(SystemDetail::getSystemVariantStr(), c.variant);
    }
}

TEST(KitSystemDetail, TheVariantIsTheScriptSubtagOfTheName)
{
    const struct {
        const char* name;
        std::string variant;
    } cases[] = {
        {"sr_Latn_RS.UTF-8", "Latn"}, {"zh-Hani-CN", "Hans"}, {"zh_Hant_TW", "Hant"},
        {"en_US.UTF-8", ""},          {"C", ""},              {"uz_UZ@cyrillic", ""},
    };
    for (const auto& c : cases) {
        ScopedVariable all("LC_ALL", c.name);
        EXPECT_EQ(SystemDetail::getSystemVariantStr(), c.variant) << c.name;
    }
}

TEST(KitSystemDetail, BeforeTheStartTheLocaleTextsAreEmpty)
{
    { kittest::StartedKit kit; }
    EXPECT_EQ(SystemDetail::getSystemLanguageStr(), "");
    EXPECT_EQ(SystemDetail::getSystemCountryStr(), "");
    EXPECT_EQ(SystemDetail::getSystemLocaleStr(), "");
}
