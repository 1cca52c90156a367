#include "utils/string/Version.h"

#include <gtest/gtest.h>

using utils::Version;

TEST(KitVersion, TextValidityAndOrder)
{
    EXPECT_EQ(Version("1.2"), Version(1, 2, 0));
    Version existing(5, 6, 7);
    existing = std::string("1.2");
    EXPECT_EQ(existing, Version(1, 2, 7)) << "fields the text does not reach keep their values";
    const struct {
        Version version;
        bool valid;
    } validity[] = {
        {Version(0, 0, 0), false}, {Version(0, 0, -1), false}, {Version(0, 0, 1), true}, {Version(1, -5, -5), true},
        {Version(-1, 9, 9), false},
    };
    for (const auto& c : validity)
        EXPECT_EQ(c.version.isValid(), c.valid) << c.version.toString();
    EXPECT_GT(Version(1, 10, 0), Version(1, 9, 9));
    EXPECT_LT(Version(1, 9, 9), Version(2, 0, 0));
    EXPECT_EQ(Version(2, 0, 4758).toString(), "2.0.4758");
    EXPECT_EQ(Version::g_sdkBuildVersion, Version(2, 0, 4758));
}
