#include "executor/calib/StringHelpers.h"

#include <gtest/gtest.h>

#include <vector>

namespace ex = executor;

TEST(StringHelpers, SplitsAtEachDelimiterAndDropsAnEmptyLastPiece)
{
    struct Case {
        std::string text;
        std::vector<std::string> pieces;
    };
    const Case cases[] = {
        {"1 2 3 4", {"1", "2", "3", "4"}},
        {"1  2", {"1", "", "2"}},
        {"1 2 ", {"1", "2"}},
        {"", {}},
        {" ", {""}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> pieces{"old"};
        ex::splitString(c.text, " ", pieces);
        EXPECT_EQ(pieces, c.pieces) << c.text;
    }
    std::vector<std::string> whole;
    ex::splitString("a b", "", whole);
    EXPECT_EQ(whole, std::vector<std::string>{"a b"});
    std::vector<std::wstring> wide{L"kept"};
    ex::splitStringW(L"a,b;;c,", L",;", wide);
    EXPECT_EQ(wide, (std::vector<std::wstring>{L"kept", L"a", L"b", L"", L"c", L""}));
}

TEST(StringHelpers, FormatsTrimsAndComparesWithoutCase)
{
    EXPECT_EQ(ex::formatString("PNT%d", 4), "PNT4");
    EXPECT_EQ(ex::formatString("%s", std::string(5000, 'a').c_str()).size(), 2047U);
    std::string text = "\r\r[x]\r\r";
    EXPECT_EQ(ex::trimRight(text, "\r"), "\r\r[x]");
    EXPECT_EQ(ex::trimLeft(text, "\r"), "[x]");
    std::string both = "  a b  ";
    EXPECT_EQ(ex::trim(both, " "), "a b");
    std::string all = "\r\r";
    EXPECT_EQ(ex::trimRight(all, "\r"), "");
    EXPECT_EQ(ex::compareNoCase("Abc", "aBC"), 0);
    EXPECT_LT(ex::compareNoCase("abc", "abd"), 0);
    EXPECT_TRUE(ex::endsWithNoCase("CalCoefs", "COEFS"));
    EXPECT_TRUE(ex::startsWithNoCase("Cal3", "cal"));
    EXPECT_FALSE(ex::startsWithNoCase("Ca", "cal"));
    EXPECT_FALSE(ex::endsWithNoCase("fs", "coefs"));
    EXPECT_EQ(ex::toUpper(std::string("aB1")), "AB1");
    EXPECT_EQ(ex::toLower(std::wstring(L"aB1")), L"ab1");
    EXPECT_EQ(ex::replaceAll(std::string("aaa"), "a", "aa"), "aaaaaa");
    EXPECT_EQ(ex::replaceAll(std::string("abc"), "", "x"), "abc");
    EXPECT_EQ(ex::replaceAll(std::wstring(L"a-b-c"), L"-", L"+"), L"a+b+c");
}

TEST(StringHelpers, NumbersAndWideText)
{
    for (const wchar_t* yes : {L"", L"1.2.3", L"-", L"+12", L"0.5"})
        EXPECT_TRUE(ex::isNumeric(yes)) << yes;
    for (const wchar_t* no : {L"1-2", L"a", L"1 "})
        EXPECT_FALSE(ex::isNumeric(no)) << no;
    EXPECT_EQ(ex::hexToInt(L"ff"), 255);
    EXPECT_EQ(ex::hexToInt(L"zz"), 0);
    EXPECT_EQ(ex::toString(1.5), "1.5");
    EXPECT_EQ(ex::toString(1000000.0), "1e+06");
    EXPECT_EQ(ex::toString(int32_t{-12}), "-12");
    EXPECT_EQ(ex::toString(uint16_t{65}), "65");
    EXPECT_EQ(ex::toWString(2.25), L"2.25");
    EXPECT_EQ(ex::toWString(int32_t{7}), L"7");
    EXPECT_EQ(ex::wideToNarrow(L"Linse \u00e4"), "Linse \xc3\xa4");
    EXPECT_EQ(ex::narrowToWide("\xe6\x98\xbe"), L"\u663e");
    EXPECT_EQ(ex::wideToNarrow(L""), "");
}
