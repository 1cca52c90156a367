#include "base/NaturalCompare.h"

#include <gtest/gtest.h>

#include <QString>

namespace {
int sign(int v) { return (v > 0) - (v < 0); }
}

TEST(NaturalCompare, OrdersDigitRunsByValueAndTextWithoutCase)
{
    struct Case { const char* a; const char* b; int expected; };
    const Case cases[] = {
        {"Part2", "Part10", -1},          // by value, not by character
        {"apple", "Banana", -1},          // case does not decide
        {"Gear", "gear", 0},
        {"", "", 0},
        {"a", "ab", -1},                  // used up first sorts first
        {"ab", "a", 1},
        {"x007", "x7", -1},               // equal values: more leading zeros first
        {"x7", "x007", 1},
        {"x7a", "x7b", -1},               // text after equal numbers decides
        {"file99999999999999999999", "file100000000000000000000", -1}, // longer than 64 bits
        {"v1.10", "v1.9", 1},
        {"a1", "ab", -1},                 // '1' against 'B' compared as text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(sign(naturalCompare(QString::fromUtf8(c.a), QString::fromUtf8(c.b))), c.expected);
        EXPECT_EQ(sign(naturalCompare(QString::fromUtf8(c.b), QString::fromUtf8(c.a))), -c.expected);
    }
}

TEST(NaturalCompare, LocaleAwareFlagStillComparesNumbersByValue)
{
    EXPECT_LT(naturalCompare(QStringLiteral("Layer9"), QStringLiteral("layer10"), true), 0);
    EXPECT_EQ(naturalCompare(QStringLiteral("Layer9"), QStringLiteral("LAYER9"), true), 0);
}
