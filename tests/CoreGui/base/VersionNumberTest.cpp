#include "base/VersionNumber.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(VersionNumber, ParsesTable)
{
    struct Case {
        const char* text;
        int major, minor, patch, channel;
        double build;
    } cases[] = {
        {"1.2.3", 1, 2, 3, 5, 0},
        {"10.2.3-Beta-4", 10, 2, 3, 3, 4},
        {"2.0.1 RC2", 2, 0, 1, 5, 0},     // the blank ends the optional parts
        {"1.2.3RC", 0, 0, 0, 5, 0},       // no word boundary between 3 and R: no match
        {"1x2y3", 1, 2, 3, 5, 0},         // separators match any character
        {"", 0, 0, 0, 5, 0},
        {"v1.0.7-Dev", 1, 0, 7, 0, 0},    // found inside longer text
        {"3.1.4-Nightly12", 3, 1, 4, 1, 12},
        {"3.1.4-Alpha", 3, 1, 4, 2, 0},
        {"4.5.6-RC-2", 4, 5, 6, 4, 2},
        {"4.5.6-Release", 4, 5, 6, 5, 0},
        {"4.5.6-Gamma-3", 4, 5, 6, 5, 0}, // unknown channel: a release, and the build is not reached
        {"99999999999.1.1", 0, 1, 1, 5, 0}, // out of range converts to 0
    };
    for (const Case& c : cases) {
        const VersionNumber v{QString::fromLatin1(c.text)};
        SCOPED_TRACE(c.text);
        EXPECT_EQ(v.major, c.major);
        EXPECT_EQ(v.minor, c.minor);
        EXPECT_EQ(v.patch, c.patch);
        EXPECT_EQ(v.channel, c.channel);
        EXPECT_EQ(v.build, c.build);
        EXPECT_TRUE(v.valid);
        EXPECT_EQ(v.text, QString::fromLatin1(c.text));
    }
}

TEST(VersionNumber, Equality)
{
    EXPECT_FALSE(VersionNumber("1.2.3-Beta-4") == VersionNumber("1.2.3-Beta-5"));
    EXPECT_TRUE(VersionNumber("1.2.3") == VersionNumber("1.2.3-Release"));
    EXPECT_FALSE(VersionNumber("1.2.3-RC") == VersionNumber("1.2.3"));
    VersionNumber nan("1.2.3");
    nan.build = std::nan("");
    EXPECT_FALSE(nan == nan);
}

TEST(VersionNumber, ChannelsIterateInNameOrder)
{
    EXPECT_EQ(releaseChannels().keys(),
              (QList<QString>{"Alpha", "Beta", "Dev", "Nightly", "RC", "Release"}));
    EXPECT_EQ(releaseChannels().value("Beta"), 3);
}
