#include "widgets/DigitsToInt.h"

#include <gtest/gtest.h>

// Numbers as the interface shows them (the baud rates "115,200").
TEST(DigitsToInt, TakesTheDigitsOfAShownNumber)
{
    const std::pair<const char*, int> cases[] = {
        {"115,200", 115200}, {"1,000,000", 1000000}, {"9,600", 9600}, {"", 0}, {"abc", 0},
        {"12 34", 1234},     {"3,000,000,000", 0},   {"2,147,483,647", 2147483647},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(digitsToInt(QString::fromUtf8(text)), value) << text;
}
