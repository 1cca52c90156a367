#include "base/InchFraction.h"

#include <gtest/gtest.h>

namespace {

TEST(InchFraction, WholeAndPowerOfTwoFractionsBelowOneInch)
{
    struct Case {
        double inches;
        const char* text; // null: not formatted
    };
    const Case cases[] = {
        {2.0, "2 in"},          {1.0 + 5e-7, "1 in"}, {0.0, "0 in"},        {0.5, "1/2 in"},
        {0.125, "1/8 in"},      {0.375, "3/8 in"},    {63.0 / 64, "63/64 in"}, {0.25 + 5e-7, "1/4 in"},
        {1.5, nullptr},         {0.1181, nullptr},    {1.0 / 128, nullptr},  {0.25 + 5e-6, nullptr},
        {3.0 / 25.4, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inches);
        QString text = QStringLiteral("kept");
        EXPECT_EQ(formatInchFraction(c.inches, text), c.text != nullptr);
        EXPECT_EQ(text, c.text ? QString::fromLatin1(c.text) : QStringLiteral("kept"));
    }
}

TEST(InchFraction, FractionsComeOutReduced)
{
    // 2/4, 4/8 ... all name one half; the smallest denominator wins.
    QString text;
    ASSERT_TRUE(formatInchFraction(32.0 / 64, text));
    EXPECT_EQ(text, "1/2 in");
    ASSERT_TRUE(formatInchFraction(12.0 / 16, text));
    EXPECT_EQ(text, "3/4 in");
}

} // namespace
