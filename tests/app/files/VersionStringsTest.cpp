#include "files/VersionStrings.h"

#include <gtest/gtest.h>

TEST(VersionStrings, CompareNumericallyPartByPart)
{
    struct Case {
        const char* a;
        const char* b;
        int expected;
    };
    const Case cases[] = {
        {"1.7.03", "1.7.3", 0},  {"1.10.0", "1.9.9", 1}, {"1.9.9", "1.10.0", -1}, {"2.0", "1.9.9", -2},
        {"1.9.9", "2.0", -2},    {"2.0", "2.0", 0},      {"2.1.02", "2.1.1", 1},  {"1.2.3.4", "1.2.3", -2},
        {"1.x.0", "1.0.0", 0},   {"", "", 0},            {"", "1.0.0", -2},       {"3.0.0", "2.99.99", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(compareVersionStrings(c.a, c.b), c.expected) << c.a << " vs " << c.b;
}
